/*
 * Makes Ed25519 seeds, public keys and signatures with libsodium and checks signatures. Only the
 * seed is kept by callers: the public key and the longer secret key are derived from it again on
 * every call, and the library is readied first each time.
 */
#include "platform/os/signing.h"

#include <sodium.h>

#include <cstdlib>

namespace fizz::signing {

namespace {

// sodium_init is safe to call again; it fails only when the system has no
// random source, and no signature can be trusted then.
void Ready() {
  // A repeated call returns 1, so only a negative result counts as failure.
  if (sodium_init() < 0) std::abort();
}

// The same seed gives the same pair each time; the caller must wipe the returned secret.
std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> SecretKeyOf(const Seed& seed, PublicKey& key) {
  std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> secret{};
  crypto_sign_seed_keypair(key.data(), secret.data(), seed.data());
  return secret;
}

static_assert(crypto_sign_SEEDBYTES == std::tuple_size_v<Seed>);
static_assert(crypto_sign_PUBLICKEYBYTES == std::tuple_size_v<PublicKey>);
static_assert(crypto_sign_BYTES == std::tuple_size_v<Signature>);

}  // namespace

Seed NewSeed() {
  Ready();
  Seed seed{};
  randombytes_buf(seed.data(), seed.size());
  return seed;
}

PublicKey PublicKeyOf(const Seed& seed) {
  Ready();
  PublicKey key{};
  std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> secret = SecretKeyOf(seed, key);
  // A plain memset before the array dies could be optimised away; this one is not.
  sodium_memzero(secret.data(), secret.size());
  return key;
}

Signature Sign(const Seed& seed, std::string_view message) {
  Ready();
  PublicKey key{};
  std::array<std::uint8_t, crypto_sign_SECRETKEYBYTES> secret = SecretKeyOf(seed, key);
  Signature signature{};
  crypto_sign_detached(signature.data(), nullptr, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size(), secret.data());
  sodium_memzero(secret.data(), secret.size());
  return signature;
}

bool Verify(const PublicKey& key, std::string_view message, const Signature& signature) {
  Ready();
  // libsodium returns 0 for a valid signature and -1 otherwise, hence the comparison.
  return crypto_sign_verify_detached(signature.data(), reinterpret_cast<const unsigned char*>(message.data()),
                                     message.size(), key.data()) == 0;
}

}  // namespace fizz::signing
