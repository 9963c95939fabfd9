/*
 * Turns the text of a line setting into a LineSetting, and picks which setting a port uses.
 * ParseLineSetting takes off a telnet: or raw: prefix and hands the rest to ParseKind, which
 * chooses the kind and fills the fields that go with it. Text that names no line still gives a
 * LineSetting, of kind NotAvailable, carrying the text and a reason. Nothing is opened or looked
 * up here but environment variables.
 */
#include "platform/line/line_setting.h"

#include <charconv>
#include <optional>
#include <string>

#include "platform/os/ascii.h"
#include "platform/os/environment.h"

namespace fizz {

namespace {

// Only text is folded, so word must be given in lower case.
bool StartsWithWord(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    if (AsciiLower(text[i]) != word[i]) return false;
  }
  return true;
}

bool IsWord(std::string_view text, std::string_view word) {
  return text.size() == word.size() && StartsWithWord(text, word);
}

std::optional<int> DescriptorNumber(std::string_view digits) {
  int fd = -1;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), fd);
  // from_chars reads a minus sign and stops at the first non-digit, so "-1" and "3x" both parse
  // and have to be refused here.
  if (digits.empty() || error != std::errc() || end != digits.data() + digits.size() || fd < 0) return std::nullopt;
  return fd;
}

// A port number the resolver would otherwise take modulo 65536 (99999 is
// 34463), or a service name, which starts with a letter.
bool IsPortOrService(std::string_view port) {
  if (port.empty()) return false;
  if (AsciiIsLetter(port.front())) return true;
  unsigned number = 0;
  const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), number);
  return error == std::errc() && end == port.data() + port.size() && number >= 1 && number <= 65535;
}

// HOST:PORT, the host possibly an IPv6 address in brackets.
bool SplitHostAndPort(std::string_view text, LineSetting& setting) {
  // The last colon splits, so those inside an IPv6 address stay with the host: "[::1]:23" gives
  // "::1" and "23".
  const std::size_t colon = text.rfind(':');
  if (colon == std::string_view::npos || colon == 0 || colon + 1 == text.size()) return false;
  std::string_view host = text.substr(0, colon);
  if (host.size() >= 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);
  setting.host = std::string(host);
  setting.service = std::string(text.substr(colon + 1));
  // The host is tested again because "[]" is empty once its brackets are off.
  return !setting.host.empty() && IsPortOrService(setting.service);
}

LineSetting::Kind ParseKind(std::string_view text, LineSetting& setting) {
  using Kind = LineSetting::Kind;
  if (text.empty() || IsWord(text, "stdio")) return Kind::StandardStreams;
  if (IsWord(text, "none")) return Kind::None;
  if (StartsWithWord(text, "fd:")) {
    const std::optional<int> fd = DescriptorNumber(text.substr(3));
    if (!fd) {
      setting.why = "not fd:N with N a descriptor number";
      return Kind::NotAvailable;
    }
    setting.fd = *fd;
    return Kind::Descriptor;
  }
  if (StartsWithWord(text, "tcp:")) {
    if (SplitHostAndPort(text.substr(4), setting)) return Kind::Tcp;
    setting.why = "not tcp:HOST:PORT with a port 1..65535 or a service name";
    return Kind::NotAvailable;
  }
  // front() needs text that is not empty, which the first test of this function ensures.
  if (text.front() == '/') {
    setting.path = std::string(text);
    return Kind::Device;
  }
  return Kind::NotAvailable;
}

}  // namespace

LineSetting ParseLineSetting(std::string_view text) {
  LineSetting setting;
  const std::string_view written = text;
  // One prefix at most is taken: "telnet:raw:stdio" leaves "raw:stdio", which is NotAvailable.
  if (StartsWithWord(text, "telnet:")) {
    setting.telnet = LineSetting::Telnet::On;
    text.remove_prefix(7);
  } else if (StartsWithWord(text, "raw:")) {
    setting.telnet = LineSetting::Telnet::Off;
    text.remove_prefix(4);
  }
  // A bare prefix names no line at all.
  const bool bare_prefix = text.empty() && setting.telnet != LineSetting::Telnet::Default;
  // ParseKind reads empty text as stdio, so without this check "raw:" would mean the standard
  // streams.
  setting.kind = bare_prefix ? LineSetting::Kind::NotAvailable : ParseKind(text, setting);
  if (setting.kind == LineSetting::Kind::NotAvailable) {
    setting.refused = std::string(written);
    // A more exact reason from ParseKind is kept.
    if (setting.why.empty()) setting.why = "not stdio, fd:N, tcp:HOST:PORT, a device path or none";
  }
  return setting;
}

std::optional<LineSetting> NamedLineSetting(const Environment& environment, int port) {
  const std::optional<std::string> value = environment.Get("FOSSIL_COM" + std::to_string(port + 1));
  // A variable set to nothing counts as not set.
  if (!value || value->empty()) return std::nullopt;
  return ParseLineSetting(*value);
}

LineSetting DescriptorLineSetting(int fd) {
  LineSetting setting;
  setting.kind = LineSetting::Kind::Descriptor;
  setting.fd = fd;
  return setting;
}

LineSetting LineSettingFor(const Environment& environment, int port) {
  return NamedLineSetting(environment, port).value_or(LineSetting{});
}

LineSetting PortLineSetting(const Environment& environment, int port,
                            const std::optional<LineSetting>& from_drop_file) {
  // A setting that can't be parsed is still returned, as NotAvailable, so a mistyped one does not
  // fall back to the drop file's line.
  if (std::optional<LineSetting> named = NamedLineSetting(environment, port)) return *named;
  return from_drop_file.value_or(LineSetting{});
}

}  // namespace fizz
