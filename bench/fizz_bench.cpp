// The door's figures, measured side by side in one run of an optimised build
// and printed as a table with the machine they were measured on. Nothing
// here passes or fails: a slow machine only shows slower figures.
//   fizz_bench [IDLE_SECONDS]
//
// Every door runs in a scratch game directory as a BBS runs it. CPU time is
// the kernel's count for the door's process (/proc/PID/schedstat), wake-ups
// are the times it blocked and was woken again (its voluntary context
// switches), write
// calls are its write system calls (/proc/PID/io, syscw).
#include <pty.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "e2e/child_process.h"
#include "e2e/visit.h"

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

long long WriteCalls(int pid) { return testing::ProcField(pid, "io", "syscw"); }

double Ms(Steady::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// One row of the table: what was measured, the figure, and what to hold it against.
void Row(const std::string& what, const std::string& figure, const std::string& against = "") {
  std::printf("| %-66s | %-24s | %-30s |\n", what.c_str(), figure.c_str(), against.c_str());
  std::fflush(stdout);
}

std::string Fixed(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

void Machine() {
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
  std::printf("Machine: %s, %u cores, Linux %s\n\n", model.c_str(), std::thread::hardware_concurrency(),
              name.release);
  std::printf("| %-66s | %-24s | %-30s |\n", "Figure", "Measured", "Against");
  std::printf("|%s|%s|%s|\n", std::string(68, '-').c_str(), std::string(26, '-').c_str(),
              std::string(32, '-').c_str());
}

// A caller's visit on the door's standard streams, driven to the main menu.
std::unique_ptr<Visit> CallerAtTheMenu(const GameDir& game) {
  auto visit = std::make_unique<Visit>(game, std::vector<std::string>{"fizzwell.cfg"},
                                       std::map<std::string, std::string>{}, kCallerScreen);
  if (!visit->WaitFor("[Y/N]")) return nullptr;
  visit->Keys("Y\r");
  if (!visit->WaitFor("] to continue..")) return nullptr;
  visit->Keys(" ");
  if (!visit->WaitFor("Your choice:")) return nullptr;
  return visit;
}

// DOOR.SYS's port for a caller on COM1, the standard streams.
const std::string kCallersPort = "COM1:";

// The door with its standard streams on a terminal (a pty of 80x25): the
// sysop's ncursesw console of a local visit.
class OnTerminal {
 public:
  explicit OnTerminal(const GameDir& game, const std::vector<std::string>& arguments = {"fizzwell.cfg"}) {
    std::vector<std::string> argv = {FIZZWELL_BINARY};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    winsize size{};
    size.ws_row = 25;
    size.ws_col = 80;
    const std::string dir = game.dir.path().string();
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      setenv("TERM", "xterm-256color", 1);
      std::vector<char*> pointers;
      for (std::string& word : argv) pointers.push_back(word.data());
      pointers.push_back(nullptr);
      if (chdir(dir.c_str()) == 0) execv(FIZZWELL_BINARY, pointers.data());
      _exit(127);
    }
  }
  ~OnTerminal() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    close(master_);
  }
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

  std::string output;
  Steady::time_point seen_at{};  // when ReadPast last saw its text

 private:
  int pid_ = -1;
  int master_ = -1;
};

