#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fizz {

// The Unicode character that shows a byte the way the PC's screen drew it.
char32_t Cp437Glyph(std::uint8_t byte);

// The byte whose glyph this is, if code page 437 has it.
std::optional<std::uint8_t> Cp437ByteFor(char32_t glyph);

// Appends a character of the Basic Multilingual Plane as UTF-8.
void AppendUtf8(std::string& out, char32_t code);

// CP437 text as UTF-8, every byte as its glyph.
std::string Cp437ToUtf8(std::string_view text);

}  // namespace fizz
