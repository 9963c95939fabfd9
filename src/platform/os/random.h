#pragma once

#include <array>
#include <cstdint>

namespace fizz {

class Random {
 public:
  virtual ~Random() = default;
  virtual void Seed(std::uint32_t seed) = 0;
  // A uniform whole number from 0 to n - 1 (0 when n < 1).
  virtual int Next(int n) = 0;
};

// The numbers of std::mt19937, seeded cheaply. The game reseeds before each
// day's few draws, and std::mt19937 spends a seed filling all 624 state
// words and its first draw twisting all of them. Here a seed costs nothing:
// each draw extends the seeding only as far as the word it twists needs and
// twists only that word, so the first draws after a seed touch about 400
// words instead of 1248, and later draws cost what std::mt19937's do.
class LazyMt19937 {
 public:
  using result_type = std::uint_fast32_t;  // as std::mt19937's, for the same distributions
  static constexpr result_type min() { return 0; }
  static constexpr result_type max() { return 0xFFFFFFFFu; }

  explicit LazyMt19937(std::uint32_t seed = 5489u) { this->seed(seed); }
  void seed(std::uint32_t seed);
  result_type operator()();

 private:
  static constexpr int kWords = 624;
  static constexpr int kShift = 397;

  void SeedThrough(int word);
  void TwistNext();

  std::array<std::uint32_t, kWords> state_{};
  int seeded_ = 0;   // words 0 .. seeded_ - 1 hold the seeding
  int twisted_ = 0;  // words 0 .. twisted_ - 1 of this round are twisted
  int next_ = 0;     // the word the next draw tempers
};

class SeededRandom final : public Random {
 public:
  void Seed(std::uint32_t seed) override;
  int Next(int n) override;

 private:
  LazyMt19937 engine_{};
};

// The seed the game takes from the time of day: hours, minutes, seconds, hundredths.
std::uint32_t SeedFromTimeOfDay(int hour, int minute, int second, int hundredths);

}  // namespace fizz