// Nodes idle at the menu in the same window: one caller, many callers, and a
// local visit on the sysop's ncursesw console.
void Idle(int seconds, int many) {
  GameDir game(kCallersPort);
  std::vector<std::unique_ptr<Visit>> callers;
  for (int i = 0; i < 1 + many; ++i) {
    callers.push_back(CallerAtTheMenu(game));
    if (!callers.back()) return Row("idle nodes", "could not reach the menu");
  }
  GameDir local_game;
  OnTerminal local(local_game);
  if (!local.ReadPast("[Y/N]", 300)) return Row("idle local node", "no ANSI question");
  local.Keys("Y\r");
  if (!local.ReadPast("to continue", 300)) return Row("idle local node", "no title");
  local.Keys(" ");
  if (!local.ReadPast("choice", 300)) return Row("idle local node", "no menu");

  // A caller at the menu whose visit the sysop watches from a terminal.
  GameDir watched_game(kCallersPort);
  std::unique_ptr<Visit> watched = CallerAtTheMenu(watched_game);
  if (!watched) return Row("watched node", "could not reach the menu");
  const Steady::time_point attach_started = Steady::now();
  OnTerminal watcher(watched_game, {"--watch", "fizzwell.cfg"});
  if (!watcher.ReadPast("Return to BBS", 300)) return Row("watched node", "the watcher saw no status bar");
  Row("fizzwell --watch: start to the whole screen on its terminal", Fixed(Ms(watcher.seen_at - attach_started), 1) + " ms",
      std::to_string(watcher.output.size()) + " bytes");
  // Page 3 shows the clock and the time left, which change each minute.
  watcher.Keys("\x1bOR");
  if (!watcher.ReadPast("Program started on:", 300)) return Row("watched node", "F3 showed no page 3");
  const std::size_t attached_bytes = watcher.output.size();

  struct Group {
    std::string name;
    std::vector<int> pids;
    long long cpu_ns = 0;
    long long wakes = 0;
  };
  std::vector<Group> groups = {{"1 caller", {callers[0]->Pid()}}, {std::to_string(many) + " callers", {}},
                               {"1 local node (ncursesw)", {local.Pid()}},
                               {"1 caller with a watcher", {watched->Pid()}},
                               {"that watcher (fizzwell --watch)", {watcher.Pid()}}};
  for (std::size_t i = 1; i < callers.size(); ++i) groups[1].pids.push_back(callers[i]->Pid());
  for (Group& group : groups) {
    for (const int pid : group.pids) {
      group.cpu_ns -= CpuNs(pid);
      group.wakes -= Wakeups(pid);
    }
  }
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  for (Group& group : groups) {
    for (const int pid : group.pids) {
      group.cpu_ns += CpuNs(pid);
      group.wakes += Wakeups(pid);
    }
    const double node_minutes = static_cast<double>(group.pids.size()) * seconds / 60.0;
    Row("idle at the menu, " + group.name + ": CPU per node-minute", Fixed(group.cpu_ns / 1e3 / node_minutes, 1) + " us",
        std::to_string(seconds) + " s window");
    Row("idle at the menu, " + group.name + ": wake-ups per node-minute", Fixed(group.wakes / node_minutes, 2),
        "target <= 1");
  }
  watcher.ReadPast("", 100);
  Row("idle at the menu, bytes to the watcher's terminal per minute",
      Fixed(static_cast<double>(watcher.output.size() - attached_bytes) * 60.0 / seconds, 0),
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

// A whole scripted season (as the end-to-end test plays it): its CPU time
// against its wall time, the bytes the caller got, the door's peak memory.
void Season() {
  GameDir game(kCallersPort);
  std::unique_ptr<Visit> visit = CallerAtTheMenu(game);
  if (!visit) return Row("season", "could not reach the menu");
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
      return Row("season", "did not reach its end");
    }
  }
  if (!visit->WaitFor("Would you like to see the High Scores Table")) return Row("season", "did not reach its end");
  const Steady::duration wall = Steady::now() - start;
  const double cpu_ms = (CpuNs(visit->Pid()) - cpu) / 1e6;
  const std::string stream = visit->Output().substr(from);
  Row("season: CPU time", Fixed(cpu_ms, 1) + " ms", "wall " + Fixed(Ms(wall) / 1000, 2) + " s");
  Row("season: bytes to the caller", std::to_string(stream.size()),
      "visible minimum " + std::to_string(VisibleMinimum(stream)) + " (" +
          Fixed(static_cast<double>(stream.size()) / static_cast<double>(VisibleMinimum(stream)), 2) + "x)");
  Row("peak resident memory of the door", std::to_string(testing::ProcField(visit->Pid(), "status", "VmHWM")) + " KB",
      "after a season");
}

