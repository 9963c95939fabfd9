/*
 * Signs one short message and checks that verification fails when the key, the message or the
 * signature changes even slightly.
 */
#include "platform/os/signing.h"

#include <gtest/gtest.h>

#include <string>

namespace fizz::signing {
namespace {

TEST(SigningTest, ASignatureVerifiesOnlyWithItsKeyOverTheSameBytes) {
  const Seed seed = NewSeed();
  Seed other = seed;
  other[0] ^= 1;
  const std::string message = "FIZZWELL-LEAGUE\t1\n";
  const Signature signature = Sign(seed, message);
  EXPECT_TRUE(Verify(PublicKeyOf(seed), message, signature));
  EXPECT_FALSE(Verify(PublicKeyOf(other), message, signature));
  EXPECT_FALSE(Verify(PublicKeyOf(seed), message + " ", signature));
  Signature changed = signature;
  // Flips one bit in byte 63, so a check of the signature's early bytes alone would be caught.
  changed[63] ^= 0x80;
  EXPECT_FALSE(Verify(PublicKeyOf(seed), message, changed));
  EXPECT_NE(NewSeed(), seed);
  EXPECT_EQ(PublicKeyOf(seed), PublicKeyOf(seed));
}

}  // namespace
}  // namespace fizz::signing
