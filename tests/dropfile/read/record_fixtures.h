#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "dropfile/read/drop_file_record.h"
#include "dropfile/read/drop_text.h"

namespace fizz::testing {

// A file's first lines as a reader gets them: line[1] .. line[wanted], the
// lines the file does not have empty.
inline DropLines LinesOf(const std::vector<std::string>& lines, std::size_t wanted) {
  DropLines read;
  read.line.assign(wanted + 1, "");
  read.present = std::min(lines.size(), wanted);
  for (std::size_t n = 0; n < read.present; ++n) read.line[n + 1] = lines[n];
  return read;
}

// The caller and port fields a record must hold; nothing where the file
// leaves the door's own.
struct RecordFields {
  std::string user_name;
  std::string location;
  std::string baud;
  std::optional<int> time_left;
  int ansi;
  int security;
  std::optional<bool> local;
  std::optional<int> com_port;
};

inline void ExpectRecord(const DropFileRecord& record, const RecordFields& fields) {
  const CallerRecord& c = record.caller;
  EXPECT_EQ(c.UserName, fields.user_name);
  EXPECT_EQ(c.UserLocation, fields.location);
  EXPECT_EQ(c.BaudText, fields.baud);
  EXPECT_EQ(c.TimeLeft, fields.time_left);
  EXPECT_EQ(c.AnsiMode, fields.ansi);
  EXPECT_EQ(c.SecurityLevel, fields.security);
  EXPECT_EQ(record.port.LocalMode, fields.local);
  EXPECT_EQ(record.port.ComPort, fields.com_port);
}

}  // namespace fizz::testing