// The title screen replaced by a 100 KB screen file, shown on each path.
void ScreenFileWrites() {
  const std::string screen = LargeScreenFile(kScreenFileBytes, kMarker);
  const auto on_streams = [&](const std::string& port, const std::string& path) {
    GameDir game(port);
    game.dir.Write("!FIZZ11a.ASC", screen);
    Visit visit(game, {"fizzwell.cfg"}, {}, kCallerScreen);
    if (!visit.WaitFor("[Y/N]")) return Row(path, "no ANSI question");
    const long long writes = WriteCalls(visit.Pid());
    const std::size_t from = visit.Output().size();
    visit.Keys("Y\r");
    if (!visit.WaitUntil([&] { return visit.Output().find(kMarker) != std::string::npos; })) {
      return Row(path, "the screen file did not come");
    }
    visit.ReadUntilQuiet(std::chrono::milliseconds(500));  // the rest, up to the wait for a key
    Row("write calls for a 100 KB screen file: " + path, std::to_string(WriteCalls(visit.Pid()) - writes),
        std::to_string(visit.Output().size() - from) + " bytes; target <= 25");
  };
  on_streams("COM1:", "caller's line");
  on_streams("COM0:", "local stream");

  GameDir game;
  game.dir.Write("!FIZZ11a.ASC", screen);
  OnTerminal terminal(game);
  if (!terminal.ReadPast("ANSI", 500)) return Row("ncursesw console", "no ANSI question");
  const long long writes = WriteCalls(terminal.Pid());
  const std::size_t from = terminal.output.size();
  terminal.Keys("Y\r");
  if (!terminal.ReadPast(kMarker, 500)) return Row("ncursesw console", "the screen file did not come");
  Row("write calls for a 100 KB screen file: ncursesw console", std::to_string(WriteCalls(terminal.Pid()) - writes),
      std::to_string(terminal.output.size() - from) + " bytes to the terminal");
}

// The median of 21 timed runs.
double MedianMs(const std::function<double()>& run) {
  std::vector<double> times;
  for (int i = 0; i < 21; ++i) times.push_back(run());
  std::sort(times.begin(), times.end());
  return times[times.size() / 2];
}

// A program started as the BBS starts the door, timed to the end of its
// output (the door's quick visit: the ANSI answer, a key at the title, quit).
double MsToEndOfOutput(const GameDir& game, const std::vector<std::string>& program, const std::string& keys) {
  const Steady::time_point start = Steady::now();
  testing::ChildProcess child(game.dir.path(), program);
  child.Send(keys);
  child.ReadUntil([] { return false; }, std::chrono::seconds(10));
  return Ms(Steady::now() - start);
}

void StartUp() {
  GameDir game(kCallersPort);
  const double question = MedianMs([&] {
    const Steady::time_point start = Steady::now();
    Visit visit(game, {"fizzwell.cfg"}, {}, kCallerScreen);
    visit.WaitFor("[Y/N]");
    return Ms(Steady::now() - start);
  });
  const double quick = MedianMs([&] { return MsToEndOfOutput(game, {FIZZWELL_BINARY, "fizzwell.cfg"}, "Y\r 4"); });
  const double true_ms = MedianMs([&] { return MsToEndOfOutput(game, {"/bin/true"}, ""); });
  Row("start to the ANSI question (median of 21)", Fixed(question, 2) + " ms", "/bin/true " + Fixed(true_ms, 2) + " ms");
  Row("a whole quick visit: ANSI, title, quit (median of 21)", Fixed(quick, 2) + " ms",
      "/bin/true " + Fixed(true_ms, 2) + " ms");
}

