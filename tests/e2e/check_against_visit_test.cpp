// fizzwell --check against the visit it speaks for: on each set-up fault a
// sysop meets, the check and a real visit end with the same code, the check's
// Problem line (or Warning line, where the visit goes on) holds the value at
// fault, and the visit's record in PROG_ERR.LOG says what is wrong.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/child_process.h"
#include "e2e/visit.h"

namespace fizz::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// A loopback port nothing listens on: bound, then let go.
int FreeTcpPort() {
  // The braces zero the address, so bind asks for port 0 and the kernel picks an unused one, which
  // getsockname reads back into the same struct. listen is never called, so a connection to the
  // port is refused as long as no other program takes it.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t size = sizeof address;
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size);
  close(fd);
  return ntohs(address.sin_port);
}

// Worked out once per test process. Cases put this string both into a setting or option and into
// the text they expect, so it has to stay one constant: a second FreeTcpPort() could give another
// port.
const std::string kNothingListening = "tcp:127.0.0.1:" + std::to_string(FreeTcpPort());

std::string Door32(const std::string& comm_type, const std::string& handle) {
  return LfLines({comm_type, handle, "115200", "Fizz Point BBS", "7", "Jane Real", "Jane Doe", "30", "45", "1", "1"});
}

void Configure(GameDir& game, const std::string& type) {
  game.dir.Write("fizzwell.cfg", DosLines({"1", ".", type, "BULLETIN.TXT", "BULLETIN.ANS"}));
}

void RemoteOn(GameDir& game, const std::string& port) { game.dir.Write("DOOR.SYS", DoorSys(port)); }

// One row of the table: how to spoil a set-up and what both runs must then say. Rows are filled by
// position, so a new field belongs at the end with a default, as record and other_user have, or
// the existing rows shift.
struct FaultCase {
  const char* name;
  std::function<void(GameDir&)> arrange;  // on a game directory with a local caller in DOOR.SYS
  std::vector<std::string> options;       // after the configuration
  std::map<std::string, std::string> settings;
  // Expected of the check and of the visit alike. Zero also makes the test look for a Warning line
  // in place of a Problem line.
  int exit_code;
  std::string said;    // in the check's Problem line, or its Warning line for a visit that ends normally
  std::string record{};  // in the visit's PROG_ERR.LOG; empty: nothing to look for
  bool other_user = false;  // both run as an unprivileged user, who may not write the game directory

  friend void PrintTo(const FaultCase& c, std::ostream* os) { *os << c.name; }
};

