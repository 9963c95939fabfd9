#include <string>
#include <string_view>

#include "door/door.h"
#include "door/pc_colours.h"
#include "door/program_end.h"
#include "platform/os/files.h"

namespace fizz {

// Shows a screen file to the caller line by line, its ANSI sequences passed
// through. The file carries the read-only attribute while it is shown and the
// archive attribute afterwards.
void Door::DoorShowFile(std::string_view name) {
  files::SetAttributes(name, files::kReadOnly);  // a missing file is reported by the open
  files::TextReader reader;
  const int error = reader.Open(name, files::LineEnds::CarriageReturn);
  if (error != 0) {
    DoorWriteLn(kBlack, kYellow, 0, "Error :" + IntToStr(static_cast<std::int16_t>(error)) + " File Not Found...");
    files::SetAttributes(name, files::kArchive);
    return;
  }
  DoorClrScr();
  // A failed read looks like the end of the file to AtEnd, so the error is
  // asked after every read: a line cut short by one is not shown.
  while (!reader.AtEnd()) {
    const std::string line = reader.ReadLine();
    if (reader.Error() != 0) RaiseRunTimeError(files::kDiskReadError);
    // A line that ends in its own LF goes out as it is; the writer cuts it to
    // 255 characters as it cuts a line and its CR LF.
    const std::uint8_t line_end = line.ends_with('\n') ? 0 : 1;
    DoorWriteAnsiLine(line_end, kBlack, kWhite, 0, line);
  }
  if (reader.Error() != 0) RaiseRunTimeError(files::kDiskReadError);
  reader.Close();
  files::SetAttributes(name, files::kArchive);
}

}  // namespace fizz
