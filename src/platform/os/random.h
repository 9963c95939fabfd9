#pragma once

#include <cstdint>
#include <random>

namespace fizz {

class Random {
 public:
  virtual ~Random() = default;
  virtual void Seed(std::uint32_t seed) = 0;
  // A uniform whole number from 0 to n - 1 (0 when n < 1).
  virtual int Next(int n) = 0;
};

class SeededRandom final : public Random {
 public:
  void Seed(std::uint32_t seed) override;
  int Next(int n) override;

 private:
  std::mt19937 engine_{};
};

// The seed the game takes from the time of day: hours, minutes, seconds, hundredths.
std::uint32_t SeedFromTimeOfDay(int hour, int minute, int second, int hundredths);

}  // namespace fizz
