/*
 * Checks how a drop file's type is recognised, first from a bare type line, then from a whole path
 * together with its directory. Both tests are tables, and a row's input is streamed into its
 * assertions so that a failure names it. An unknown type is an empty optional, which differs from
 * DropFileType::Unlisted, the answer for a blank line.
 */
#include "dropfile/read/drop_file_type.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace fizz {
namespace {

TEST(DropFileTypeTest, TheTypeLineIsReadWithoutBlanksInAnyCase) {
  const struct {
    const char* line;
    std::optional<DropFileType> type;  // nothing: a type the door does not know
    const char* name;
  } cases[] = {
      {"DOOR.SYS", DropFileType::DoorSys, "DOOR.SYS"},
      {"door.sys ", DropFileType::DoorSys, "DOOR.SYS"},
      {"  Door32.Sys", DropFileType::Door32, "DOOR32.SYS"},
      {"dorinfo3.def", DropFileType::Dorinfo, "DORINFO3.DEF"},
      {"DORINFOZ.DEF", DropFileType::Dorinfo, "DORINFOZ.DEF"},
      {"chain.txt", DropFileType::ChainTxt, "CHAIN.TXT"},
      {"", DropFileType::Unlisted, ""},
      {"   ", DropFileType::Unlisted, ""},
      {"DOOR32", std::nullopt, ""},
      {"DORINFO10.DEF", std::nullopt, ""},
      {"C:\\BBS\\DOOR.SYS", std::nullopt, ""},
  };
  for (const auto& c : cases) {
    const std::optional<DropFileTypeName> type = DropFileTypeOf(c.line);
    // ASSERT, because the dereferences below need both optionals to agree; an expected refusal
    // such as "DOOR32" is empty on both sides and skips to the next row.
    ASSERT_EQ(type.has_value(), c.type.has_value()) << c.line;
    if (!type) continue;
    EXPECT_EQ(type->type, *c.type) << c.line;
    EXPECT_EQ(type->name, c.name) << c.line;
  }
}

TEST(DropFileTypeTest, ADropFilesPathGivesItsDirectoryAndType) {
  const struct {
    const char* path;
    std::optional<DropFileType> type;
    const char* dir;
  } cases[] = {
      {"/bbs/node3/door32.sys", DropFileType::Door32, "/bbs/node3"},
      {"/bbs/node3/DOOR.SYS", DropFileType::DoorSys, "/bbs/node3"},
      {"C:\\BBS\\NODE2\\Dorinfo2.Def", DropFileType::Dorinfo, "C:\\BBS\\NODE2"},
      {"door.sys", DropFileType::DoorSys, ""},
      {"/DOOR.SYS", DropFileType::DoorSys, "/"},
      {"/bbs/node3/sfdoors.dat", DropFileType::SfDoors, "/bbs/node3"},
      {"/bbs/node3/drop.txt", std::nullopt, "/bbs/node3"},
      {"/bbs/node3/", std::nullopt, "/bbs/node3"},
  };
  for (const auto& c : cases) {
    const std::optional<DropFileTypeName> type = DropFileTypeOfPath(c.path);
    ASSERT_EQ(type.has_value(), c.type.has_value()) << c.path;
    if (type) {
      EXPECT_EQ(type->type, *c.type) << c.path;
    }
    // Checked even for rows without a type: "/bbs/node3/drop.txt" still gives "/bbs/node3". The
    // last separator is dropped except at the root, where "/DOOR.SYS" gives "/".
    EXPECT_EQ(DropFileDirectoryOf(c.path), c.dir) << c.path;
  }
}

}  // namespace
}  // namespace fizz
