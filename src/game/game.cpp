#include "game/game.h"

#include <utility>

namespace fizz {

Game::Game(Door& door_in, std::vector<std::string> arguments_in)
    : door(door_in), out(door_in), arguments(std::move(arguments_in)) {}

}  // namespace fizz
