#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/command_line.h"
#include "platform/line.h"
#include "support/fakes.h"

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

  friend void PrintTo(const SettingCase& c, std::ostream* os) { *os << c.name; }
};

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
                      SettingCase{"TcpWithoutPort", "tcp:localhost", Kind::NotAvailable, Telnet::Default, ""},
                      SettingCase{"TcpWithoutHost", "tcp::23", Kind::NotAvailable, Telnet::Default, ""},
                      SettingCase{"NegativeDescriptor", "fd:-1", Kind::NotAvailable, Telnet::Default, ""},
                      SettingCase{"BarePrefix", "raw:", Kind::NotAvailable, Telnet::Off, ""},
                      SettingCase{"RelativePath", "ttyS0", Kind::NotAvailable, Telnet::Default, ""},
                      SettingCase{"TwoPrefixes", "telnet:raw:fd:3", Kind::NotAvailable, Telnet::On, ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct CommandLineCase {
  const char* name;
  std::vector<std::string> argv;
  std::vector<std::string> arguments;
  std::map<std::string, std::string> settings;
  bool help;
  bool error;

  friend void PrintTo(const CommandLineCase& c, std::ostream* os) { *os << c.name; }
};

class CommandLineTable : public ::testing::TestWithParam<CommandLineCase> {};

TEST_P(CommandLineTable, KeepsTheConfigurationFirstAndTakesTheOptions) {
  const CommandLineCase& c = GetParam();
  const CommandLine line = ParseCommandLine(c.argv);
  EXPECT_EQ(line.arguments, c.arguments);
  EXPECT_EQ(line.settings, c.settings);
  EXPECT_EQ(line.help, c.help);
  EXPECT_EQ(line.error.has_value(), c.error) << line.error.value_or("");
}

INSTANTIATE_TEST_SUITE_P(
    Options, CommandLineTable,
    ::testing::Values(
        CommandLineCase{"ConfigurationOnly", {"fizzwell", "node1.cfg"}, {"fizzwell", "node1.cfg"}, {}, false, false},
        CommandLineCase{"LineAfterTheConfiguration",
                        {"fizzwell", "node1.cfg", "--line", "COM1=tcp:127.0.0.1:4012"},
                        {"fizzwell", "node1.cfg"},
                        {{"FOSSIL_COM1", "tcp:127.0.0.1:4012"}},
                        false,
                        false},
        CommandLineCase{"JoinedAndLowerCase",
                        {"fizzwell", "n.cfg", "--line=com2=fd:3", "--line", "COM4=raw:/dev/ttyS1"},
                        {"fizzwell", "n.cfg"},
                        {{"FOSSIL_COM2", "fd:3"}, {"FOSSIL_COM4", "raw:/dev/ttyS1"}},
                        false,
                        false},
        CommandLineCase{"Help", {"fizzwell", "--help"}, {"fizzwell"}, {}, true, false},
        CommandLineCase{"NoSuchPort", {"fizzwell", "n.cfg", "--line", "COM5=stdio"}, {"fizzwell", "n.cfg"}, {}, false,
                        true},
        CommandLineCase{"LineWithoutValue", {"fizzwell", "n.cfg", "--line"}, {"fizzwell", "n.cfg"}, {}, false, true},
        CommandLineCase{"UnknownOption", {"fizzwell", "n.cfg", "--fast"}, {"fizzwell", "n.cfg"}, {}, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OverriddenEnvironment, TheCommandLineWinsOverTheEnvironment) {
  testing::FakeEnvironment process;
  process.values = {{"FOSSIL_COM1", "stdio"}, {"BBSNAME", "Fizz"}};
  const OverriddenEnvironment environment(process, {{"FOSSIL_COM1", "fd:3"}});
  EXPECT_EQ(environment.Get("FOSSIL_COM1"), "fd:3");
  EXPECT_EQ(environment.Get("BBSNAME"), "Fizz");
  EXPECT_EQ(environment.Get("FOSSIL_COM2"), std::nullopt);
}

}  // namespace
}  // namespace fizz
