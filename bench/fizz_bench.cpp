// The door's figures, measured side by side in one run of an optimised build
// and printed as a table with the machine they were measured on. Nothing
// here passes or fails: a slow machine only shows slower figures.
//   fizz_bench [--before BINARY] [--runs N] [--only SECTION,...] [IDLE_SECONDS]
// --before names a second build of the door, measured in the same run beside
// this one; the sections are idle, season, screen, startup, paste, hotkey.
//
// Every door runs in a scratch game directory as a BBS runs it. CPU time is
// the kernel's count for the door's process (/proc/PID/schedstat), wake-ups
// are the times it blocked and was woken again (its voluntary context
// switches), peak memory is its VmHWM. Write calls are counted from outside
// and the same way on every path: the door runs under strace, which logs each
// call that sends (write, writev, send, sendto, sendmsg), and the calls on
// the path's descriptor are counted. Start-up is timed for the door and for
// /bin/true alike, as whole processes: from the fork to the first byte of
// output, or to the exit the parent reaps. A season is held against its
// floor, a program that only reads its keys, writes its replies, sleeps its
// pauses and saves a table (bench/season_floor.cpp).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/caller.h"
#include "e2e/child_process.h"
#include "e2e/visit.h"
#include "support/scratch_dir.h"

extern char** environ;

