// Any byte stream on the local console and on a caller's terminal model: the
// cursor stays on the screen whatever the sequences say, and the stream fed
// at once leaves what it leaves fed a byte at a time.
#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "fuzz_support.h"
#include "platform/console/ansi_interpreter.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fizz;
  for (const auto profile : {AnsiInterpreter::Profile::DosConsole, AnsiInterpreter::Profile::BbsTerminal}) {
    ScreenMemory screen;
    AnsiInterpreter interpreter(screen, profile);
    for (std::size_t i = 0; i < size; ++i) {
      interpreter.Feed(data[i]);
      if (interpreter.Row() < 1 || interpreter.Row() > kScreenRows || interpreter.Column() < 1 ||
          interpreter.Column() > kScreenColumns) {
        std::abort();
      }
    }
    ScreenMemory at_once;
    AnsiInterpreter whole(at_once, profile);
    whole.Feed(std::string_view(reinterpret_cast<const char*>(data), size));
    if (whole.Row() != interpreter.Row() || whole.Column() != interpreter.Column() ||
        whole.Attribute() != interpreter.Attribute() || whole.BellsRung() != interpreter.BellsRung() ||
        !std::equal(at_once.Bytes(), at_once.Bytes() + ScreenMemory::kBytes, screen.Bytes())) {
      std::abort();
    }
  }
  return 0;
}