std::vector<FaultCase> FaultCases() {
  const auto remote = [](GameDir& game) { RemoteOn(game, "COM1:"); };
  // Builds an arrange step for a file name. The inner lambda copies the pointer, for it runs after
  // this call has returned; a capture by reference would dangle, while the literal itself lives as
  // long as the program.
  const auto remove = [](const char* name) { return [=](GameDir& game) { fs::remove(game.dir.path() / name); }; };
  return {
      {"TcpWithNothingListening", remote, {}, {{"FOSSIL_COM1", kNothingListening}}, 11,
       "(FOSSIL_COM1=" + kNothingListening + ")"},
      {"TcpOnTheCommandLine", remote, {"--line", "COM1=" + kNothingListening}, {}, 11,
       "(--line COM1=" + kNothingListening + ")"},
      {"DevNullAsTheSerialPort", remote, {}, {{"FOSSIL_COM1", "/dev/null"}}, 11, "serial device /dev/null"},
      {"BogusLineSetting", remote, {"--line", "COM1=bogus"}, {}, 11, "(--line COM1=bogus)", "\"bogus\""},
      {"DescriptorThatIsNoNumber", remote, {}, {{"FOSSIL_COM1", "fd:abc"}}, 11, "(FOSSIL_COM1=fd:abc)", "fd:abc"},
      {"TcpWithoutAPort", remote, {"--line", "COM1=tcp:nohost"}, {}, 11, "(--line COM1=tcp:nohost)", "tcp:nohost"},
      {"UnknownOption", nullptr, {"--bogus"}, {}, 10, "unknown option --bogus"},
      {"LineForCom5", nullptr, {"--line", "COM5=stdio"}, {}, 10, "COM5=stdio"},
      {"MissingTable", remove("!FIZZ10.DAT"), {}, {}, 12, "!FIZZ10.DAT", "File Not Available"},
      {"MissingGameFile", remove("!fizz11.dat"), {}, {}, 2, "!fizz11.dat", "Exitcode = 2"},
      {"MissingTitleScreen", remove("!FIZZ11a.ASC"), {}, {}, 0, "!FIZZ11a.ASC"},
      {"TableMoneyLineNotANumber", [](GameDir& game) { game.dir.Write("!FIZZ10.DAT", "abc\r\n"); }, {}, {}, 0,
       "kept aside as !FIZZ10.BAD", "High-score table kept aside"},
      {"BulletinInAMissingDirectory",
       [](GameDir& game) { game.dir.Write("fizzwell.cfg", DosLines({"1", ".", "DOOR.SYS", "nodir/BULL.TXT", "NONE"})); },
       {}, {}, 12, "\"nodir/BULL.TXT\" (line 4 of fizzwell.cfg)", "File Not Available"},
      {"GameDirectoryNotWritable", nullptr, {}, {}, 12, "cannot be replaced by the user nobody", "", true},
      {"MissingSemaphoreDirectory", nullptr, {}, {{"RASEM", "/no/such/sem"}}, 6,
       "\"/no/such/sem\" cannot be entered (named by RASEM=/no/such/sem)", "\"/no/such/sem\" cannot be entered"},
      {"MissingRaDirectory",
       [](GameDir& game) {
         Configure(game, "DORINFO1.DEF");
         game.dir.Write("dorinfo1.def", LfLines({"BBS", "SYSOP", "", "COM0", "0", "", "JANE", "DOE", "", "1", "30", "45"}));
       },
       {}, {{"RA", "/no/such/ra"}}, 6, "\"/no/such/ra\" cannot be entered"},
      {"UnknownType", [](GameDir& game) { Configure(game, "DOOR32"); }, {}, {}, 4,
       "Line 3 of fizzwell.cfg: \"DOOR32\" is not a drop-file type; name one of DOOR.SYS, DOOR32.SYS",
       "Line 3 of fizzwell.cfg: \"DOOR32\" is not a drop-file type"},
      {"UnknownDropFileName", nullptr, {"--drop-file", "node/drop.txt"}, {}, 4,
       "--drop-file node/drop.txt: \"node/drop.txt\" is not a drop-file type", "--drop-file node/drop.txt"},
      {"Door32HandsOverNoLine",
       [](GameDir& game) {
         Configure(game, "DOOR32.SYS");
         // -2 is a number, so the file is accepted and what is wrong is the line it fails to hand
         // over, code 11. The "abc" of the next case spoils the file itself, code 9.
         game.dir.Write("door32.sys", Door32("2", "-2"));
       },
       {}, {}, 11, "hands over no caller line; name it with --line COM1=SPEC", "Line 2 of ./door32.sys: \"-2\""},
      {"Door32HandleNotANumber",
       [](GameDir& game) {
         Configure(game, "DOOR32.SYS");
         game.dir.Write("door32.sys", Door32("2", "abc"));
       },
       {}, {}, 9, "Line 2 of ./door32.sys: \"abc\" is not a descriptor number",
       "Line 2 of ./door32.sys: \"abc\" is not a descriptor number"},
      {"Door32LocalWithALineGiven",
       [](GameDir& game) {
         Configure(game, "DOOR32.SYS");
         game.dir.Write("door32.sys", Door32("0", "0"));
       },
       {"--line", "COM1=" + kNothingListening}, {}, 11, "(--line COM1=" + kNothingListening + ")"},
      {"DoorSysOnCom5", [](GameDir& game) { RemoteOn(game, "COM5:"); }, {}, {}, 11,
       "Line 1 of ./door.sys: \"COM5:\" puts the caller on COM5", "a port the door has no line for"},
      {"DoorSysOnCom10", [](GameDir& game) { RemoteOn(game, "COM10:"); }, {}, {}, 11, "on COM10", "on COM10"},
      {"EmptyDoorSys", [](GameDir& game) { game.dir.Write("DOOR.SYS", ""); }, {}, {}, 9, "./door.sys is empty",
       "./door.sys is empty"},
      {"DoorSysIsADirectory",
       [](GameDir& game) {
         // The file has to go first: no directory can be made under a name that a file holds.
         fs::remove(game.dir.path() / "DOOR.SYS");
         fs::create_directory(game.dir.path() / "DOOR.SYS");
       },
       {}, {}, 9, "./door.sys is a directory", "./door.sys is a directory"},
      {"MissingTranslatedSource", [](GameDir& game) { Configure(game, "SFDOORS.DAT"); }, {}, {}, 2,
       "File not found: ./SFDOORS.DAT", "File not found: ./SFDOORS.DAT"},
      {"EmptyTranslatedSource",
       [](GameDir& game) {
         Configure(game, "sfdoors.dat");
         game.dir.Write("SFDOORS.DAT", "\r\n\r\n");
       },
       {}, {}, 9, "./SFDOORS.DAT is empty", "./SFDOORS.DAT is empty"},
      {"MinutesNotANumber",
       [](GameDir& game) {
         std::vector<std::string> lines = SplitDosLines(DoorSys("COM0:"));
         lines[18] = "45 min";
         game.dir.Write("DOOR.SYS", DosLines(lines));
       },
       {}, {}, 0, "line 19, the minutes left, \"45 min\" is not a number: the door keeps its default of 5 minutes"},
  };
}

