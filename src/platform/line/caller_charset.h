#pragma once

#include <memory>
#include <string_view>

#include "platform/line/line.h"

namespace fizz {

class Environment;

// A port's FOSSIL_COMn_CHARSET: "cp437", "utf8" (or "utf-8"), "auto"; Default
// when it is not set or not one of these.
enum class CharsetSetting { Default, Cp437, Utf8, Auto };

// The setting for port 0..3 (FOSSIL_COM1_CHARSET..FOSSIL_COM4_CHARSET).
CharsetSetting CharsetSettingFor(const Environment& environment, int port);

// The line as the caller's terminal needs it. Default is Auto on a socket
// (the caller's own connection, often from a modern terminal) and CP437
// elsewhere. Auto asks the terminal (a short, bounded wait), and settles on
// CP437 at once when the line's telnet client names a BBS terminal program as
// its terminal type, before or while it is asked. A UTF-8 caller's line is
// wrapped so that the door still sends and reads CP437; a CP437 caller's line
// is the line itself, but for what the caller typed while the terminal was
// asked.
std::unique_ptr<Line> InCallerCharset(std::unique_ptr<Line> line, CharsetSetting setting);

}  // namespace fizz