namespace fizz::bench {
namespace {

using testing::GameDir;
using testing::LargeScreenFile;
using testing::SeasonPlayer;
using testing::Visit;
using Steady = std::chrono::steady_clock;
using Caller = AnsiInterpreter::Profile;

constexpr Caller kCallerScreen = Caller::BbsTerminal;
const std::string kMarker = "END-OF-THE-SCREEN-FILE";
constexpr std::size_t kScreenFileBytes = 100 * 1024;
constexpr int kSeasons = 5;

// A build of the door, by the name its column has.
struct Door {
  std::string name;
  std::string binary;
};

struct Options {
  std::vector<Door> doors = {{"this door", FIZZWELL_BINARY}};
  int runs = 21;
  int idle_seconds = 60;
  std::set<std::string> only;
  bool Runs(const std::string& section) const { return only.empty() || only.count(section) != 0; }
};

std::string FileText(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

long long CpuNs(int pid) {
  long long ns = 0;
  std::istringstream(FileText("/proc/" + std::to_string(pid) + "/schedstat")) >> ns;
  return ns;
}

long long Wakeups(int pid) { return testing::ProcField(pid, "status", "voluntary_ctxt_switches"); }

double Ms(Steady::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

double RealtimeSeconds() {
  timespec now{};
  clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// The median of a figure's runs, with the smallest and largest.
struct Spread {
  double median = 0, least = 0, most = 0;
  std::size_t runs = 0;
};

Spread SpreadOf(std::vector<double> values) {
  if (values.empty()) return {};
  std::sort(values.begin(), values.end());
  return {values[values.size() / 2], values.front(), values.back(), values.size()};
}

std::string Shown(const Spread& s, int decimals, const std::string& unit) {
  if (s.runs == 1) return Fixed(s.median, decimals) + unit;
  return Fixed(s.median, decimals) + unit + " (" + Fixed(s.least, decimals) + "-" + Fixed(s.most, decimals) + ")";
}

std::size_t g_columns = 1;

// One row of the table: what was measured, a figure per door, and what to hold it against.
void Row(const std::string& what, const std::vector<std::string>& figures, const std::string& against = "") {
  std::printf("| %-62s |", what.c_str());
  for (std::size_t i = 0; i < g_columns; ++i) std::printf(" %-28s |", i < figures.size() ? figures[i].c_str() : "");
  std::printf(" %s |\n", against.c_str());
  std::fflush(stdout);
}

void Machine(const Options& options) {
  std::string model = "unknown";
  std::istringstream lines(FileText("/proc/cpuinfo"));
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("model name", 0) == 0) {
      model = line.substr(line.find(':') + 2);
      break;
    }
  }
  utsname name{};
  uname(&name);
  std::printf("Machine: %s, %u cores, Linux %s\n", model.c_str(), std::thread::hardware_concurrency(), name.release);
  for (const Door& door : options.doors) std::printf("%s: %s\n", door.name.c_str(), door.binary.c_str());
  std::printf("Figures with a range: median (least-most) of their runs.\n\n");
  g_columns = options.doors.size();
  std::vector<std::string> names;
  for (const Door& door : options.doors) names.push_back(door.name);
  Row("Figure", names, "Against");
  std::printf("|%s|", std::string(64, '-').c_str());
  for (std::size_t i = 0; i < g_columns; ++i) std::printf("%s|", std::string(30, '-').c_str());
  std::printf("---|\n");
}

// Times of day around what is counted.
struct Window {
  double from = 0, to = 0;
};

// The door under strace, which logs each call that sends, stamped with the
// time of day, into the log.
std::vector<std::string> Traced(const Door& door, const std::string& log) {
  return {"/usr/bin/strace", "-f", "-qq", "-y", "--seccomp-bpf", "-ttt", "-e", "trace=write,writev,send,sendto,sendmsg",
          "-e", "signal=none", "-o", log, door.binary};
}

// The calls in a strace log that sent, between two times of day, on a
// descriptor for the given file: strace shows each descriptor with the file
// behind it ("pipe:[INODE]", "socket:[INODE]", "/dev/pts/N"), so a path the
// door writes through a descriptor of its own counts too.
int SendsTo(const std::string& log, const std::string& file, Window window) {
  std::istringstream lines(FileText(log));
  int calls = 0;
  for (std::string line; std::getline(lines, line);) {
    int pid = 0;
    double at = 0;
    char call[16] = {};
    if (std::sscanf(line.c_str(), "%d %lf %15[a-z](", &pid, &at, call) != 3 || at < window.from || at > window.to) continue;
    const std::size_t open = line.find('(');
    const std::string descriptor = line.substr(open, line.find(',', open) - open);
    if (descriptor.find("<" + file + ">") != std::string::npos) ++calls;
  }
  return calls;
}

// The door a tracer runs: the tracer's child.
int Traced(int tracer) {
  const std::string id = std::to_string(tracer);
  int child = 0;
  std::istringstream(FileText("/proc/" + id + "/task/" + id + "/children")) >> child;
  return child;
}

// The file behind a process's descriptor, named as strace names it.
std::string FileOf(int pid, int fd) {
  char path[256] = {};
  const ssize_t n = readlink(("/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd)).c_str(), path, sizeof path - 1);
  return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : "";
}

// A scratch file for a strace log, gone with the object.
struct TraceLog {
  TraceLog() {
    char name[] = "/tmp/fizz_bench_trace_XXXXXX";
    const int fd = mkstemp(name);
    if (fd >= 0) close(fd);
    path = name;
  }
  ~TraceLog() { std::remove(path.c_str()); }
  TraceLog(const TraceLog&) = delete;
  TraceLog& operator=(const TraceLog&) = delete;
  std::string path;
};

// A caller's visit on the door's standard streams, driven to the main menu.
std::unique_ptr<Visit> AtTheMenu(const GameDir& game, const std::vector<std::string>& program) {
  auto visit = std::make_unique<Visit>(game, std::vector<std::string>{"fizzwell.cfg"},
                                       std::map<std::string, std::string>{}, kCallerScreen, program);
  if (!visit->WaitFor("[Y/N]")) return nullptr;
  visit->Keys("Y\r");
  if (!visit->WaitFor("] to continue..")) return nullptr;
  visit->Keys(" ");
  if (!visit->WaitFor("Your choice:")) return nullptr;
  return visit;
}

// DOOR.SYS's ports: a caller on COM1, the standard streams; COM0, a local
// visit whose screen is the local output stream.
const std::string kCallersPort = "COM1:";
const std::string kLocalPort = "COM0:";

// The door with its standard streams on a terminal (a pty of 80x25): the
// sysop's ncursesw console of a local visit.
class OnTerminal {
 public:
  OnTerminal(const GameDir& game, const std::vector<std::string>& program,
             const std::vector<std::string>& arguments = {"fizzwell.cfg"}) {
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    const std::string dir = game.dir.path().string();
    std::vector<std::string> strings = program;
    strings.insert(strings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& s : strings) argv.push_back(s.data());
    argv.push_back(nullptr);
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      if (chdir(dir.c_str()) == 0) execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~OnTerminal() { End(); }
  OnTerminal(const OnTerminal&) = delete;
  OnTerminal& operator=(const OnTerminal&) = delete;

  // Reads until text has come and then quiet_ms pass with nothing more.
  bool ReadPast(const std::string& text, int quiet_ms) {
    const Steady::time_point deadline = Steady::now() + std::chrono::seconds(20);
    bool seen = false;
    for (;;) {
      pollfd watched{master_, POLLIN, 0};
      const int ready = poll(&watched, 1, seen ? quiet_ms : 100);
      if (ready == 1) {
        char chunk[65536];
        const ssize_t got = read(master_, chunk, sizeof chunk);
        if (got <= 0) return seen;
        output.append(chunk, static_cast<std::size_t>(got));
        if (!seen && output.find(text) != std::string::npos) seen_at = Steady::now();
        seen = seen || output.find(text) != std::string::npos;
      } else if (seen) {
        return true;
      }
      if (Steady::now() > deadline) return false;
    }
  }
  void Keys(const std::string& keys) const { [[maybe_unused]] const ssize_t n = write(master_, keys.data(), keys.size()); }
  int Pid() const { return pid_; }
  // The door is killed; a tracer above it sees it go and ends too.
  void End() {
    if (pid_ < 0) return;
    const int traced = Traced(pid_);
    kill(traced > 0 ? traced : pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    close(master_);
    pid_ = -1;
  }

  std::string output;
  Steady::time_point seen_at{};  // when ReadPast last saw its text

 private:
  int pid_ = -1;
  int master_ = -1;
};

// Nodes idle at the menu in the same window, for each door: one caller, many
// callers, and a local visit on the sysop's ncursesw console; and, for this
// door, a caller whose visit the sysop watches from a terminal, and that
// watcher.
void Idle(const Options& options, int many) {
  struct Group {
    std::string name;
    std::vector<int> pids;
    long long cpu_ns = 0;
    long long wakes = 0;
  };
  std::vector<std::unique_ptr<GameDir>> games;
  std::vector<std::unique_ptr<Visit>> callers;
  std::vector<std::unique_ptr<OnTerminal>> locals;
  std::vector<std::vector<Group>> groups;
  for (const Door& door : options.doors) {
    games.push_back(std::make_unique<GameDir>(kCallersPort));
    const std::size_t first = callers.size();
    for (int i = 0; i < 1 + many; ++i) {
      callers.push_back(AtTheMenu(*games.back(), {door.binary}));
      if (!callers.back()) return Row("idle nodes", {"could not reach the menu"});
    }
    games.push_back(std::make_unique<GameDir>());
    locals.push_back(std::make_unique<OnTerminal>(*games.back(), std::vector<std::string>{door.binary}));
    OnTerminal& local = *locals.back();
    if (!local.ReadPast("[Y/N]", 300)) return Row("idle local node", {"no ANSI question"});
    local.Keys("Y\r");
    if (!local.ReadPast("to continue", 300)) return Row("idle local node", {"no title"});
    local.Keys(" ");
    if (!local.ReadPast("choice", 300)) return Row("idle local node", {"no menu"});
    groups.push_back({{"1 caller", {callers[first]->Pid()}},
                      {std::to_string(many) + " callers", {}},
                      {"1 local node (ncursesw)", {local.Pid()}},
                      {"1 caller with a watcher", {}},
                      {"that watcher (fizzwell --watch)", {}}});
    for (std::size_t i = first + 1; i < callers.size(); ++i) groups.back()[1].pids.push_back(callers[i]->Pid());
  }

  GameDir watched_game(kCallersPort);
  std::unique_ptr<Visit> watched = AtTheMenu(watched_game, {FIZZWELL_BINARY});
  if (!watched) return Row("watched node", {"could not reach the menu"});
  const Steady::time_point attach_started = Steady::now();
  OnTerminal watcher(watched_game, {FIZZWELL_BINARY}, {"--watch", "fizzwell.cfg"});
  if (!watcher.ReadPast("Return to BBS", 300)) return Row("watched node", {"the watcher saw no status bar"});
  Row("fizzwell --watch: start to the whole screen on its terminal",
      {Fixed(Ms(watcher.seen_at - attach_started), 1) + " ms"}, std::to_string(watcher.output.size()) + " bytes");
  // Page 3 shows the clock and the time left, which change each minute.
  watcher.Keys("\x1bOR");
  if (!watcher.ReadPast("Program started on:", 300)) return Row("watched node", {"F3 showed no page 3"});
  const std::size_t attached_bytes = watcher.output.size();
  groups.front()[3].pids.push_back(watched->Pid());
  groups.front()[4].pids.push_back(watcher.Pid());

  for (auto& door_groups : groups) {
    for (Group& group : door_groups) {
      for (const int pid : group.pids) {
        group.cpu_ns -= CpuNs(pid);
        group.wakes -= Wakeups(pid);
      }
    }
  }
  std::this_thread::sleep_for(std::chrono::seconds(options.idle_seconds));
  for (auto& door_groups : groups) {
    for (Group& group : door_groups) {
      for (const int pid : group.pids) {
        group.cpu_ns += CpuNs(pid);
        group.wakes += Wakeups(pid);
      }
    }
  }
  for (std::size_t g = 0; g < groups.front().size(); ++g) {
    std::vector<std::string> cpu;
    std::vector<std::string> wakes;
    for (const auto& door_groups : groups) {
      const Group& group = door_groups[g];
      const double node_minutes = static_cast<double>(group.pids.size()) * options.idle_seconds / 60.0;
      cpu.push_back(group.pids.empty() ? "-" : Fixed(group.cpu_ns / 1e3 / node_minutes, 1) + " us");
      wakes.push_back(group.pids.empty() ? "-" : Fixed(group.wakes / node_minutes, 2));
    }
    const std::string& name = groups.front()[g].name;
    Row("idle at the menu, " + name + ": CPU per node-minute", cpu, std::to_string(options.idle_seconds) + " s window");
    Row("idle at the menu, " + name + ": wake-ups per node-minute", wakes, "target <= 1");
  }
  watcher.ReadPast("", 100);
  Row("idle at the menu, bytes to the watcher's terminal per minute",
      {Fixed(static_cast<double>(watcher.output.size() - attached_bytes) * 60.0 / options.idle_seconds, 0)},
      "status page 3: the clock and time left");
}

// The bytes a caller's screen needs at least: every byte that is not part of
// an escape sequence, and one colour change (the shortest SGR for what
// changed) wherever a printed character's colours differ from the last one's.
std::size_t VisibleMinimum(const std::string& stream) {
  struct Pen {
    int fg = 7, bg = 0;
    bool bright = false, blink = false;
    bool operator==(const Pen&) const = default;
  };
  Pen pen;
  Pen printed;
  std::size_t bytes = 0;
  for (std::size_t i = 0; i < stream.size(); ++i) {
    if (stream[i] != '\x1b') {
      const auto byte = static_cast<unsigned char>(stream[i]);
      if (byte >= ' ' && !(pen == printed)) {
        std::string codes;
        const bool reset = (printed.bright && !pen.bright) || (printed.blink && !pen.blink);
        const auto add = [&codes](const std::string& code) { codes += (codes.empty() ? "" : ";") + code; };
        if (reset) add("0");
        if (pen.bright && (reset || !printed.bright)) add("1");
        if (pen.blink && (reset || !printed.blink)) add("5");
        if (pen.fg != printed.fg || (reset && pen.fg != 7)) add("3" + std::to_string(pen.fg));
        if (pen.bg != printed.bg || (reset && pen.bg != 0)) add("4" + std::to_string(pen.bg));
        bytes += 3 + codes.size();  // ESC [ ... m
        printed = pen;
      }
      ++bytes;
      continue;
    }
    std::size_t end = i + 1;
    if (end < stream.size() && stream[end] == '[') {
      ++end;
      while (end < stream.size() && !(stream[end] >= '@' && stream[end] <= '~')) ++end;
    }
    if (end < stream.size() && stream[end] == 'm') {
      std::istringstream codes(stream.substr(i + 2, end - i - 2));
      for (std::string code; std::getline(codes, code, ';');) {
        const int n = code.empty() ? 0 : std::atoi(code.c_str());
        if (n == 0) pen = Pen{};
        if (n == 1) pen.bright = true;
        if (n == 5) pen.blink = true;
        if (n >= 30 && n <= 37) pen.fg = n - 30;
        if (n >= 40 && n <= 47) pen.bg = n - 40;
      }
    }
    i = end;
  }
  return bytes;
}

// One scripted season (as the end-to-end test plays it) from the menu to the
// high-score question.
struct SeasonRun {
  double cpu_ms = 0, wall_ms = 0, peak_kb = 0;
  std::string stream;
};

std::optional<SeasonRun> PlaySeason(const Door& door, const std::string& port) {
  GameDir game(port);
  std::unique_ptr<Visit> visit = AtTheMenu(game, {door.binary});
  if (!visit) return std::nullopt;
  const long long cpu = CpuNs(visit->Pid());
  const std::size_t from = visit->Output().size();
  const Steady::time_point start = Steady::now();
  visit->Keys("1");
  SeasonPlayer player(*visit);
  for (int week = 1; week <= 4; ++week) {
    const bool buys = week == 1;
    if (!player.Answer("How much sugar do you want", buys ? "1\r" : "\r") ||
        !player.Answer("How much Fizzwell Mix do you want", buys ? "1\r" : "\r") ||
        !player.Answer("How many packages of 100 cups do you want", buys ? "1\r" : "\r") ||
        !player.Answer("How much will you charge a glass", "50\r")) {
      return std::nullopt;
    }
  }
  if (!visit->WaitFor("Would you like to see the High Scores Table")) return std::nullopt;
  SeasonRun run;
  run.wall_ms = Ms(Steady::now() - start);
  run.cpu_ms = (CpuNs(visit->Pid()) - cpu) / 1e6;
  run.peak_kb = static_cast<double>(testing::ProcField(visit->Pid(), "status", "VmHWM"));
  run.stream = visit->Output().substr(from);
  return run;
}

// The scripted season's events as the floor program plays them: a first
// reply that says it has started, the menu's key, week 1's three purchases
// and price, the ten glasses sold 200 ms apart, the eleven answers of weeks
// 2 to 4, and the last price, which saves the table before its reply.
std::string SeasonPlan() {
  std::string plan = "w";
  for (int i = 0; i < 5; ++i) plan += "kw";
  for (int i = 0; i < 10; ++i) plan += "pw";
  for (int i = 0; i < 11; ++i) plan += "kw";
  return plan + "ksw";
}

// One season of the floor program, its replies as large as the door's on
// average; CPU time and wall from its first reply to its last.
std::optional<SeasonRun> PlayFloor(std::size_t reply_bytes) {
  const testing::ScratchDir dir;
  const std::string plan = SeasonPlan();
  testing::ChildProcess floor(dir.path(), {SEASON_FLOOR_BINARY, plan, "200", std::to_string(reply_bytes)});
  long long replies = 0;
  const auto reply = [&] {
    ++replies;
    return floor.ReadUntil([&] { return std::count(floor.Output().begin(), floor.Output().end(), '\n') >= replies; },
                           std::chrono::seconds(15));
  };
  if (!reply()) return std::nullopt;
  const long long cpu = CpuNs(floor.Pid());
  const Steady::time_point start = Steady::now();
  for (const char step : plan.substr(1)) {
    if (step == 'k') floor.Send("k");
    if (step == 'w' && !reply()) return std::nullopt;
  }
  SeasonRun run;
  run.wall_ms = Ms(Steady::now() - start);
  run.cpu_ms = (CpuNs(floor.Pid()) - cpu) / 1e6;
  return floor.WaitForExit(std::chrono::seconds(5)) == 0 ? std::optional(run) : std::nullopt;
}

// The replies a season writes in the plan above.
std::size_t SeasonReplies() {
  const std::string plan = SeasonPlan();
  return static_cast<std::size_t>(std::count(plan.begin(), plan.end(), 'w') - 1);
}

// Scripted seasons, the buying in week 1 only and ten glasses sold: CPU time
// against wall time, on the caller's raw line and on the local stream; the
// bytes the caller got; the door's peak memory.
void Season(const Options& options) {
  for (const auto& [port, path] : {std::pair{kCallersPort, "caller's raw line"}, std::pair{kLocalPort, "local stream"}}) {
    const std::size_t doors = options.doors.size();
    std::vector<std::vector<double>> cpu_ms(doors), percent(doors), peak_kb(doors), sent(doors);
    std::vector<std::string> streams(doors);
    std::vector<double> floor_percent, floor_ms;
    std::string wall;
    // The doors (and the floor) take turns, season by season, so a change in
    // the machine's load touches all of them.
    for (int i = 0; i < kSeasons; ++i) {
      for (std::size_t d = 0; d < doors; ++d) {
        const std::optional<SeasonRun> run = PlaySeason(options.doors[d], port);
        if (!run) return Row(std::string("season on the ") + path, {options.doors[d].name + ": did not reach its end"});
        cpu_ms[d].push_back(run->cpu_ms);
        percent[d].push_back(100.0 * run->cpu_ms / run->wall_ms);
        peak_kb[d].push_back(run->peak_kb / 1024);
        sent[d].push_back(static_cast<double>(run->stream.size()));
        streams[d] = run->stream;
        wall = Fixed(run->wall_ms / 1000, 2) + " s";
      }
      if (port == kCallersPort) {
        const std::optional<SeasonRun> floor = PlayFloor(streams.front().size() / SeasonReplies());
        if (!floor) return Row("season floor", {"did not reach its end"});
        floor_percent.push_back(100.0 * floor->cpu_ms / floor->wall_ms);
        floor_ms.push_back(floor->cpu_ms);
      }
    }
    std::vector<std::string> cpu, share, bytes, peak;
    for (std::size_t d = 0; d < doors; ++d) {
      cpu.push_back(Shown(SpreadOf(cpu_ms[d]), 2, " ms"));
      share.push_back(Shown(SpreadOf(percent[d]), 3, " %"));
      peak.push_back(Shown(SpreadOf(peak_kb[d]), 2, " MB"));
      const double median = SpreadOf(sent[d]).median;
      bytes.push_back(Fixed(median, 0) + " (" + Fixed(median / static_cast<double>(VisibleMinimum(streams[d])), 2) +
                      "x minimum)");
    }
    const std::string runs = " (" + std::to_string(kSeasons) + " seasons)";
    Row(std::string("season on the ") + path + ": CPU time" + runs, cpu, "wall about " + wall);
    Row(std::string("season on the ") + path + ": CPU share of its wall", share, "target <= 0.1 %");
    if (port == kCallersPort) {
      Row("season floor: its keys, pauses, replies and save alone", {Shown(SpreadOf(floor_percent), 3, " %")},
          "CPU " + Shown(SpreadOf(floor_ms), 2, " ms") + ": what this machine charges for the events");
    }
    if (port == kCallersPort) {
      Row("season on the caller's raw line: bytes to the caller", bytes, "visible minimum: every printed byte");
      Row("peak resident memory of the door, after a season", peak, "target <= 4 MB");
    }
  }
}

// The title screen replaced by a 100 KB screen file, shown on each path; the
// calls that sent on the path's descriptor are counted from the key that
// asks for it to the end of the screen.
struct Counted {
  int writes = -1;
  std::size_t bytes = 0;
};

Counted OnStandardStreams(const Door& door, const std::string& port) {
  GameDir game(port);
  game.dir.Write("!FIZZ11a.ASC", LargeScreenFile(kScreenFileBytes, kMarker));
  TraceLog log;
  Window window;
  std::size_t bytes = 0;
  std::string file;
  {
    Visit visit(game, {"fizzwell.cfg"}, {}, kCallerScreen, Traced(door, log.path));
    if (!visit.WaitFor("[Y/N]")) return {};
    file = FileOf(Traced(visit.Pid()), 1);
    const std::size_t from = visit.Output().size();
    window.from = RealtimeSeconds();
    visit.Keys("Y\r");
    if (!visit.WaitUntil([&] { return visit.Output().find(kMarker) != std::string::npos; })) return {};
    visit.ReadUntilQuiet(std::chrono::milliseconds(500));  // the rest, up to the wait for a key
    window.to = RealtimeSeconds();
    bytes = visit.Output().size() - from;
    visit.Door().CloseInput();  // the caller goes; the door and its tracer end
    visit.Door().WaitForExit(std::chrono::seconds(30));
  }
  return {SendsTo(log.path, file, window), bytes};
}

// The caller on a socket the door inherits: a raw one, or one that speaks telnet.
Counted OnSocket(const Door& door, bool telnet) {
  GameDir game(kCallersPort);
  game.dir.Write("!FIZZ11a.ASC", LargeScreenFile(kScreenFileBytes, kMarker));
  int fds[2];
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) != 0) return {};
  const std::string file = FileOf(getpid(), fds[1]);
  TraceLog log;
  Window window;
  std::size_t bytes = 0;
  {
    std::vector<std::string> program = Traced(door, log.path);
    program.push_back("fizzwell.cfg");
    testing::ChildStreams streams;
    streams.inherited.push_back(fds[1]);
    testing::ChildProcess child(game.dir.path(), program,
                                {{"FOSSIL_COM1", (telnet ? "fd:" : "raw:fd:") + std::to_string(fds[1])}}, streams);
    close(fds[1]);
    testing::Caller caller(fds[0], telnet ? std::make_unique<testing::TelnetClient>("SyncTERM") : nullptr);
    if (caller.Telnet() != nullptr) caller.SendRaw(caller.Telnet()->Opening());
    if (!caller.WaitFor("[Y/N]", child)) return {};
    const std::size_t from = caller.Received().size();
    window.from = RealtimeSeconds();
    caller.Type(telnet ? std::string("Y\r\0", 3) : std::string("Y\r"));
    if (!caller.WaitFor(kMarker, child)) return {};
    caller.WaitForQuiet(child, std::chrono::milliseconds(500), std::chrono::seconds(10));
    window.to = RealtimeSeconds();
    bytes = caller.Received().size() - from;
    caller.Hangs();
    child.WaitForExit(std::chrono::seconds(30));
  }
  return {SendsTo(log.path, file, window), bytes};
}

Counted OnCursesConsole(const Door& door) {
  GameDir game;
  game.dir.Write("!FIZZ11a.ASC", LargeScreenFile(kScreenFileBytes, kMarker));
  TraceLog log;
  OnTerminal terminal(game, Traced(door, log.path));
  if (!terminal.ReadPast("ANSI", 500)) return {};
  const std::string file = FileOf(Traced(terminal.Pid()), 1);
  const std::size_t from = terminal.output.size();
  Window window;
  window.from = RealtimeSeconds();
  terminal.Keys("Y\r");
  if (!terminal.ReadPast(kMarker, 500)) return {};
  window.to = RealtimeSeconds();
  const std::size_t bytes = terminal.output.size() - from;
  terminal.End();
  return {SendsTo(log.path, file, window), bytes};
}

void ScreenFileWrites(const Options& options) {
  const std::vector<std::pair<std::string, std::function<Counted(const Door&)>>> paths = {
      {"caller's line, a pipe (standard streams)", [](const Door& d) { return OnStandardStreams(d, kCallersPort); }},
      {"caller's line, a raw socket", [](const Door& d) { return OnSocket(d, false); }},
      {"caller's line, a telnet socket", [](const Door& d) { return OnSocket(d, true); }},
      {"local stream (a pipe)", [](const Door& d) { return OnStandardStreams(d, kLocalPort); }},
      {"ncursesw console (a pty)", OnCursesConsole},
  };
  for (const auto& [path, measure] : paths) {
    std::vector<std::string> figures;
    for (const Door& door : options.doors) {
      const Counted counted = measure(door);
      figures.push_back(counted.writes < 0 ? "did not show"
                                           : std::to_string(counted.writes) + " (" + std::to_string(counted.bytes) + " bytes)");
    }
    Row("sends for a 100 KB screen file: " + path, figures, "target <= 1 per 4 KB (25)");
  }
}

// A whole process, as a BBS starts the door: forked, run in the game
// directory with keys on its input (kept open), timed to the first byte of
// its output and to its exit, which the parent reaps.
struct ProcessTimes {
  double first_byte_ms = -1, exit_ms = -1, cpu_ms = 0;
};

ProcessTimes TimeProcess(const GameDir& game, const std::vector<std::string>& argv_strings, const std::string& keys,
                         bool until_exit) {
  std::vector<std::string> strings = argv_strings;
  std::vector<char*> argv;
  for (std::string& s : strings) argv.push_back(s.data());
  argv.push_back(nullptr);
  const std::string dir = game.dir.path().string();
  int in[2], out[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return {};
  const Steady::time_point start = Steady::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    if (chdir(dir.c_str()) == 0) execve(argv[0], argv.data(), environ);
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  [[maybe_unused]] const ssize_t sent = write(in[1], keys.data(), keys.size());
  ProcessTimes times;
  char chunk[65536];
  for (;;) {
    const ssize_t got = read(out[0], chunk, sizeof chunk);
    if (got > 0 && times.first_byte_ms < 0) {
      times.first_byte_ms = Ms(Steady::now() - start);
      if (!until_exit) kill(pid, SIGKILL);
    }
    if (got <= 0 && !(got < 0 && errno == EINTR)) break;
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  times.exit_ms = Ms(Steady::now() - start);
  times.cpu_ms = (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                 (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
  close(in[1]);
  close(out[0]);
  return times;
}

// /bin/true and each door timed alike and in turn, run after run, so a
// change in the machine's load touches all of them.
void StartUp(const Options& options) {
  GameDir game(kCallersPort);
  std::vector<double> true_ms;
  std::vector<std::vector<double>> question(options.doors.size()), quick(options.doors.size()),
      quick_cpu(options.doors.size()), check(options.doors.size());
  for (int run = 0; run < options.runs; ++run) {
    true_ms.push_back(TimeProcess(game, {"/bin/true"}, "", true).exit_ms);
    for (std::size_t d = 0; d < options.doors.size(); ++d) {
      const std::string& binary = options.doors[d].binary;
      question[d].push_back(TimeProcess(game, {binary, "fizzwell.cfg"}, "", false).first_byte_ms);
      const ProcessTimes visit = TimeProcess(game, {binary, "fizzwell.cfg"}, "Y\r 4", true);
      quick[d].push_back(visit.exit_ms);
      quick_cpu[d].push_back(visit.cpu_ms);
      check[d].push_back(TimeProcess(game, {binary, "--check", "fizzwell.cfg"}, "", true).exit_ms);
    }
  }
  const Spread truth = SpreadOf(true_ms);
  const std::string runs = " (" + std::to_string(options.runs) + " runs)";
  Row("/bin/true: fork to reaped exit" + runs, std::vector<std::string>(options.doors.size(), Shown(truth, 2, " ms")),
      "the floor");
  const auto rows = [&](const std::string& what, const std::vector<std::vector<double>>& figures) {
    std::vector<std::string> shown, ratio;
    for (const auto& figure : figures) {
      const Spread spread = SpreadOf(figure);
      shown.push_back(Shown(spread, 2, " ms"));
      ratio.push_back(Fixed(spread.median / truth.median, 2) + "x");
    }
    Row(what + runs, shown, "");
    Row(what + ": against /bin/true", ratio, "target <= 2x");
  };
  rows("fork to the first byte of the ANSI question", question);
  rows("a whole quick visit (ANSI, title, quit): fork to reaped exit", quick);
  std::vector<std::string> cpu;
  for (const auto& figure : quick_cpu) cpu.push_back(Shown(SpreadOf(figure), 2, " ms"));
  Row("a whole quick visit: CPU time" + runs, cpu, "");
  rows("--check: fork to reaped exit", check);
}

// A 1 MB paste at the first purchase prompt, which refuses each key with a
// bell: the keys are written from a second thread while the bells are read.
// Answers the CPU time the paste took and the calls that sent on the line.
std::pair<double, int> PasteOnce(const Door& door, bool traced) {
  constexpr std::size_t kPaste = 1024 * 1024;
  GameDir game(kCallersPort);
  TraceLog log;
  std::pair<double, int> result{-1, -1};
  {
    std::unique_ptr<Visit> visit = AtTheMenu(game, traced ? Traced(door, log.path) : std::vector{door.binary});
    if (!visit) return result;
    visit->Keys("1");
    if (!visit->WaitFor("How much sugar")) return result;
    const long long cpu = CpuNs(visit->Pid());
    const std::string file = traced ? FileOf(Traced(visit->Pid()), 1) : "";
    Window window;
    window.from = RealtimeSeconds();
    std::thread typist([&] { visit->Keys(std::string(kPaste, 'x')); });
    std::size_t counted = visit->Output().size();
    std::size_t bells = 0;
    visit->WaitUntil([&] {
      const std::string& output = visit->Output();
      bells += static_cast<std::size_t>(std::count(output.begin() + static_cast<std::ptrdiff_t>(counted), output.end(), '\a'));
      counted = output.size();
      return bells >= kPaste;
    });
    typist.join();
    if (bells < kPaste) return result;
    result.first = (CpuNs(visit->Pid()) - cpu) / 1e6;
    window.to = RealtimeSeconds();
    visit->Door().CloseInput();
    visit->Door().WaitForExit(std::chrono::seconds(30));
    if (traced) result.second = SendsTo(log.path, file, window);
  }
  return result;
}

void Paste(const Options& options) {
  std::vector<std::string> cpu, writes;
  for (const Door& door : options.doors) {
    const double ms = PasteOnce(door, false).first;
    const int sends = PasteOnce(door, true).second;
    cpu.push_back(ms < 0 ? "did not finish" : Fixed(ms, 1) + " ms");
    writes.push_back(sends < 0 ? "did not finish" : std::to_string(sends));
  }
  Row("1 MB paste at a prompt: CPU time (a bell for every key)", cpu, "");
  Row("1 MB paste at a prompt: sends on the caller's line", writes, "under strace, a run of its own");
}

// The caller's Ctrl-C while the week's glasses are being sold (each after a
// 200 ms pause), timed from the key to the quick exit's line on their screen.
std::optional<double> HotKeyOnce(const Door& door, int visit_number) {
  GameDir game(kCallersPort);
  std::unique_ptr<Visit> visit = AtTheMenu(game, {door.binary});
  if (!visit) return std::nullopt;
  visit->Keys("1");
  SeasonPlayer player(*visit);
  if (!player.Answer("How much sugar do you want", "1\r") || !player.Answer("How much Fizzwell Mix do you want", "1\r") ||
      !player.Answer("How many packages of 100 cups do you want", "1\r")) {
    return std::nullopt;
  }
  const std::size_t before_sales = visit->Output().size();
  if (!player.Answer("How much will you charge a glass", "50\r") ||
      !visit->WaitUntil([&] { return visit->Output().find("Sales -> ", before_sales) != std::string::npos; })) {
    return std::nullopt;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(40 * visit_number));  // at different points of a pause
  const std::size_t before_key = visit->Output().size();
  const Steady::time_point pressed = Steady::now();
  visit->Keys("\x03");
  if (!visit->WaitUntil(
          [&] { return visit->Output().find("Quick Exit has been activated", before_key) != std::string::npos; })) {
    return std::nullopt;
  }
  return Ms(Steady::now() - pressed);
}

void HotKeyLatency(const Options& options) {
  std::vector<std::string> figures;
  for (const Door& door : options.doors) {
    std::vector<double> latencies;
    for (int visit_number = 0; visit_number < 5; ++visit_number) {
      const std::optional<double> latency = HotKeyOnce(door, visit_number);
      if (!latency) return Row("hot-key latency", {"no quick exit"});
      latencies.push_back(*latency);
    }
    figures.push_back(Shown(SpreadOf(latencies), 1, " ms"));
  }
  Row("hot-key latency during a week's sales: Ctrl-C (5 visits)", figures, "target 250 ms");
}

// 500 doors with their pipes need more descriptors than the usual soft limit.
void RaiseDescriptorLimit() {
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);
}

std::optional<Options> ParseOptions(int argc, char** argv) {
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool has_value = i + 1 < argc;
    if (arg == "--before" && has_value) {
      // Absolute, as each door runs in a game directory of its own.
      options.doors.push_back({"before", std::filesystem::absolute(argv[++i]).string()});
    } else if (arg == "--runs" && has_value) {
      options.runs = std::max(1, std::atoi(argv[++i]));
    } else if (arg == "--only" && has_value) {
      std::istringstream names(argv[++i]);
      for (std::string name; std::getline(names, name, ',');) options.only.insert(name);
    } else if (!arg.empty() && arg[0] != '-') {
      options.idle_seconds = std::atoi(arg.c_str());
    } else {
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace
}  // namespace fizz::bench

int main(int argc, char** argv) {
  using namespace fizz::bench;
  const std::optional<Options> options = ParseOptions(argc, argv);
  if (!options) {
    std::fprintf(stderr, "usage: %s [--before BINARY] [--runs N] [--only SECTION,...] [IDLE_SECONDS]\n", argv[0]);
    return 2;
  }
  RaiseDescriptorLimit();
  signal(SIGPIPE, SIG_IGN);
  Machine(*options);
  if (options->Runs("idle")) Idle(*options, 500);
  if (options->Runs("season")) Season(*options);
  if (options->Runs("screen")) ScreenFileWrites(*options);
  if (options->Runs("startup")) StartUp(*options);
  if (options->Runs("paste")) Paste(*options);
  if (options->Runs("hotkey")) HotKeyLatency(*options);
  return 0;
}
