#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>

#include "door/door_state.h"
#include "door/program_end.h"
#include "platform/platform.h"

namespace fizz {

// The door kit: the door state and every operation on it, running on a
// platform. Text arguments are CP437 byte strings of at most 255 characters.
// The kit knows nothing of the game built on it: the game reaches it through
// the user exit slot, the hot-key procedures and the numbering of its source
// files handed to RunVisit.
// Colour arguments come background first, as the game passes them.
class Door {
 public:
  explicit Door(Platform& platform);

  DoorState state;
  Platform& platform;

  // What the run time recorded about the end of the program, read by the
  // game's exit procedure.
  std::int16_t ExitCode = 0;
  std::optional<FaultAddress> ErrorAddr;
  std::string ExitDetail;  // the end's detail line for the record, if any
  // Set while the exit steps run: the watch ends nothing more and a line that
  // has failed is written off, so the farewell or the reason's message still
  // reaches the local screen and the steps are never held up.
  bool Ending = false;

  // Start-up (door/door.cpp) and text helpers (door/text.cpp).
  void DoorInit();
  void ReadEnvSettings();
  void DoorDefaults();
  static std::string UpperStr(std::string_view text);
  static std::string IntToStr(std::int16_t value);
  static std::string LongToStr(std::int32_t value);
  // Writes bytes to DOS standard output (the local output stream) as they are.
  void DosWrite(std::string_view bytes);

  // Names, files and directories shared by the drop-file readers, the status
  // line and start-up (door/names.cpp).
  bool FileExists(std::string_view name);  // wildcards allowed
  static std::string ProperCase(std::string_view s);
  std::string CheckDir(std::string_view path);  // ends the visit (reason 6) when it cannot be entered
  [[noreturn]] void DirError(std::string_view path);
  // The detail of that end: the directory, as the record's last line.
  static std::string DirErrorDetail(std::string_view path) {
    return "The directory \"" + std::string(path) + "\" cannot be entered";
  }

  // FOSSIL serial layer: the caller's COM port (door/com_port.cpp).
  bool FossilPresent();
  void FossilInit(std::uint8_t port);
  void ComSendChar(std::uint8_t byte);
  // The bytes in blocks, paced as ComSendChar paces one.
  void ComSendBytes(std::string_view bytes);
  std::uint8_t ComReadChar(std::uint8_t port);
  bool ComCharReady(std::uint8_t port);
  bool ComCarrier();
  std::uint8_t ComStatus();
  bool ComRoomToSend();
  void ComSetDtr(std::uint8_t on);
  void ComFlowControl();
  void DoorHangUp();
  // Waits, in short steps, until the driver has room to send; false when the
  // carrier went or 30 s of this stall passed first, and at once while the
  // exit steps run.
  bool WaitForRoomToSend();

  // Output, colour and ANSI (door/output.cpp).
  void DoorWriteLn(std::uint8_t background, std::uint8_t foreground, std::uint8_t blink,
                   std::string_view text);
  void DoorWrite(std::uint8_t background, std::uint8_t foreground, std::uint8_t blink,
                 std::string_view text);
  void DoorWriteMode(std::string_view text, std::string_view mode, std::uint8_t background,
                     std::uint8_t foreground, std::uint8_t blink);
  void DoorColor(std::uint8_t background, std::uint8_t foreground, std::uint8_t blink);
  void DoorClrScr();
  void DoorGotoXY(int row, int column);
  // Erases from the cursor to the end of its row; a caller without ANSI has
  // no screen to erase, so nothing is sent.
  void DoorClrEol();
  void DoorNewLine();
  void DoorBackspace(char ch);
  void LocalWriteLn(std::uint8_t background, std::uint8_t foreground, std::uint8_t blink,
                    std::string_view text);
  void LocalWrite(std::uint8_t background, std::uint8_t foreground, std::uint8_t blink,
                  std::string_view text);
  void DoorWriteAnsiLine(std::uint8_t line_end, std::uint8_t background, std::uint8_t foreground,
                         std::uint8_t blink, std::string_view text);
  void ProtectStatusLines();

