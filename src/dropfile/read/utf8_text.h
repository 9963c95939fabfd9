#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace fizz {

// The characters of well-formed UTF-8 text; nothing for a byte sequence that
// is not (an overlong form, a surrogate, a cut-off character, a stray byte).
std::optional<std::u32string> DecodeUtf8(std::string_view text);

// A control character: C0, DEL or C1.
bool IsControlCharacter(char32_t c);

// The text in code page 437, as the door keeps names: a character the code
// page has no form for becomes "?".
std::string Cp437Text(std::u32string_view text);

}  // namespace fizz
