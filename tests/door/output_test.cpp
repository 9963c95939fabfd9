/*
 * Checks what the door sends to the caller and what it shows on the local screen, which often
 * differ: colours, cursor moves, clearing, bells, hidden text and line ends above the status line.
 * Most tests write through the door's calls and compare the bytes that reached the fake port with
 * the text that reached the local view. The door remembers its current colours and sends a
 * sequence only when a write changes them, so what is sent depends on the writes before it. The
 * last two tests put a slow driver in front of the fake one to check the waiting between bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "support/door_fixture.h"

namespace fizz {
namespace {

using testing::DoorFixture;
using testing::FakeFossil;

std::string Esc(const std::string& rest) { return "\x1B" + rest; }

class OutputTest : public ::testing::Test, protected DoorFixture {
 protected:
  // A caller on COM1 with an ANSI terminal.
  void RemoteAnsi() {
    // Port 0 stands for COM1 and has to be marked initialised as well as leaving local mode. Tests
    // that want plain text set AnsiMode to 0 after this call, since it turns ANSI on.
    door.state.LocalMode = false;
    door.state.AnsiMode = 1;
    fake.fossil.ports[0].initialised = true;
  }
  // The clock's minute is already counted, so no timer check redraws or warns.
  void QuietTimers() { door.state.LastMinute = 10 * 60; }
  std::string& Sent() { return fake.fossil.ports[0].sent; }
  std::string& Local() { return fake.view->output; }
  // Drops what both sides have received, so that the next check sees only the bytes of the call
  // under test. The door's remembered colours stay.
  void Forget() {
    Sent().clear();
    Local().clear();
  }
};

struct ColourCase {
  std::uint8_t background;
  std::uint8_t foreground;
  std::uint8_t blink;
  const char* sequence;  // after ESC
};

TEST_F(OutputTest, DoorColorBuildsTheAnsiSequenceForBothSidesAndKeepsTheCurrentColours) {
  // PC colours and ANSI colours number red and blue the other way round, so background 1 becomes
  // 44 and 4 becomes 41. A foreground of 8 or more is bold plus its low three bits: 14 is 8 + 6,
  // hence "1;33". Only a blink value of 1 adds the 5; the case with 2 does not blink.
  const ColourCase cases[] = {
      {0, 15, 0, "[0;1;37;40m"}, {0, 7, 0, "[0;0;37;40m"},
      {1, 14, 0, "[0;1;33;44m"}, {0, 13, 1, "[1;5;35;40m"},
      {0, 5, 1, "[0;5;35;40m"},  {4, 2, 0, "[0;0;32;41m"},
      {6, 3, 2, "[0;0;36;43m"},  {0, 0, 0, "[0;0;30;40m"},
      {9, 15, 0, "[0;1;37;44m"},  // background folds to 1
  };
  RemoteAnsi();
  for (const ColourCase& c : cases) {
    SCOPED_TRACE(c.sequence);
    Forget();
    door.DoorColor(c.background, c.foreground, c.blink);
    EXPECT_EQ(Sent(), Esc(c.sequence));
    EXPECT_EQ(Local(), Esc(c.sequence));
    // The call sends a sequence but leaves the remembered colours at their start, white on black.
    EXPECT_EQ(door.state.CurBackground, 0);
    EXPECT_EQ(door.state.CurForeground, 15);
    EXPECT_EQ(door.state.CurBlink, 0);
  }
}

TEST_F(OutputTest, PlainTextModeSendsNoColourOrCursorSequence) {
  RemoteAnsi();
  // Set after the helper, which has just turned ANSI on.
  door.state.AnsiMode = 0;
  door.DoorColor(1, 14, 1);
  door.DoorGotoXY(5, 5);
  door.DoorWrite(1, 14, 0, "hi");
  EXPECT_EQ(Sent(), "hi");
  EXPECT_EQ(Local(), "hi");
}

TEST_F(OutputTest, ColourSequenceGoesOutOnlyWhenTheColoursChange) {
  RemoteAnsi();
  // Needs no sequence, because these already are the remembered colours. "one" then changes them
  // and "two" finds them unchanged.
  door.DoorWriteLn(0, 15, 0, "white");  // the colours the kit starts with
  door.DoorWriteLn(0, 14, 0, "one");
  door.DoorWriteLn(0, 14, 0, "two");
  EXPECT_EQ(Sent(), "white\r\n" + Esc("[0;1;33;40m") + "one\r\ntwo\r\n");
  EXPECT_EQ(door.state.CurForeground, 14);
}

TEST_F(OutputTest, DirectDoorColorLeavesTheNextWriteInTheOldColoursWithoutASequence) {
  RemoteAnsi();
  // The sequence goes out, but yellow on blue is not remembered. The write that follows compares
  // its white on black with the remembered white on black, sees no change and sends only its text.
  // Use a write, not this call, to change colours for what comes next.
  door.DoorColor(1, 14, 0);
  door.DoorWrite(0, 15, 0, "x");
  EXPECT_EQ(Sent(), Esc("[0;1;33;44m") + "x");
}

TEST_F(OutputTest, AppendedLineEndIsCutAtTheTextLimit) {
  // Text and line end together hold at most 255 characters. With 254 there is room for the CR but
  // not the LF, and from 255 on the line end is lost altogether.
  const struct {
    std::size_t length;
    std::string shown;
  } cases[] = {
      {253, std::string(253, 'x') + "\r\n"},
      {254, std::string(254, 'x') + "\r"},
      {255, std::string(255, 'x')},
      {300, std::string(255, 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    Forget();
    door.DoorWriteLn(0, 15, 0, std::string(c.length, 'x'));
    EXPECT_EQ(Local(), c.shown);
  }
}

TEST_F(OutputTest, BellReachesTheCallerButIsHeardLocallyOnlyInLocalMode) {
  // The fixture starts in local mode, where the bell belongs in the local output.
  door.DoorWrite(0, 15, 0, "a\ab");
  EXPECT_EQ(Local(), "a\ab");

  RemoteAnsi();
  Forget();
  // Bells at the start, in a row and at the end, so that removing them locally is checked in each
  // position.
  door.DoorWrite(0, 15, 0, "\aa\a\ab\a");
  EXPECT_EQ(Sent(), "\aa\a\ab\a");
  EXPECT_EQ(Local(), "ab");
}

TEST_F(OutputTest, DoorGotoXYMovesOnlyWithinItsBoundsAndInTheCurrentColours) {
  // Row 0 and column 0 are let through as they are; only values below 0, rows above 25 or columns
  // above 80 send nothing.
  const struct {
    int row;
    int column;
    std::string sent;
  } cases[] = {
      {1, 1, Esc("[1;1H")}, {25, 80, Esc("[25;80H")}, {0, 0, Esc("[0;0H")}, {26, 1, ""}, {1, 81, ""},
      {-1, 5, ""},
  };
  RemoteAnsi();
  // An empty text still sets the colours. After this a move that fell back to the starting colours
  // would send a colour sequence as well, and the exact comparison below would catch it.
  door.DoorWrite(1, 14, 1, "");  // current colours differ from the kit's start
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "," + std::to_string(c.column));
    Forget();
    door.DoorGotoXY(c.row, c.column);
    EXPECT_EQ(Sent(), c.sent);
    EXPECT_EQ(Local(), c.sent);
  }
}

TEST_F(OutputTest, DoorClrScrClearsBySequenceOrFormFeedAndSparesTheStatusLine) {
  // Only ANSI without a status line takes the normal path: colours set to white on black, then the
  // clear sequence. With the status line on, the caller gets a form feed even in ANSI mode, and
  // locally just rows 1 to 23 are blanked, so that rows 24 and 25 survive.
  const struct {
    const char* name;
    std::uint8_t ansi;
    bool status_line;
    std::string sent;
    int rows_cleared;
  } cases[] = {
      {"ansi", 1, false, Esc("[0;1;37;40m") + Esc("[2J"), 25},
      {"plain", 0, false, "\f", 25},
      {"ansi with status line", 1, true, "\f", 23},
      {"plain with status line", 0, true, "\f", 23},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RemoteAnsi();
    // A timer check during the clear could redraw the status line over the rows compared below.
    QuietTimers();
    door.state.AnsiMode = c.ansi;
    door.state.StatusLineOn = c.status_line;
    door.state.CurForeground = 14;  // so a clear by the normal path changes colour first
    // Filled directly in screen memory, which sends nothing to the caller and leaves no row blank
    // by chance.
    for (int row = 1; row <= 25; ++row) door.ScreenWrite(1, row, 0x1E, std::string(80, 'X'));
    fake.console->SetCursor(10, 10);
    Forget();

    door.DoorClrScr();

    EXPECT_EQ(Sent(), c.sent);
    for (int row = 1; row <= 25; ++row) {
      SCOPED_TRACE(row);
      EXPECT_EQ(fake.ScreenRow(row), std::string(80, row <= c.rows_cleared ? ' ' : 'X'));
    }
    EXPECT_EQ(fake.console->CursorRow(), 1);
    EXPECT_EQ(fake.console->CursorColumn(), 1);
    EXPECT_EQ(Local().find('\f'), std::string::npos) << "the local screen is cleared, not sent a form feed";
  }
}

TEST_F(OutputTest, TextAfterDoorClrScrInTheSameColoursKeepsThemLocally) {
  // Clearing may itself switch to white on black. The next write in colour 14 must still come out
  // as 0x0E, so the remembered colours and those the local console really uses may not drift apart
  // on either path through the clear.
  for (const bool status_line : {true, false}) {
    SCOPED_TRACE(status_line ? "status line" : "no status line");
    RemoteAnsi();
    QuietTimers();
    door.state.StatusLineOn = status_line;
    door.DoorWrite(0, 14, 0, "before");
    door.DoorClrScr();
    door.DoorWrite(0, 14, 0, "after");
    EXPECT_EQ(fake.console->Screen().At(1, 1).ch, 'a');
    EXPECT_EQ(fake.console->Screen().At(1, 1).attr, 0x0E);
  }
}

TEST_F(OutputTest, SnoopOffHidesTheCallersTextButNotTheKitsOwnLocalOutput) {
  RemoteAnsi();
  // With the local display off, the text and line end of the caller's writes are kept from the
  // screen, but colour sequences and the rubbing out of a character still reach it. The local line
  // does the opposite: its text stays off the line, while its colour change and the change back go
  // to both sides.
  door.state.LocalDisplay = false;
  door.DoorWrite(0, 14, 0, "secret");
  door.DoorNewLine();
  door.DoorBackspace(' ');
  door.LocalWriteLn(0, 15, 0, "sysop");
  EXPECT_EQ(Local(), Esc("[0;1;33;40m") + "\b \b" + Esc("[0;1;37;40m") + "sysop\r\n" + Esc("[0;1;33;40m"));
  EXPECT_EQ(Sent(), Esc("[0;1;33;40m") + "secret\r\n\b \b" + Esc("[0;1;37;40m") + Esc("[0;1;33;40m"));
}

TEST_F(OutputTest, LocalWriteLnShowsItsTextLocallyAndPutsTheCallersColoursBack) {
  RemoteAnsi();
  // Makes yellow on blue the current colours, different from the start, so that the sequence
  // putting them back can be recognised.
  door.DoorWrite(1, 14, 0, "");
  Forget();
  door.LocalWriteLn(0, 12, 1, "note");
  // Colour 12 is 8 + 4, bold red, and the blink adds the 5. The caller sees both colour changes
  // but not the note.
  EXPECT_EQ(Sent(), Esc("[1;5;31;40m") + Esc("[0;1;33;44m"));
  EXPECT_EQ(Local(), Esc("[1;5;31;40m") + "note\r\n" + Esc("[0;1;33;44m"));
  EXPECT_EQ(door.state.CurBackground, 1);
  EXPECT_EQ(door.state.CurForeground, 14);
}

TEST_F(OutputTest, AnsiLineLeavesAnEscapeInItsLastThreePlacesAlone) {
  RemoteAnsi();
  // Tails of one, two and three bytes: an ESC so near the end must go out as ordinary bytes, with
  // nothing held back or read past the end of the text.
  for (const std::string tail : {"\x1B", "\x1B[", "\x1B[2"}) {
    Forget();
    door.DoorWriteAnsiLine(0, 0, 15, 0, "ab" + tail);
    EXPECT_EQ(Sent(), "ab" + tail);
  }
}

TEST_F(OutputTest, LineEndsWithTheStatusLineOnScrollOnlyRowsOneTo23) {
  // The same screen and checks serve three ways of ending a line. The last case writes its text
  // and line end in two calls.
  const struct {
    const char* writer;
    std::function<void(Door&)> write_line;
  } cases[] = {
      {"DoorWriteLn", [](Door& door) { door.DoorWriteLn(0, 15, 0, "end"); }},
      {"LocalWriteLn", [](Door& door) { door.LocalWriteLn(0, 15, 0, "end"); }},
      {"DoorNewLine",
       [](Door& door) {
         door.DoorWrite(0, 15, 0, "end");
         door.DoorNewLine();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.writer);
    // Clears what the previous writer left, since each case expects blank cells after its scroll.
    fake.console->Screen().Clear(0x07);
    QuietTimers();
    door.state.StatusLineOn = true;
    door.ScreenWrite(1, 24, 0x70, "status top");
    door.ScreenWrite(1, 25, 0x70, "status bottom");
    door.ScreenWrite(1, 1, 0x07, "first row");
    door.ScreenWrite(1, 23, 0x07, "row 23");
    // Right behind the six characters of "row 23", so the writer's text joins them there before
    // the line end scrolls both up to row 22.
    fake.console->SetCursor(23, 7);

    c.write_line(door);

    // The old first row has scrolled off the top, while the status rows keep their places and the
    // cursor goes back to row 23 rather than on to 24.
    EXPECT_EQ(fake.ScreenRow(1).substr(0, 9), std::string(9, ' '));
    EXPECT_EQ(fake.ScreenRow(22).substr(0, 9), "row 23end");
    EXPECT_EQ(fake.ScreenRow(23), std::string(80, ' '));
    EXPECT_EQ(fake.ScreenRow(24).substr(0, 10), "status top");
    EXPECT_EQ(fake.ScreenRow(25).substr(0, 13), "status bottom");
    EXPECT_EQ(fake.console->CursorRow(), 23);
    EXPECT_EQ(fake.console->CursorColumn(), 1);
  }
}

TEST_F(OutputTest, ProtectStatusLinesKeepsTheColumnAndLeavesHigherRowsAlone) {
  door.ScreenWrite(1, 2, 0x07, "second");
  // The cursor has already stepped onto the status line. The call scrolls rows 1 to 23 up by one,
  // which brings "second" to row 1, and puts the cursor back on row 23 in the same column.
  fake.console->SetCursor(24, 12);
  door.ProtectStatusLines();
  EXPECT_EQ(fake.ScreenRow(1).substr(0, 6), "second");
  EXPECT_EQ(fake.console->CursorRow(), 23);
  EXPECT_EQ(fake.console->CursorColumn(), 12);

  // Row 23 is still allowed, so a second scroll, which would push "second" off the screen, must
  // not happen.
  fake.console->SetCursor(23, 5);
  door.ProtectStatusLines();
  EXPECT_EQ(fake.ScreenRow(1).substr(0, 6), "second");
  EXPECT_EQ(fake.console->CursorRow(), 23);
  EXPECT_EQ(fake.console->CursorColumn(), 5);
}

// Stands in front of the fake driver: a buffer of one byte, full after each
// byte sent until the clock has moved on by kDrainMs; with drop_carrier set
// the first byte sent is the last the line carries.
class FillingDriver final : public FossilDriver {
 public:
  static constexpr int kDrainMs = 50;

  // Keeps references only: the fake driver and the clock must outlive this object.
  FillingDriver(FakeFossil& inner, ManualClock& clock) : inner_(inner), clock_(clock) {}
  void Int14(FossilRegisters& regs) override {
    FakeFossil::Port& port = inner_.ports[0];
    // The port has to know about the room before the call is passed on, so that the inner driver's
    // own answers agree with this buffer.
    port.room_to_send = !Full();
    // Read before the call, because the answer comes back in the same register.
    const std::uint8_t function = regs.ah();
    // A block write is cut to the one byte the buffer can hold; the answer in ax then says whether
    // that byte was taken.
    if (function == fossil::kWriteBlock) regs.cx = std::min<std::uint16_t>(regs.cx, 1);
    inner_.Int14(regs);
    const bool sent = function == fossil::kTransmit || (function == fossil::kWriteBlock && regs.ax == 1);
    if (!sent) return;
    // A byte sent at 0 ms keeps the buffer full until the clock reaches 50 ms.
    room_at_ms_ = clock_.DelayedMs() + kDrainMs;
    if (drop_carrier) port.carrier = false;
    // A block write answers with a count in ax, not with status bits, so the changes below would
    // spoil it.
    if (function != fossil::kTransmit) return;
    // A transmit answers with the status after the byte: the buffer is full.
    regs.set_ah(static_cast<std::uint8_t>(regs.ah() & ~fossil::kRoomToSend));
    if (drop_carrier) regs.set_al(static_cast<std::uint8_t>(regs.al() & ~fossil::kCarrier));
  }
  int WaitHandle() const override { return -1; }
  bool Full() const { return clock_.DelayedMs() < room_at_ms_; }

  bool drop_carrier = false;

 private:
  FakeFossil& inner_;
  ManualClock& clock_;
  // No delay has passed at the start, so 0 means there is room for the first byte.
  std::int64_t room_at_ms_ = 0;
};

// Runs a second door, paced, on the fixture's fakes but with the filling driver in place of the
// plain one. The fixture's own door is left alone.
class AnsiLineRoomTest : public ::testing::Test, protected DoorFixture {
 protected:
  AnsiLineRoomTest() {
    paced.state.LocalMode = false;
    paced.state.LastMinute = 10 * 60;
    fake.fossil.ports[0].initialised = true;
  }
  // The order of these three members matters: the platform is built from the driver and the door
  // from the platform, and members are built in the order they are declared.
  FillingDriver driver{fake.fossil, fake.clock};
  Platform platform{fake.clock, fake.random, fake.environment, driver, *fake.console, fake.waiter, fake.signals,
                    fake.hardware};
  Door paced{platform};
};

TEST_F(AnsiLineRoomTest, EachByteWaitsForRoomInTheDriversBuffer) {
  paced.DoorWriteAnsiLine(0, 0, 15, 0, "ab");
  EXPECT_EQ(fake.fossil.ports[0].sent, "ab");
  // The clock has to pass the drain time after "b" too, so the call also waits once its last byte
  // is out.
  EXPECT_FALSE(driver.Full()) << "the line returned before the driver had room after its last byte";
}

TEST_F(AnsiLineRoomTest, CarrierLostWhileWaitingForRoomEndsTheVisitAtOnce) {
  // The line goes dead after "a", while the door waits for room to send "b". Looking at the room
  // alone would wait on, so the carrier has to be checked in that wait; the visit then ends with
  // reason 1 and "b" is not sent.
  driver.drop_carrier = true;
  try {
    paced.DoorWriteAnsiLine(0, 0, 15, 0, "ab");
    ADD_FAILURE() << "the line was written with no carrier";
  } catch (const ExitRequest& end) {
    EXPECT_EQ(end.reason, 1);
  }
  EXPECT_EQ(fake.fossil.ports[0].sent, "a");
  EXPECT_LT(fake.clock.DelayedMs(), 1000) << "it waited for room on a line that had gone";
}

}  // namespace
}  // namespace fizz
