#include "platform/os/random.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace fizz {
namespace {

// Seeds at the edges: zero, one, std::mt19937's default, the last hundredth
// of a day, and the largest.
const std::vector<std::uint32_t> kSeeds = {0u, 1u, 5489u, 8'639'999u, 0xFFFFFFFFu};

// Past several twisting rounds of 624 words.
constexpr int kDraws = 5000;

TEST(LazyMt19937, GivesStdMt19937sNumbersForEachSeed) {
  for (const std::uint32_t seed : kSeeds) {
    SCOPED_TRACE(seed);
    std::mt19937 expected(seed);
    LazyMt19937 engine(seed);
    for (int i = 0; i < kDraws; ++i) {
      ASSERT_EQ(engine(), expected()) << "draw " << i;
    }
  }
}

TEST(LazyMt19937, ADefaultEngineIsStdMt19937sDefault) {
  std::mt19937 expected;
  LazyMt19937 engine;
  for (int i = 0; i < kDraws; ++i) ASSERT_EQ(engine(), expected()) << "draw " << i;
}

// Next(n) over several ranges, reseeded after a few draws, after one round,
// and in the middle of one, as the game reseeds every day.
TEST(SeededRandom, DrawsAsAUniformDistributionOverStdMt19937) {
  const std::vector<int> ranges = {1, 2, 7, 20, 100, 1000};
  const std::vector<int> draws_before_reseeding = {0, 3, 226, 227, 624, 700, 1500};
  for (const int n : ranges) {
    for (const int draws_before : draws_before_reseeding) {
      SCOPED_TRACE(testing::Message() << "n " << n << ", reseeded after " << draws_before);
      SeededRandom random;
      std::mt19937 expected;
      std::uniform_int_distribution<int> distribution(0, n - 1);
      random.Seed(kSeeds[3]);
      expected.seed(kSeeds[3]);
      for (int i = 0; i < draws_before; ++i) ASSERT_EQ(random.Next(n), distribution(expected));
      for (const std::uint32_t seed : kSeeds) {
        random.Seed(seed);
        expected.seed(seed);
        for (int i = 0; i < 1000; ++i) ASSERT_EQ(random.Next(n), distribution(expected)) << "seed " << seed;
      }
    }
  }
}

}  // namespace
}  // namespace fizz
