#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace fizz {

// What a node's watch socket is called in the directory of the node's
// configuration file: "fizzwell-node1.sock" for node "1" (and "01": leading
// zeros of a number go). Nothing for a node that is empty or holds anything
// but letters and digits, so the name can never leave the directory.
std::optional<std::string> WatchSocketName(std::string_view node);
// The node a socket name is of, for the listing of a directory.
std::optional<std::string> NodeOfWatchSocket(std::string_view file_name);

// The lines of the watch socket, in both directions. From the watcher:
//   watch TERM UTF8 COLUMNSxROWS   attach the terminal passed with it
//   size COLUMNSxROWS              the watcher's window has a new size
//   who                            say who is on and go
// From the door:
//   ok | refused TEXT | end TEXT | visit NODE<tab>CALLER<tab>MINUTES<tab>SINCE
struct WatchRequest {
  enum class Kind { Watch, Size, Who, Bad };
  Kind kind = Kind::Bad;
  std::string terminal_type;
  bool utf8 = false;
  int columns = 0;
  int rows = 0;
};

constexpr std::size_t kMaxWatchLine = 200;
constexpr int kMaxWatchWindow = 1000;  // columns or rows

WatchRequest ParseWatchRequest(std::string_view line);
std::string WatchLine(std::string_view terminal_type, bool utf8, int columns, int rows);
std::string SizeLine(int columns, int rows);

// Cuts a byte stream into lines of at most kMaxWatchLine bytes; a longer one
// spoils the stream for good (its sender is not speaking this protocol).
class WatchLineReader {
 public:
  void Feed(std::string_view bytes);
  std::optional<std::string> Next();
  bool Spoilt() const { return spoilt_; }

 private:
  std::string buffer_;
  bool spoilt_ = false;
};

// What a door's line may put on the watcher's terminal: its text without
// control characters (those of ASCII, DEL, and UTF-8's C1 controls), so
// that no escape sequence from the socket reaches the terminal.
std::string ShownText(std::string_view text);

// A visit as `--who` lists it.
struct VisitSummary {
  std::string node;
  std::string caller;  // UTF-8, without control characters
  int minutes_left = 0;
  std::string since;
};
std::string VisitLine(const VisitSummary& visit);
// The fields come back as ShownText.
std::optional<VisitSummary> ParseVisitLine(std::string_view line);

}  // namespace fizz
