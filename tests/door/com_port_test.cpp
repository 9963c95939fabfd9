/*
 * Exercises the door's serial calls against a fake FOSSIL driver that records the register block
 * of each call. Two wrappers can stand in front of the fake, one to watch calls and one to give it
 * a small transmit buffer, and WithDriver puts them into a copy of the platform. Waits are
 * measured on the fake clock in milliseconds, and a visit that ends is seen as the reason number
 * ExitReasonOf returns.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/door_fixture.h"
#include "support/exit_reason_of.h"

namespace fizz::testing {
namespace {

// Lets a test look at each call before the fake driver answers it.
class ObservedDriver final : public FossilDriver {
 public:
  ObservedDriver(FakeFossil& inner, std::function<void(const FossilRegisters&)> before)
      : inner_(inner), before_(std::move(before)) {}
  void Int14(FossilRegisters& regs) override {
    // Runs before the fake answers, so a port state changed in the callback already shapes the
    // answer to this same call.
    before_(regs);
    inner_.Int14(regs);
  }
  int WaitHandle() const override { return -1; }

 private:
  FakeFossil& inner_;
  std::function<void(const FossilRegisters&)> before_;
};

// A transmit buffer of kRoom bytes in front of the fake driver. It drains
// while the kit waits (the clock moves on) and in the driver's own wait in a
// transmit that finds it full, unless drains is off; with carrier_goes_when_full
// the caller is gone once it has filled.
class SmallBufferDriver final : public FossilDriver {
 public:
  // Less than the ten-byte strings sent through it, so each of those sends meets a full buffer.
  static constexpr std::uint16_t kRoom = 4;

  SmallBufferDriver(FakeFossil& inner, ManualClock& clock) : inner_(inner), clock_(clock) {}
  // The order matters: drain first, show the fake the room that is left, cut a block to that room,
  // let the fake answer, and only then charge what was taken.
  void Int14(FossilRegisters& regs) override {
    const std::uint8_t function = regs.ah();
    // Any movement of the clock since the last drain counts as a wait and empties the whole
    // buffer, however short it was.
    const bool waited = clock_.DelayedMs() != drained_at_ms_;
    if (drains && (waited || (function == fossil::kTransmit && room_ == 0))) {
      room_ = kRoom;
      drained_at_ms_ = clock_.DelayedMs();
    }
    // Only port 0 has the small buffer, so a visit using this driver must stay on that port.
    FakeFossil::Port& port = inner_.ports[0];
    port.room_to_send = room_ > 0;
    if (function == fossil::kWriteBlock) {
      // Recorded before the cut below, so a test sees the 10 bytes the kit offered and not the 4
      // that fit.
      blocks.push_back(regs.cx);
      regs.cx = std::min(regs.cx, room_);
    }
    inner_.Int14(regs);
    // AX now holds the number of bytes the fake took, which can be no more than the room CX was
    // cut to.
    if (function == fossil::kWriteBlock) room_ = static_cast<std::uint16_t>(room_ - regs.ax);
    // A transmit into a full buffer that does not drain must leave the room at 0; taking one from
    // an unsigned 0 would give 65535.
    if (function == fossil::kTransmit && room_ > 0) --room_;
    // The carrier drops after the call that filled the buffer was answered, so that call still
    // succeeds and the next status call sees the loss.
    if (carrier_goes_when_full && room_ == 0) port.carrier = false;
  }
  int WaitHandle() const override { return -1; }

  bool drains = true;
  bool carrier_goes_when_full = false;
  std::vector<std::uint16_t> blocks;  // CX of each block call, as the kit passed it

 private:
  FakeFossil& inner_;
  ManualClock& clock_;
  std::uint16_t room_ = kRoom;
  std::int64_t drained_at_ms_ = 0;
};

// Everything but the driver is still the original's, so the clock and signals a test controls also
// act on a door built on the copy.
Platform WithDriver(const Platform& p, FossilDriver& driver) {
  return {p.clock, p.random, p.environment, driver, p.console, p.waiter, p.signals, p.hardware};
}

// A remote visit whose driver is a SmallBufferDriver.
struct SmallBufferVisit {
  explicit SmallBufferVisit(bool out_buff) {
    f.fake.fossil.ports[0].initialised = true;
    door.state.LocalMode = false;
    door.state.OutBuffMode = out_buff;
  }
  // Members are built in this order and each needs the one before it: the driver refers to the
  // fixture's fake, the platform to the driver, the door to the platform. The door to test is this
  // struct's own; the one inside the fixture still talks to the plain fake.
  DoorFixture f;
  SmallBufferDriver driver{f.fake.fossil, f.fake.clock};
  Platform platform = WithDriver(f.fake.platform, driver);
  Door door{platform};
};

// Reads the calls as the fake received them, in order. Behind a SmallBufferDriver their CX is
// already cut, which is why block sizes are checked through that driver's own list.
std::vector<std::uint8_t> FunctionsCalled(const FakeFossil& fossil) {
  std::vector<std::uint8_t> functions;
  for (const FossilRegisters& regs : fossil.calls) functions.push_back(regs.ah());
  return functions;
}

// The fixture's door starts as a local visit, and a test calls Remote to give it a line. The port
// is marked initialised directly, so no start-up calls appear among the recorded ones.
struct FossilTest : DoorFixture, ::testing::Test {
  void Remote(std::uint8_t port = 0) {
    door.state.LocalMode = false;
    door.state.ComPort = port;
    fake.fossil.ports[port].initialised = true;
  }
};

// DOOR32.SYS's descriptor goes to the driver before the port opens; handle 0
// is the standard streams.
TEST_F(FossilTest, FossilPresentOffersTheDropFilesLine) {
  const struct {
    std::optional<int> descriptor;
    std::vector<std::pair<int, LineSetting::Kind>> offered;
  } cases[] = {
      {std::nullopt, {}},
      {7, {{0, LineSetting::Kind::Descriptor}}},
      {0, {{0, LineSetting::Kind::StandardStreams}}},
  };
  for (const auto& c : cases) {
    DoorFixture f;
    f.door.state.LocalMode = false;
    f.door.state.DropFileDescriptor = c.descriptor;
    EXPECT_TRUE(f.door.FossilPresent());
    std::vector<std::pair<int, LineSetting::Kind>> offered;
    for (const auto& [port, line] : f.fake.fossil.offered) {
      offered.emplace_back(port, line.kind);
      // Only this kind has a descriptor number to compare; the standard streams are told by their
      // kind alone.
      if (line.kind == LineSetting::Kind::Descriptor) {
        EXPECT_EQ(line.fd, *c.descriptor);
      }
    }
    EXPECT_EQ(offered, c.offered) << c.descriptor.value_or(-1);
  }
}

// A local visit reports a driver as present and room as available, so code that sends needs no
// branch of its own, yet nothing reaches the driver.
TEST_F(FossilTest, LocalModeNeverCallsTheDriver) {
  EXPECT_TRUE(door.FossilPresent());
  EXPECT_TRUE(door.state.FossilActive);
  door.ComSendChar('A');
  EXPECT_TRUE(door.ComRoomToSend());
  EXPECT_TRUE(fake.fossil.calls.empty());
}

// A serial line runs at the drop file's speed: the number the status text starts with.
TEST_F(FossilTest, TheDropFilesSpeedGoesToTheDriverBeforeThePortOpens) {
  const struct {
    std::string baud_text;
    std::uint32_t bps;
  } cases[] = {{"38400 BAUD,N,8,1", 38400}, {"2400", 2400}, {" BAUD,N,8,1", 0}, {"99999999999 BAUD", 0}};
  // Text without a leading number gives 0, and so does 99999999999, which is more than the
  // 4294967295 a 32-bit speed can hold.
  for (const auto& c : cases) {
    DoorFixture f;
    f.door.state.LocalMode = false;
    f.door.state.ComPort = 1;
    f.door.state.BaudText = c.baud_text;
    f.door.FossilPresent();
    EXPECT_EQ(f.fake.fossil.ports[1].speed_bps, c.bps) << c.baud_text;
  }
  door.state.BaudText = "38400 BAUD,N,8,1";
  door.FossilPresent();  // a local visit has no line
  // An empty optional means no speed was passed on at all, which is different from the 0 of an
  // unreadable one.
  EXPECT_FALSE(fake.fossil.ports[0].speed_bps.has_value());
}

struct InitCase {
  const char* name;
  FakeFossil::Answers answers;
  bool active;
  std::uint16_t init_func;
  std::vector<std::pair<std::uint8_t, std::uint16_t>> calls;  // AH, DX in order
};

// The probe uses DX = FFh, first with function 1Ch and, if that goes unanswered, with 04h. The
// function chosen is then called again with the real port in DX. Without a driver the calls are
// the same as for one that knows only 04h; just the answer to the last one makes the visit
// inactive.
TEST_F(FossilTest, InitialisationProbesThenInitialisesTheCallersPort) {
  const InitCase cases[] = {
      {"driver answers 1Ch", FakeFossil::Answers::Both, true, 0x1C, {{0x1C, 0xFF}, {0x1C, 1}}},
      {"driver answers only 04h", FakeFossil::Answers::Only04h, true, 0x04,
       {{0x1C, 0xFF}, {0x04, 0xFF}, {0x04, 1}}},
      {"no driver", FakeFossil::Answers::None, false, 0x04,
       {{0x1C, 0xFF}, {0x04, 0xFF}, {0x04, 1}}},
  };
  for (const InitCase& c : cases) {
    SCOPED_TRACE(c.name);
    DoorFixture f;
    f.door.state.LocalMode = false;
    f.door.state.ComPort = 1;  // COM2
    f.fake.fossil.answers = c.answers;

    EXPECT_EQ(f.door.FossilPresent(), c.active);
    EXPECT_EQ(f.door.state.FossilActive, c.active);
    EXPECT_EQ(f.door.state.FossilInitFunc, c.init_func);
    EXPECT_EQ(f.fake.fossil.ports[1].initialised, c.active);
    // Stops the case here when the counts differ, since the loop indexes both lists by the
    // expected length.
    ASSERT_EQ(f.fake.fossil.calls.size(), c.calls.size());
    for (std::size_t i = 0; i < c.calls.size(); ++i) {
      const FossilRegisters& regs = f.fake.fossil.calls[i];
      EXPECT_EQ(regs.ah(), c.calls[i].first) << "call " << i;
      EXPECT_EQ(regs.dx, c.calls[i].second) << "call " << i;
      EXPECT_EQ(regs.bx, 0) << "call " << i;
    }
  }
}

struct CallCase {
  const char* name;
  std::function<void(Door&)> call;
  std::uint8_t ah;
  std::uint8_t al;
  std::uint16_t dx;
  std::uint16_t cx;
};

// The visit's port is 2, so the calls that take a port argument show 3 and 1 in DX, proving that
// the argument wins over ComPort. AL carries the byte or setting, and CX is used only for the
// length of a block.
TEST_F(FossilTest, EachCallPassesAZeroedBlockWithItsFunctionByteAndPort) {
  const CallCase cases[] = {
      {"transmit", [](Door& d) { d.ComSendChar(0xE9); }, 0x01, 0xE9, 2, 0},
      {"block of two bytes", [](Door& d) { d.ComSendBytes("ab"); }, 0x19, 0, 2, 2},
      {"receive on the given port", [](Door& d) { d.ComReadChar(3); }, 0x02, 0, 3, 0},
      {"data ready on the given port", [](Door& d) { d.ComCharReady(1); }, 0x03, 0, 1, 0},
      {"carrier", [](Door& d) { d.ComCarrier(); }, 0x03, 0, 2, 0},
      {"status", [](Door& d) { d.ComStatus(); }, 0x03, 0, 2, 0},
      {"room to send", [](Door& d) { d.ComRoomToSend(); }, 0x03, 0, 2, 0},
      {"raise DTR", [](Door& d) { d.ComSetDtr(1); }, 0x06, 1, 2, 0},
      {"lower DTR", [](Door& d) { d.ComSetDtr(0); }, 0x06, 0, 2, 0},
      {"RTS/CTS flow control", [](Door& d) { d.ComFlowControl(); }, 0x0F, 0x02, 2, 0},
  };
  for (const CallCase& c : cases) {
    SCOPED_TRACE(c.name);
    DoorFixture f;
    f.door.state.LocalMode = false;
    f.door.state.ComPort = 2;
    f.door.state.OutBuffMode = true;  // no room polls before a transmit
    f.fake.fossil.ports[2].initialised = true;

    c.call(f.door);
    // One request must be exactly one driver call; the assertion also guards the access to the
    // first element below.
    ASSERT_EQ(f.fake.fossil.calls.size(), 1u);
    const FossilRegisters& regs = f.fake.fossil.calls[0];
    EXPECT_EQ(regs.ah(), c.ah);
    EXPECT_EQ(regs.al(), c.al);
    EXPECT_EQ(regs.dx, c.dx);
    EXPECT_EQ(regs.bx, 0);
    EXPECT_EQ(regs.cx, c.cx);
  }
}

// Each of the three status answers is seen both ways, so none can pass by returning a constant.
TEST_F(FossilTest, StatusAnswersComeFromTheDriversBits) {
  Remote(0);
  FakeFossil::Port& port = fake.fossil.ports[0];
  EXPECT_FALSE(door.ComCharReady(0));
  EXPECT_TRUE(door.ComCarrier());
  EXPECT_TRUE(door.ComRoomToSend());

  port.inbound.push_back(0xFE);
  port.carrier = false;
  port.room_to_send = false;
  EXPECT_TRUE(door.ComCharReady(0));
  EXPECT_FALSE(door.ComCarrier());
  EXPECT_FALSE(door.ComRoomToSend());
  // A byte above 7Fh must come back as 0xFE and not as a negative number. Reading it also takes it
  // off the queue, so the next check finds nothing ready.
  EXPECT_EQ(door.ComReadChar(0), 0xFE);
  EXPECT_FALSE(door.ComCharReady(0));
}

// 03h is the status poll that asks for room and 01h the transmit. With OutBuffMode the poll is
// left out, because the driver's transmit does the waiting.
TEST_F(FossilTest, TransmitWaitsForRoomUnlessTheDriverBuffers) {
  for (bool out_buff : {false, true}) {
    SCOPED_TRACE(out_buff ? "OutBuffMode" : "kit paces output");
    DoorFixture f;
    f.door.state.LocalMode = false;
    f.door.state.OutBuffMode = out_buff;
    f.fake.fossil.ports[0].initialised = true;

    f.door.ComSendChar('x');
    EXPECT_EQ(f.fake.fossil.ports[0].sent, "x");
    if (out_buff) {
      EXPECT_EQ(FunctionsCalled(f.fake.fossil), (std::vector<std::uint8_t>{0x01}));
    } else {
      EXPECT_EQ(FunctionsCalled(f.fake.fossil), (std::vector<std::uint8_t>{0x03, 0x01}));
    }
  }
}

// A string longer than the driver's room goes in blocks: the kit polls for
// room before the first and again only after a block the driver did not take
// whole (a wait polls the carrier too); with OutBuffMode the next byte goes by the driver's own waiting
// transmit instead.
TEST_F(FossilTest, AStringLongerThanTheRoomGoesWholeInBlocks) {
  // Paced: 4 of 10 bytes go, then 4 of 6, then the last 2. The three 03h calls between blocks are
  // a poll that finds no room, the carrier check and, after the wait, a poll that finds room.
  // OutBuffMode: 4 of 10 go, a transmit waits for the drain and takes 1, which leaves room for 3
  // of the next 5; another transmit takes 1 and the last block carries 1. That is 4 + 1 + 3 + 1 +
  // 1 = 10.
  const struct {
    const char* name;
    bool out_buff;
    std::vector<std::uint16_t> blocks;
    std::vector<std::uint8_t> functions;
  } cases[] = {
      {"kit paces output", false, {10, 6, 2}, {0x03, 0x19, 0x03, 0x03, 0x03, 0x19, 0x03, 0x03, 0x03, 0x19}},
      {"OutBuffMode", true, {10, 5, 1}, {0x19, 0x01, 0x19, 0x01, 0x19}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SmallBufferVisit v(c.out_buff);
    v.door.ComSendBytes("abcdefghij");
    EXPECT_EQ(v.f.fake.fossil.ports[0].sent, "abcdefghij");
    EXPECT_EQ(v.driver.blocks, c.blocks);
    EXPECT_EQ(FunctionsCalled(v.f.fake.fossil), c.functions);
  }
}

// A stall in the middle of a string ends the visit as one before it does.
TEST_F(FossilTest, ABufferThatFillsForGoodEndsTheVisitPartWayThrough) {
  const struct {
    const char* name;
    bool out_buff;
    bool carrier_goes;
    int reason;
    std::int64_t min_waited_ms, max_waited_ms;
  } cases[] = {
      {"the buffer never drains", false, false, 7, 30000, 30100},
      {"the carrier goes once it is full", false, true, 1, 0, 0},
      {"OutBuffMode: the driver's transmit times out", true, false, 7, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SmallBufferVisit v(c.out_buff);
    // Set for all three cases but felt only with OutBuffMode, the one that falls back on the
    // single-byte transmit; the paced cases send blocks only.
    v.f.fake.fossil.ports[0].transmit_times_out = true;
    v.driver.drains = false;
    v.driver.carrier_goes_when_full = c.carrier_goes;
    EXPECT_EQ(ExitReasonOf([&] { v.door.ComSendBytes("abcdefghij"); }), c.reason);
    // The first block filled the buffer with four bytes, and those stay sent when the visit ends.
    EXPECT_EQ(v.f.fake.fossil.ports[0].sent, "abcd");
    // The upper bound allows 100 ms beyond the thirty seconds for the steps of the polling. A
    // range of 0 to 0 means the kit ended the visit without waiting on its own clock.
    EXPECT_GE(v.f.fake.clock.DelayedMs(), c.min_waited_ms);
    EXPECT_LE(v.f.fake.clock.DelayedMs(), c.max_waited_ms);
  }
}

// There is room here, so the poll passes and it is the transmit itself that fails. It ends the
// visit with the same reason as a wait that runs out.
TEST_F(FossilTest, DriverTransmitTimeOutEndsTheVisitWithReason7) {
  Remote();
  fake.fossil.ports[0].transmit_times_out = true;
  EXPECT_EQ(ExitReasonOf([&] { door.ComSendChar('x'); }), 7);
}

// A lost carrier and an end signal are both noticed before the first delay, hence the zero waits;
// only a caller who is still there but takes nothing uses up the full thirty seconds.
TEST_F(FossilTest, WaitForRoomIsBoundedByCarrierTheBbsAndThirtySeconds) {
  struct Case {
    const char* name;
    bool carrier;
    bool terminate;
    int reason;
    std::int64_t min_waited_ms, max_waited_ms;
  };
  const Case cases[] = {
      {"buffer never drains", true, false, 7, 30000, 30100},
      {"carrier drops while waiting", false, false, 1, 0, 0},
      {"the BBS ends the door while the caller takes nothing", true, true, 8, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DoorFixture f;
    f.door.state.LocalMode = false;
    f.fake.fossil.ports[0].initialised = true;
    f.fake.fossil.ports[0].room_to_send = false;
    f.fake.fossil.ports[0].carrier = c.carrier;
    f.fake.signals.terminate = c.terminate;

    EXPECT_EQ(ExitReasonOf([&] { f.door.ComSendChar('x'); }), c.reason);
    // The byte is held back until there is room, so none of these endings lets it out.
    EXPECT_EQ(f.fake.fossil.ports[0].sent, "");
    EXPECT_GE(f.fake.clock.DelayedMs(), c.min_waited_ms);
    EXPECT_LE(f.fake.clock.DelayedMs(), c.max_waited_ms);
  }
}

// A screen file waits for room after each byte and the byte after it waits
// again: the stall still ends the visit 30 s after the room ran out, not 30 s
// per wait. Once room came back, a new stall has its own 30 s.
TEST_F(FossilTest, OneStallIsOneThirtySecondBoundForEveryWaitOnIt) {
  Remote();
  fake.fossil.ports[0].room_to_send = false;
  // The wait itself only reports failure; ending the visit is left to the sender, as the next call
  // shows.
  EXPECT_FALSE(door.WaitForRoomToSend());
  const std::int64_t first_ms = fake.clock.DelayedMs();
  EXPECT_EQ(ExitReasonOf([&] { door.ComSendChar('x'); }), 7);
  // The stall is already thirty seconds old, so the second wait gives up without moving the clock.
  EXPECT_EQ(fake.clock.DelayedMs(), first_ms);
  EXPECT_GE(first_ms, 30000);
  EXPECT_LE(first_ms, 30100);

  fake.fossil.ports[0].room_to_send = true;
  // A wait that finds room is what closes the old stall. If it were not forgotten, the next wait
  // would fail at once and the difference checked at the end would be 0.
  EXPECT_TRUE(door.WaitForRoomToSend());
  fake.fossil.ports[0].room_to_send = false;
  EXPECT_FALSE(door.WaitForRoomToSend());
  EXPECT_GE(fake.clock.DelayedMs() - first_ms, 30000);
}

// Output held back for the next refresh must not sit out a stall unseen.
TEST_F(FossilTest, AStallShowsTheLocalScreenOnceAsItBegins) {
  Remote();
  // Compared as a difference, so screen updates made while the fixture was set up do not count.
  const int shows = fake.view->shows;
  fake.fossil.ports[0].room_to_send = false;
  EXPECT_FALSE(door.WaitForRoomToSend());
  EXPECT_EQ(fake.view->shows, shows + 1);
}

TEST_F(FossilTest, RoomArrivingDuringTheWaitLetsTheByteGo) {
  Remote();
  fake.fossil.ports[0].room_to_send = false;
  int polls = 0;
  ObservedDriver driver(fake.fossil, [&](const FossilRegisters& regs) {
    // Room polls and carrier checks both use 03h, so the count covers both, and room appears on
    // the fifth status call whichever kind it is.
    if (regs.ah() == 0x03 && ++polls == 5) fake.fossil.ports[0].room_to_send = true;
  });
  Platform draining = WithDriver(fake.platform, driver);
  Door d(draining);
  // Remote changed only the fixture's own door and the port; this second door needs its own switch
  // to a remote visit.
  d.state.LocalMode = false;

  d.ComSendChar('y');
  EXPECT_EQ(fake.fossil.ports[0].sent, "y");
  // More than 0 proves it did wait, and less than a second proves it noticed the room soon and did
  // not sit out the thirty seconds.
  EXPECT_GT(fake.clock.DelayedMs(), 0);
  EXPECT_LT(fake.clock.DelayedMs(), 1000);
}

TEST_F(FossilTest, HangUpHoldsDtrLowFor700Ms) {
  Remote();
  std::vector<std::int64_t> dtr_at_ms;
  ObservedDriver driver(fake.fossil, [&](const FossilRegisters& regs) {
    // 06h is the call that sets DTR. The time is taken as each call arrives, so the difference is
    // how long the line stayed low.
    if (regs.ah() == 0x06) dtr_at_ms.push_back(fake.clock.DelayedMs());
  });
  Platform stamping = WithDriver(fake.platform, driver);
  Door d(stamping);
  d.state.LocalMode = false;

  d.DoorHangUp();
  // Lowered first and raised again afterwards, so the line is not left down.
  EXPECT_EQ(fake.fossil.ports[0].dtr, (std::vector<int>{0, 1}));
  ASSERT_EQ(dtr_at_ms.size(), 2u);
  EXPECT_EQ(dtr_at_ms[1] - dtr_at_ms[0], 700);
}

}  // namespace
}  // namespace fizz::testing
