#include "platform/os/random.h"

namespace fizz {

void SeededRandom::Seed(std::uint32_t seed) { engine_.seed(seed); }

int SeededRandom::Next(int n) {
  if (n < 1) return 0;
  return std::uniform_int_distribution<int>(0, n - 1)(engine_);
}

// Hundredths since midnight: distinct for every moment of the day.
std::uint32_t SeedFromTimeOfDay(int hour, int minute, int second, int hundredths) {
  return static_cast<std::uint32_t>(((hour * 60 + minute) * 60 + second) * 100 + hundredths);
}

}  // namespace fizz
