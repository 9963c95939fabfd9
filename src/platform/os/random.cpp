#include "platform/os/random.h"

#include <algorithm>
#include <random>

namespace fizz {

void LazyMt19937::seed(std::uint32_t seed) {
  state_[0] = seed;
  seeded_ = 1;
  twisted_ = 0;
  next_ = 0;
}

LazyMt19937::result_type LazyMt19937::operator()() {
  if (next_ == twisted_) TwistNext();
  std::uint32_t y = state_[next_++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

// The seeding is one long chain, each word made from the one before; kept
// in locals so the chain runs in registers.
void LazyMt19937::SeedThrough(int word) {
  if (seeded_ > word) return;
  std::uint32_t previous = state_[seeded_ - 1];
  for (int at = seeded_; at <= word; ++at) {
    previous = 1812433253u * (previous ^ (previous >> 30)) + static_cast<std::uint32_t>(at);
    state_[at] = previous;
  }
  seeded_ = word + 1;
}

// Twists one word in place, in the order a whole round would: the words it
// reads past it are still the last round's, those before it this round's.
void LazyMt19937::TwistNext() {
  if (twisted_ == kWords) {
    twisted_ = 0;
    next_ = 0;
  }
  const int word = twisted_++;
  SeedThrough(std::min(word + kShift, kWords - 1));
  const std::uint32_t y = (state_[word] & 0x80000000u) | (state_[(word + 1) % kWords] & 0x7FFFFFFFu);
  state_[word] = state_[(word + kShift) % kWords] ^ (y >> 1) ^ ((y & 1u) != 0 ? 0x9908B0DFu : 0u);
}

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
