// What a watcher sends the door on its watch socket, cut into reads at the
// points the input gives: every line is bounded, every request is read whole
// or not at all, and a request read is written back the same. Read as a
// door's answer, what a line puts on the watcher's terminal holds no control.
#include <cstdlib>
#include <string>

#include "fuzz_support.h"
#include "platform/console/watch_protocol.h"

namespace {

void AbortOnControls(std::string_view shown) {
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const auto byte = static_cast<unsigned char>(shown[i]);
    const auto next = i + 1 < shown.size() ? static_cast<unsigned char>(shown[i + 1]) : 0;
    if (byte < 0x20 || byte == 0x7F || (byte == 0xC2 && next >= 0x80 && next <= 0x9F)) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace fizz;
  if (size == 0) return 0;
  // The first byte says how long each read is.
  const std::size_t read_size = data[0] % 64 + 1;
  const std::string_view bytes = fuzzing::AsText(data + 1, size - 1);
  WatchLineReader reader;
  for (std::size_t at = 0; at < bytes.size() && !reader.Spoilt(); at += read_size) {
    reader.Feed(bytes.substr(at, read_size));
    while (const std::optional<std::string> line = reader.Next()) {
      if (line->size() > kMaxWatchLine || line->find('\n') != std::string::npos) std::abort();
      AbortOnControls(ShownText(*line));
      if (const std::optional<VisitSummary> visit = ParseVisitLine(*line)) {
        for (const std::string& field : {visit->node, visit->caller, visit->since}) AbortOnControls(field);
      }
      const WatchRequest request = ParseWatchRequest(*line);
      std::string again;
      switch (request.kind) {
        case WatchRequest::Kind::Watch:
          again = WatchLine(request.terminal_type, request.utf8, request.columns, request.rows);
          break;
        case WatchRequest::Kind::Size:
          again = SizeLine(request.columns, request.rows);
          break;
        case WatchRequest::Kind::Who:
          again = "who\n";
          break;
        case WatchRequest::Kind::Bad:
          if (!request.terminal_type.empty() || request.columns != 0 || request.rows != 0) std::abort();
          continue;
      }
      if (request.kind != WatchRequest::Kind::Who &&
          (request.columns < 1 || request.columns > kMaxWatchWindow || request.rows < 1 ||
           request.rows > kMaxWatchWindow)) {
        std::abort();
      }
      const WatchRequest reread = ParseWatchRequest(again.substr(0, again.size() - 1));
      if (reread.kind != request.kind || reread.terminal_type != request.terminal_type ||
          reread.utf8 != request.utf8 || reread.columns != request.columns || reread.rows != request.rows) {
        std::abort();
      }
    }
  }
  return 0;
}
