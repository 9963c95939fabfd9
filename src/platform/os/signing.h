#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace fizz::signing {

// Ed25519: a board keeps the 32-byte seed secret and gives out the public
// key; a signature is 64 bytes over the message as it is.
using Seed = std::array<std::uint8_t, 32>;
using PublicKey = std::array<std::uint8_t, 32>;
using Signature = std::array<std::uint8_t, 64>;

// A new seed from the system's random source.
Seed NewSeed();
PublicKey PublicKeyOf(const Seed& seed);
Signature Sign(const Seed& seed, std::string_view message);
bool Verify(const PublicKey& key, std::string_view message, const Signature& signature);

}  // namespace fizz::signing