  // Keyboard and line input with hot keys (door/input.cpp).
  char DoorGetKey();
  std::string DoorInput(std::string_view echo, int upper_case, int max_length);
  bool IsUserHotKey(char ch) const;
  char DoorReadKey();
  void SelectStatusPage(int page);
  // A pause that keeps watching the line: the timers, the carrier and the
  // hot keys act during it as at a prompt; other keys wait for the next prompt.
  void DoorDelay(int delay_ms);
  // The key waiting on either side, after function keys and hot keys have
  // acted on it; nothing when it was used up there.
  std::optional<char> ReadWaitingKey();

  // Time, inactivity and carrier watch (door/timers.cpp).
  void CheckTimers();
  void MinuteTick();
  // A pause that watches nothing (the exit steps, the last bell, DTR held
  // low): what was written so far reaches the caller and the local screen
  // first.
  void Pause(int delay_ms);
  std::string TimeStr();
  std::string DateStr();

  // Status line (door/status_line.cpp).
  void DoorStatusLine();
  void DefaultStatusPages();

  // Text file display (door/show_file.cpp).
  void DoorShowFile(std::string_view name);

  // Local text screen (door/local_screen.cpp). Cell addresses are byte offsets into
  // the screen memory.
  void DetectVideo();
  void DetectDesqview();
  std::uint16_t ScreenAddr(int row, int column) const;
  void ScreenWrite(int column, int row, std::uint8_t attr, std::string_view text);
  void ScreenWriteChars(int column, int row, std::string_view text);
  void ScreenCopyFrom(std::uint16_t cell, std::uint8_t* buffer, int count);
  void ScreenCopyTo(const std::uint8_t* buffer, std::uint16_t cell, int count);

  // Lets the sysop watch the local screen from another terminal, by a socket
  // beside the node's configuration file, unless FIZZWELL_WATCH is OFF
  // (GROUP: the directory's group may watch too) (door/watch.cpp).
  void WatchLocalScreen(std::string_view config_name);

  // Screen and window manager (door/windows.cpp).
  static std::string RepeatChar(std::uint8_t count, char ch);
  static std::uint8_t MakeAttr(std::uint8_t fg, std::uint8_t bg);
  void MoveRegion(int x1, int y1, int x2, int y2, int nx, int ny);
  void ScrollRegion(int x1, int y1, int x2, int y2);
  void FillRegion(int x1, int y1, int x2, int y2, std::uint8_t fg, std::uint8_t bg);
  void DrawFrame(int x1, int y1, int x2, int y2, std::uint8_t fg, std::uint8_t bg);
  void DrawWindow(int x1, int y1, int x2, int y2, std::uint8_t fg, std::uint8_t bg);

  // The kit's exit handler: calls the user exit slot (door/door.cpp).
  void DoorExit();

  // How many keys wait from the pauses for the next DoorGetKey.
  std::size_t KeysTypedAhead() const { return TypedAhead.size(); }

 private:
  // A key read while the program was not waiting for one (during a pause),
  // kept for the next DoorGetKey after the hot keys had their look at it.
  struct TypedKey {
    char key = 0;
    bool local = false;
  };
  std::deque<TypedKey> TypedAhead;
  // The caller's last key was a CR: an LF or NUL right behind it is the rest
  // of the same Enter (CR LF and CR NUL terminals).
  bool AfterCallerCr = false;
  // When the driver last had no room to send and has had none since: every
  // wait for room on one stall counts from here, so the stall gets one bound.
  std::optional<std::int64_t> NoRoomSinceMs;
};

// The separator a path uses: a backslash for a DOS path (backslashes and no
// slash), else a slash.
char PathSeparatorOf(std::string_view path);

// A directory checked as CheckDir checks it, ending nothing: entered, dir is
// the directory with one trailing separator; not entered, the directory as it
// would be named in the message.
struct DirCheck {
  enum class Outcome { Entered, NoCurrentDirectory, CannotEnter };
  std::string dir;
  Outcome outcome = Outcome::Entered;
};
DirCheck CheckDirectory(std::string_view path);

// Cuts a text to the 255 characters a text can hold.
std::string CutText(std::string text, std::size_t max = kMaxText);

// The text without its control characters (0 to 31 and 127), so text from
// outside the door, written to a screen or a file, cannot move the cursor,
// clear a screen or change colours there. The PC's characters 128 to 255 stay.
std::string PrintableText(std::string_view text);

}  // namespace fizz