std::vector<std::string> AsUser(bool other_user, std::vector<std::string> arguments) {
  // setpriv replaces itself with the door, so the exit code waited for is the door's own. It will
  // not change the group without being told what to do with the supplementary ones; --clear-groups
  // drops them. Id 65534 has to be the user nobody, whom the expected text names.
  if (other_user) arguments.insert(arguments.begin(), {"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
  return arguments;
}

std::vector<std::string> Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) names.push_back(entry.path().string());
  return names;
}

// The check's line of the kind given that holds the text, or nothing.
bool ShowsLine(const std::string& output, const std::string& kind, const std::string& text) {
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    // The kind must open the line and the text must stand on that same line, so a path that the
    // check merely mentions elsewhere does not pass for a Problem.
    if (line.starts_with(kind) && line.find(text) != std::string::npos) return true;
  }
  return false;
}

class CheckAgainstVisit : public ::testing::TestWithParam<FaultCase> {};

// The check and the visit run one after the other in the same directory. The check comes first
// because it must leave the faulty set-up as it was, while a visit may write files such as
// PROG_ERR.LOG.
TEST_P(CheckAgainstVisit, BothEndWithTheSameCodeAndTheCheckNamesTheValue) {
  const FaultCase& c = GetParam();
  if (c.other_user && geteuid() != 0) GTEST_SKIP() << "needs root to run as another user";
  GameDir game;
  if (c.arrange) c.arrange(game);
  // Taken after arrange, so the files the case itself made or removed do not count against the
  // check.
  const std::vector<std::string> before = Entries(game.dir.path());

  std::vector<std::string> check_arguments = {FIZZWELL_BINARY, "--check", "fizzwell.cfg"};
  check_arguments.insert(check_arguments.end(), c.options.begin(), c.options.end());
  ChildProcess check(game.dir.path(), AsUser(c.other_user, check_arguments), c.settings);
  check.CloseInput();
  EXPECT_EQ(check.WaitForExit(20s), c.exit_code) << check.Output();
  EXPECT_TRUE(ShowsLine(check.Output(), c.exit_code == 0 ? "Warning:" : "Problem:", c.said))
      << c.said << "\nin\n" << check.Output();
  EXPECT_EQ(Entries(game.dir.path()), before) << "the check made or removed a file";

  std::vector<std::string> visit_arguments = {FIZZWELL_BINARY, "fizzwell.cfg"};
  visit_arguments.insert(visit_arguments.end(), c.options.begin(), c.options.end());
  ChildProcess visit(game.dir.path(), AsUser(c.other_user, visit_arguments), c.settings);
  // The keys go in at once, without waiting for prompts, and the input is then closed. A visit
  // that ends early on its fault has no use for them.
  visit.Send("Y\r \r4");  // ANSI, past the title, quit
  visit.CloseInput();
  EXPECT_EQ(visit.WaitForExit(30s), c.exit_code) << visit.Output();
  if (!c.record.empty()) {
    // A missing log is read as empty text, so the search below fails as a normal expectation that
    // prints the wanted record.
    const std::string log = game.dir.Exists("PROG_ERR.LOG") ? game.dir.Read("PROG_ERR.LOG") : "";
    EXPECT_NE(log.find(c.record), std::string::npos) << c.record << "\nin\n" << log;
  }
}

INSTANTIATE_TEST_SUITE_P(Faults, CheckAgainstVisit, ::testing::ValuesIn(FaultCases()),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace fizz::testing