// A 1 MB paste at the first purchase prompt, which refuses each key with a
// bell: the keys are written from a second thread while the bells are read.
void Paste() {
  constexpr std::size_t kPaste = 1024 * 1024;
  GameDir game(kCallersPort);
  std::unique_ptr<Visit> visit = CallerAtTheMenu(game);
  if (!visit) return Row("paste", "could not reach the menu");
  visit->Keys("1");
  if (!visit->WaitFor("How much sugar")) return Row("paste", "no purchase prompt");
  const std::size_t from = visit->Output().size();
  const long long cpu = CpuNs(visit->Pid());
  const long long writes = WriteCalls(visit->Pid());
  std::thread typist([&] { visit->Keys(std::string(kPaste, 'x')); });
  std::size_t counted = from;
  std::size_t bells = 0;
  visit->WaitUntil([&] {
    const std::string& output = visit->Output();
    bells += static_cast<std::size_t>(std::count(output.begin() + static_cast<std::ptrdiff_t>(counted), output.end(), '\a'));
    counted = output.size();
    return bells >= kPaste;
  });
  typist.join();
  Row("1 MB paste at a prompt: CPU time", Fixed((CpuNs(visit->Pid()) - cpu) / 1e6, 1) + " ms",
      std::to_string(bells) + " bells for " + std::to_string(kPaste) + " keys");
  Row("1 MB paste at a prompt: write calls", std::to_string(WriteCalls(visit->Pid()) - writes), "");
}

// The caller's Ctrl-C while the week's glasses are being sold (each after a
// 200 ms pause), timed from the key to the quick exit's line on their screen.
void HotKeyLatency() {
  std::vector<double> latencies;
  for (int visit_number = 0; visit_number < 5; ++visit_number) {
    GameDir game(kCallersPort);
    std::unique_ptr<Visit> visit = CallerAtTheMenu(game);
    if (!visit) return Row("hot-key latency", "could not reach the menu");
    visit->Keys("1");
    SeasonPlayer player(*visit);
    if (!player.Answer("How much sugar do you want", "1\r") || !player.Answer("How much Fizzwell Mix do you want", "1\r") ||
        !player.Answer("How many packages of 100 cups do you want", "1\r")) {
      return Row("hot-key latency", "no purchase prompts");
    }
    const std::size_t before_sales = visit->Output().size();
    if (!player.Answer("How much will you charge a glass", "50\r") ||
        !visit->WaitUntil([&] { return visit->Output().find("Sales -> ", before_sales) != std::string::npos; })) {
      return Row("hot-key latency", "no sales");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(40 * visit_number));  // at different points of a pause
    const std::size_t before_key = visit->Output().size();
    const Steady::time_point pressed = Steady::now();
    visit->Keys("\x03");
    if (!visit->WaitUntil([&] {
          return visit->Output().find("Quick Exit has been activated", before_key) != std::string::npos;
        })) {
      return Row("hot-key latency", "no quick exit");
    }
    latencies.push_back(Ms(Steady::now() - pressed));
  }
  std::sort(latencies.begin(), latencies.end());
  Row("hot-key latency during a week's sales: Ctrl-C (median of 5)", Fixed(latencies[2], 1) + " ms",
      "longest " + Fixed(latencies.back(), 1) + " ms; target 250 ms");
}

// 500 doors with their pipes need more descriptors than the usual soft limit.
void RaiseDescriptorLimit() {
  rlimit files{};
  getrlimit(RLIMIT_NOFILE, &files);
  files.rlim_cur = files.rlim_max;
  setrlimit(RLIMIT_NOFILE, &files);
}

}  // namespace
}  // namespace fizz::bench

int main(int argc, char** argv) {
  using namespace fizz::bench;
  const int idle_seconds = argc > 1 ? std::atoi(argv[1]) : 60;
  RaiseDescriptorLimit();
  signal(SIGPIPE, SIG_IGN);
  Machine();
  Idle(idle_seconds, 500);
  Season();
  ScreenFileWrites();
  StartUp();
  Paste();
  HotKeyLatency();
  return 0;
}
