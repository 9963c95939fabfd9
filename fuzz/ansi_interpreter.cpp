// Any byte stream on the local console and on a caller's terminal model: the
// cursor stays on the screen whatever the sequences say.
#include <cstdlib>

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
  }
  return 0;
}
