// Two boards of a league on this machine, each with its game directory and
// its own binkd: board A plays a season that enters its table, A's binkd
// polls B once, `fizzwell --league` on B takes the packet, and B's league
// bulletin and B's caller at choice 3 see A's player with A's board name.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "e2e/child_process.h"
#include "e2e/visit.h"

namespace fizz::testing {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

constexpr const char* kBinkd = "/usr/sbin/binkd";
constexpr const char* kPassword = "fizz-secret";

// A loopback port nothing listens on: the system's choice for a socket
// bound to port 0, given back.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    close(fd);
    return 0;
  }
  close(fd);
  return ntohs(address.sin_port);
}

bool Listening(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

// One board: its game directory and its mailer's directories, configuration
// and port.
struct Board {
  Board(std::string address_in, std::string name_in)
      : address(std::move(address_in)), name(std::move(name_in)), port(FreePort()) {
    for (const char* sub : {"mailer/outb", "mailer/in", "mailer/in-unsecure", "mailer/tmp"}) {
      fs::create_directories(game.dir.path() / sub);
    }
  }

  fs::path Mailer(const std::string& sub) const { return game.dir.path() / "mailer" / sub; }

  void WriteLeagueConfig(const std::string& members) const {
    game.dir.Write("LEAGUE.CFG", "# the test league\n"
                                 "League FIZZNET Fizz League\n"
                                 "Board " + address + " " + name + "\n"
                                 "Outbound " + Mailer("outb").string() + "\n"
                                 "Inbound " + Mailer("in").string() + "\n"
                                 "Key board.key\n"
                                 "Bulletins LEAGUE.TXT LEAGUE.ANS\n" +
                                 members);
  }

  // binkd's configuration as a sysop writes a minimal one: the domain and its
  // outbound, the address, the inbounds, and the other board's node line
  // with the session password.
  void WriteBinkdConfig(const Board& other) const {
    game.dir.Write("binkd.cfg", "domain fidonet " + Mailer("outb").string() + " 1\n"
                                "address " + address + "@fidonet\n"
                                "sysname \"" + name + "\"\nsysop \"Sysop\"\nlocation \"Loopback\"\n"
                                "nodeinfo TCP,BINKP\n"
                                "iport " + std::to_string(port) + "\n"
                                "inbound " + Mailer("in").string() + "\n"
                                "inbound-nonsecure " + Mailer("in-unsecure").string() + "\n"
                                "temp-inbound " + Mailer("tmp").string() + "\n"
                                "pid-file " + Mailer("binkd.pid").string() + "\n"
                                "log " + Mailer("binkd.log").string() + "\n"
                                "node " + other.address + "@fidonet 127.0.0.1:" + std::to_string(other.port) + " " +
                                kPassword + "\n");
  }

  // `fizzwell --league-key`, as the sysop makes the board's key: the Member
  // line it prints for the other board.
  std::string MakeKey() const {
    ChildProcess key(game.dir.path(), {FIZZWELL_BINARY, "--league-key", "board.key"});
    EXPECT_EQ(key.WaitForExit(30s), 0) << key.Output();
    const std::size_t member = key.Output().find("Member ");
    if (member == std::string::npos) return "";
    return key.Output().substr(member, key.Output().find('\n', member) + 1 - member);
  }

  GameDir game;
  std::string address;
  std::string name;
  int port;
};

// Board A's caller plays a season that enters A's empty table, and leaves.
void PlayASeasonOn(const Board& a) {
  Visit visit(a.game, {"fizzwell.cfg"});
  ASSERT_TRUE(visit.ToTheMenu()) << visit.Screen();
  visit.Keys("1");
  SeasonPlayer player(visit);
  ASSERT_TRUE(player.PlayTenGlasses()) << visit.Screen();
  EXPECT_TRUE(visit.Shows("Congratulations, you've made a new high score!")) << visit.Screen();
  visit.Keys("N\r");
  ASSERT_TRUE(visit.WaitFor("Your choice:")) << visit.Screen();
  visit.Keys("4");
  EXPECT_EQ(visit.Finish(), 0) << visit.Screen();
}

TEST(LeagueMailTest, AStandingTravelsByBinkdAndShowsOnTheOtherBoard) {
  if (!fs::exists(kBinkd)) GTEST_SKIP() << "needs binkd (./fizz test installs it)";
  Board a("1:1/1", "Alpha BBS");
  Board b("1:1/2", "Bravo BBS");
  b.game.dir.Write("DOOR.SYS", DoorSys("COM1:"));  // B's caller on the line, seen through the client model
  ASSERT_NE(a.port, 0);
  ASSERT_NE(b.port, 0);
  a.WriteLeagueConfig("");
  b.WriteLeagueConfig("");
  const std::string a_member = a.MakeKey();
  const std::string b_member = b.MakeKey();
  ASSERT_NE(a_member.find("Member 1:1/1 "), std::string::npos) << a_member;
  ASSERT_NE(b_member.find(" Bravo BBS\n"), std::string::npos) << b_member;
  a.WriteLeagueConfig(b_member);
  b.WriteLeagueConfig(a_member);
  a.WriteBinkdConfig(b);
  b.WriteBinkdConfig(a);

  PlayASeasonOn(a);
  const std::string flo = a.game.dir.Read("mailer/outb/00010002.flo");
  ASSERT_TRUE(flo.starts_with("^" + (a.game.dir.path() / "league/spool/1.1.2.0/").string())) << flo;
  const std::string packet_path = flo.substr(1, flo.size() - 2);
  ASSERT_TRUE(fs::exists(packet_path));
  const std::string packet_name = fs::path(packet_path).filename().string();
  EXPECT_FALSE(a.game.dir.Exists("PROG_ERR.LOG")) << a.game.dir.Read("PROG_ERR.LOG");

  // B's binkd answers; A's polls B once and ends.
  ChildProcess b_binkd(b.game.dir.path(), {kBinkd, "-s", "binkd.cfg"});
  const auto deadline = std::chrono::steady_clock::now() + 15s;
  while (!Listening(b.port) && std::chrono::steady_clock::now() < deadline) {
    b_binkd.ReadAvailable();
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_TRUE(Listening(b.port)) << b_binkd.Output();
  ChildProcess a_binkd(a.game.dir.path(), {kBinkd, "-p", "-P", "1:1/2", "binkd.cfg"});
  EXPECT_EQ(a_binkd.WaitForExit(60s), 0) << a_binkd.Output();

  // The mailer sent the copy and deleted it with its attach list.
  EXPECT_FALSE(fs::exists(packet_path));
  EXPECT_FALSE(a.game.dir.Exists("mailer/outb/00010002.flo"));
  const auto arrived = std::chrono::steady_clock::now() + 15s;
  while (!b.game.dir.Exists("mailer/in/" + packet_name) && std::chrono::steady_clock::now() < arrived) {
    b_binkd.ReadAvailable();
    std::this_thread::sleep_for(20ms);
  }
  ASSERT_TRUE(b.game.dir.Exists("mailer/in/" + packet_name)) << b_binkd.Output() << b.game.dir.Read("mailer/binkd.log");
  b_binkd.Signal(SIGTERM);
  EXPECT_TRUE(b_binkd.WaitForExit(15s).has_value());

  // The sysop's check sees the packet waiting; the exec hook's run takes it.
  ChildProcess check(b.game.dir.path(), {FIZZWELL_BINARY, "--check", "fizzwell.cfg"});
  check.WaitForExit(30s);
  EXPECT_NE(check.Output().find("Members:    1\n"), std::string::npos) << check.Output();
  EXPECT_NE(check.Output().find("Waiting:    1 league packets in the inbound"), std::string::npos) << check.Output();
  ChildProcess merge(fs::path("/"), {FIZZWELL_BINARY, "--league", (b.game.dir.path() / "LEAGUE.CFG").string()});
  EXPECT_EQ(merge.WaitForExit(30s), 0) << merge.Output();
  EXPECT_EQ(merge.Output(), "Taken: 1, set aside: 0\n");
  EXPECT_FALSE(b.game.dir.Exists("mailer/in/" + packet_name));

  const std::vector<std::string> bulletin = SplitDosLines(b.game.dir.Read("LEAGUE.TXT"));
  ASSERT_EQ(bulletin.size(), 18u);
  EXPECT_TRUE(bulletin[6].starts_with("      1.  Jane Doe               Alpha BBS              $")) << bulletin[6];

  // B's caller: the local table at choice 3 (B's own, empty), then the league's.
  Visit visit(b.game, {"fizzwell.cfg"}, {}, AnsiInterpreter::Profile::BbsTerminal);
  ASSERT_TRUE(visit.ToTheMenu()) << visit.Screen();
  visit.Keys("3");
  ASSERT_TRUE(visit.WaitForRow(2, "- Highscores for The Fizzwell Stand -")) << visit.Screen();
  ASSERT_TRUE(visit.WaitForRow(19, "Press [ANY KEY] to continue..")) << visit.Screen();
  EXPECT_FALSE(visit.Shows("Jane Doe")) << visit.Screen();
  visit.Keys(" ");
  ASSERT_TRUE(visit.WaitForRow(2, "- League Highscores: Fizz League -")) << visit.Screen();
  ASSERT_TRUE(visit.WaitForRow(19, "Press [ANY KEY] to continue..")) << visit.Screen();
  EXPECT_EQ(visit.Row(7).substr(6, 2), "1.") << visit.Screen();
  EXPECT_EQ(visit.Row(7).substr(11, 8), "Jane Doe") << visit.Screen();
  EXPECT_EQ(visit.Row(7).substr(31, 9), "Alpha BBS") << visit.Screen();
  EXPECT_EQ(visit.Row(7).substr(54, 1), "$") << visit.Screen();
  visit.Keys(" ");
  ASSERT_TRUE(visit.WaitFor("Your choice:")) << visit.Screen();
  visit.Keys("4");
  // The caller's line ends only after the farewell, or the door reads a lost carrier.
  ASSERT_TRUE(visit.WaitFor("- Thanks for using The Fizzwell Stand -")) << visit.Screen();
  EXPECT_EQ(visit.Finish(), 0) << visit.Screen();
  EXPECT_FALSE(b.game.dir.Exists("PROG_ERR.LOG")) << b.game.dir.Read("PROG_ERR.LOG");
}

}  // namespace
}  // namespace fizz::testing
