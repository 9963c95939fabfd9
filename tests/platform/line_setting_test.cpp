/*
 * Checks how ParseLineSetting turns the text of a line setting into a kind of line, a telnet
 * choice and the place to open. One parameterized test runs over the table, and Where flattens the
 * fields that belong to the kind into one string, so a row needs a single expected value for them.
 * Only the parsed result is compared; no line is opened here.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/line/line_setting.h"

namespace fizz {
namespace {

using Kind = LineSetting::Kind;
using Telnet = LineSetting::Telnet;

struct SettingCase {
  const char* name;
  std::string text;
  Kind kind;
  Telnet telnet;
  std::string where;  // fd, host:port or path, as the kind has it

  // gtest finds this through argument-dependent lookup and prints the row's name instead of the
  // bytes of the struct.
  friend void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.name; }
};

// Kinds without a place give an empty string. An IPv6 host is expected without its brackets, so
// tcp:[::1]:4012 reads ::1:4012 here.
std::string Where(const LineSetting& setting) {
  switch (setting.kind) {
    case Kind::Descriptor: return std::to_string(setting.fd);
    case Kind::Tcp: return setting.host + ":" + setting.service;
    case Kind::Device: return setting.path;
    default: return "";
  }
}

class LineSettingTable : public ::testing::TestWithParam<SettingCase> {};

TEST_P(LineSettingTable, NamesItsLineAndTheProtocol) {
  const SettingCase& c = GetParam();
  const LineSetting setting = ParseLineSetting(c.text);
  EXPECT_EQ(setting.kind, c.kind);
  EXPECT_EQ(setting.telnet, c.telnet);
  EXPECT_EQ(Where(setting), c.where);
}

// A telnet: or raw: prefix counts even when the rest names no line: raw: alone gives NotAvailable
// with Off, and telnet:raw:fd:3 gives NotAvailable with On, as a second prefix is not accepted.
// Numeric ports run from 1 to 65535; a service name may stand in their place, but 23x is refused.
// The row names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Settings, LineSettingTable,
    ::testing::Values(SettingCase{"Empty", "", Kind::StandardStreams, Telnet::Default, ""},
                      SettingCase{"Stdio", "STDIO", Kind::StandardStreams, Telnet::Default, ""},
                      SettingCase{"None", "none", Kind::None, Telnet::Default, ""},
                      SettingCase{"Descriptor", "fd:3", Kind::Descriptor, Telnet::Default, "3"},
                      SettingCase{"TelnetDescriptor", "Telnet:FD:7", Kind::Descriptor, Telnet::On, "7"},
                      SettingCase{"RawDescriptor", "raw:fd:7", Kind::Descriptor, Telnet::Off, "7"},
                      SettingCase{"RawStdio", "raw:stdio", Kind::StandardStreams, Telnet::Off, ""},
                      SettingCase{"Tcp", "tcp:127.0.0.1:4012", Kind::Tcp, Telnet::Default, "127.0.0.1:4012"},
                      SettingCase{"TelnetTcp", "telnet:tcp:localhost:23", Kind::Tcp, Telnet::On, "localhost:23"},
                      SettingCase{"TcpIpv6", "tcp:[::1]:4012", Kind::Tcp, Telnet::Default, "::1:4012"},
                      SettingCase{"DevicePathKeepsItsCase", "/dev/ttyUSB0", Kind::Device, Telnet::Default,
                                  "/dev/ttyUSB0"},
                      SettingCase{"TcpLastPort", "tcp:localhost:65535", Kind::Tcp, Telnet::Default, "localhost:65535"},
                      SettingCase{"TcpServiceName", "tcp:localhost:telnet", Kind::Tcp, Telnet::Default,
                                  "localhost:telnet"},
                      SettingCase{"TcpPortPastTheLast", "tcp:localhost:65536", Kind::NotAvailable, Telnet::Default,
                                  ""},
                      SettingCase{"TcpPortZero", "tcp:localhost:0", Kind::NotAvailable, Telnet::Default, ""},
                      SettingCase{"TcpPortWithLetters", "tcp:localhost:23x", Kind::NotAvailable, Telnet::Default, ""},
                      SettingCase{"TcpWithoutPort", "tcp:localhost", Kind::NotAvailable, Telnet::Default, ""},
                      SettingCase{"TcpWithoutHost", "tcp::23", Kind::NotAvailable, Telnet::Default, ""},
                      SettingCase{"NegativeDescriptor", "fd:-1", Kind::NotAvailable, Telnet::Default, ""},
                      SettingCase{"BarePrefix", "raw:", Kind::NotAvailable, Telnet::Off, ""},
                      SettingCase{"RelativePath", "ttyS0", Kind::NotAvailable, Telnet::Default, ""},
                      SettingCase{"TwoPrefixes", "telnet:raw:fd:3", Kind::NotAvailable, Telnet::On, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fizz
