// What the sysop's terminal sends, as curses hands it over: characters and
// key codes with the milliseconds between them. Every result is whole: keys
// come with keys, an extended key is a NUL and its scan code.
#include <cstdlib>

#include "fuzz_support.h"
#include "platform/console/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fizz;
  KeyDecoder decoder;
  std::int64_t now_ms = 0;
  // Each read takes four bytes: what came (the top bit of the first says a
  // key code), and how long after the last read it came.
  for (std::size_t i = 0; i + 4 <= size; i += 4) {
    now_ms += data[i + 3];
    KeyDecoder::Result result;
    if ((data[i] & 0x40) != 0) {
      result = decoder.Idle(now_ms);
    } else {
      TerminalInput input;
      input.kind = (data[i] & 0x80) != 0 ? TerminalInput::Kind::KeyCode : TerminalInput::Kind::Character;
      input.value = static_cast<std::uint32_t>((data[i] & 0x3F) << 16 | data[i + 1] << 8 | data[i + 2]);
      result = decoder.Feed(input, now_ms);
    }
    if ((result.status == KeyDecoder::Status::Keys) == result.keys.empty()) std::abort();
    const std::int64_t wait = decoder.WaitLeftMs(now_ms);
    if (wait < 0 || wait > KeyDecoder::kLoneEscapeMs) std::abort();
  }
  return 0;
}
