/*
 * Checks file access by DOS names on a case-sensitive file system: look-up, text reading,
 * appending, replacing, locking and moving. The tests work in a ScratchDir, which is also the
 * current directory, so the relative names given to the functions land there. Results are read
 * back through plain system calls or the scratch directory, so that a look-up mistake cannot hide
 * itself. Where signals, users or dead processes matter, a child process is forked. Limits, umask
 * and the like belong to the whole process and are put back before a test ends.
 */
#include "platform/os/files.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/in_child_process.h"
#include "platform/os/signals.h"
#include "support/scratch_dir.h"

namespace fizz::files {
namespace {

namespace fs = std::filesystem;
using testing::ScratchDir;

// Keeps the permission, set-id and sticky bits and drops the file type. If stat fails, the zeroed
// structure makes the result 0.
mode_t ModeOf(const std::string& path) {
  struct stat st {};
  stat(path.c_str(), &st);
  return st.st_mode & 07777;
}

// Sorted because a directory is listed in no particular order. Names that begin with a dot are
// included, so temporaries left behind show up in the comparisons.
std::vector<std::string> NamesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// ---- DOS names --------------------------------------------------------------

class DosNames : public ::testing::Test {
 protected:
  // The three spellings of both.txt are three separate files here; they let the tests tell an
  // exact match from a choice among candidates.
  void SetUp() override {
    scratch_.Write("DOOR.SYS", "");
    scratch_.Write("both.txt", "");
    scratch_.Write("BOTH.TXT", "");
    scratch_.Write("Both.Txt", "");
    scratch_.Write("GAME/Screens/FILE.TXT", "");
    scratch_.Write("README", "");
    scratch_.Write("caf\x82.dat", "");  // a CP437 name, kept as raw bytes
  }
  ScratchDir scratch_;
};

struct LookupCase {
  std::string name;
  std::string dos_name;
  std::string host_path;
};

// Takes its parameter through WithParamInterface because DosNames already derives from Test;
// TestWithParam would bring in a second Test base.
class DosNameLookup : public DosNames, public ::testing::WithParamInterface<LookupCase> {};

TEST_P(DosNameLookup, FindsTheEntryWhateverTheCase) { EXPECT_EQ(HostPath(GetParam().dos_name), GetParam().host_path); }

// Each component is matched on its own: an exact match first, else the first in byte order among
// those that differ in case. For bOTH.txt that is BOTH.TXT, as capital O sorts before small o. A
// component that is not found stays as typed, with only its backslashes turned into slashes.
INSTANTIATE_TEST_SUITE_P(
    Names, DosNameLookup,
    ::testing::Values(LookupCase{"LowerCaseFindsUpper", "door.sys", "DOOR.SYS"},
                      LookupCase{"BackslashesAndMixedCaseDirectories", "game\\SCREENS\\file.txt", "GAME/Screens/FILE.TXT"},
                      LookupCase{"ForwardSlashesToo", "Game/screens/File.Txt", "GAME/Screens/FILE.TXT"},
                      LookupCase{"AnExactMatchWins", "Both.Txt", "Both.Txt"},
                      LookupCase{"SeveralCandidatesTakeTheFirstInByteOrder", "bOTH.txt", "BOTH.TXT"},
                      LookupCase{"MissingNameStaysAsGiven", "nothere\\Sub\\x.txt", "nothere/Sub/x.txt"},
                      LookupCase{"DriveLetterIsLeftAlone", "C:\\RA\\door.sys", "C:/RA/door.sys"},
                      LookupCase{"TrailingSeparatorKept", "game\\", "GAME/"},
                      LookupCase{"DotComponentsPass", ".\\game\\..\\readme", "./GAME/../README"},
                      LookupCase{"OnlyAsciiLettersFoldCase", "CAF\x82.DAT", "caf\x82.dat"},
                      LookupCase{"Cp437LettersDoNotFold", "caf\x90.dat", "caf\x90.dat"}),
    [](const auto& info) { return info.param.name; });

TEST_F(DosNames, AbsoluteNamesAreLookedUpFromTheRoot) {
  const std::string root = scratch_.path().string();
  // The part that already matches exactly is returned unchanged; only the components below it get
  // their case corrected.
  EXPECT_EQ(HostPath(root + "\\game\\screens\\file.txt"), root + "/GAME/Screens/FILE.TXT");
}

struct SearchCase {
  std::string pattern;
  bool found;
};

class DosSearch : public DosNames, public ::testing::WithParamInterface<SearchCase> {};

TEST_P(DosSearch, MatchesFilesAndDirectoriesLikeDos) {
  EXPECT_EQ(SearchExists(GetParam().pattern), GetParam().found) << GetParam().pattern;
}

INSTANTIATE_TEST_SUITE_P(Patterns, DosSearch,
                         ::testing::Values(SearchCase{"door.sys", true}, SearchCase{"*.SYS", true},
                                           SearchCase{"d??r.*", true}, SearchCase{"d?r.sys", false},
                                           SearchCase{"*.*", true}, SearchCase{"readme.*", true},
                                           SearchCase{"read*", true}, SearchCase{"*.bat", false},
                                           SearchCase{"game", true}, SearchCase{"G*", true},
                                           SearchCase{"game\\screens\\*.txt", true},
                                           SearchCase{"game\\screens\\*.asc", false},
                                           SearchCase{"missing\\*.*", false}, SearchCase{"game\\", false},
                                           SearchCase{"", false}));

struct FindCase {
  std::string name;
  std::string dos_name;
  std::string path;
  bool exists;
  bool directory;
};

class DosFind : public DosNames, public ::testing::WithParamInterface<FindCase> {
 protected:
  void SetUp() override {
    // The base fixture's files are made first, so that GAMELINK has its GAME directory to lead to.
    // Both link targets are relative and are resolved from the directory that holds the link.
    DosNames::SetUp();
    fs::create_directory_symlink("GAME", scratch_.path() / "GAMELINK");
    fs::create_symlink("NOWHERE", scratch_.path() / "DANGLING");
  }
};

// One look-up answers what SearchExists and IsDirectory would, and gives the
// path to open: the name as given when it is there, else the entry it
// matches in another case, else the name as given.
TEST_P(DosFind, GivesThePathToOpenAndWhatIsThere) {
  const Found found = Find(GetParam().dos_name);
  EXPECT_EQ(found.path, GetParam().path);
  EXPECT_EQ(found.exists, GetParam().exists);
  EXPECT_EQ(found.directory, GetParam().directory);
}

// A link whose target is missing still counts as existing, because its name is taken, but not as a
// directory. With wildcards, exists tells whether something matches, and the path keeps the
// pattern behind the corrected directories. A name ending in a separator reports the directory
// itself while exists stays false.
INSTANTIATE_TEST_SUITE_P(
    Names, DosFind,
    ::testing::Values(FindCase{"AsGiven", "DOOR.SYS", "DOOR.SYS", true, false},
                      FindCase{"FileInAnotherCase", "./door.sys", "./DOOR.SYS", true, false},
                      FindCase{"SubdirectoryInAnotherCase", "Game/SCREENS/file.txt", "GAME/Screens/FILE.TXT", true, false},
                      FindCase{"DosSeparators", "game\\screens", "GAME/Screens", true, true},
                      FindCase{"SeveralTakeTheFirstInByteOrder", "both.TXT", "BOTH.TXT", true, false},
                      FindCase{"LinkToADirectory", "gamelink", "GAMELINK", true, true},
                      FindCase{"LinkToNothingIsThere", "dangling", "DANGLING", true, false},
                      FindCase{"Missing", "./league.cfg", "./league.cfg", false, false},
                      FindCase{"MissingDirectory", "nothere/door.sys", "nothere/door.sys", false, false},
                      FindCase{"Wildcards", "game\\screens\\*.TXT", "GAME/Screens/*.TXT", true, false},
                      FindCase{"NoNameAfterTheSeparator", "game\\", "GAME/", false, true}),
    [](const auto& info) { return info.param.name; });

TEST_F(DosNames, SizesAndDirectories) {
  scratch_.Write("GAME/SCORES.DAT", "12345");
  // Zero is the answer for a directory and for a missing file too, so a size of 0 does not tell
  // whether a file is there.
  EXPECT_EQ(FileSizeOf("game\\scores.dat"), 5u);
  EXPECT_EQ(FileSizeOf("game"), 0u);
  EXPECT_EQ(FileSizeOf("missing.dat"), 0u);
}

// What --check asks before a visit writes: the directory must take a new
// file, an old file must not be read-only or a directory; a link is not
// appended to.
TEST_F(DosNames, WhatMayBeReplacedOrAppendedTo) {
  EXPECT_TRUE(IsDirectory("game\\screens"));
  EXPECT_FALSE(IsDirectory("door.sys"));
  EXPECT_TRUE(CanReplace("door.sys"));
  EXPECT_TRUE(CanReplace("game/NEW.TXT"));
  EXPECT_FALSE(CanReplace("nodir/NEW.TXT"));
  EXPECT_FALSE(CanReplace("game"));
  EXPECT_TRUE(CanAppend("door.sys"));
  EXPECT_TRUE(CanAppend("NEW.LOG"));
  EXPECT_FALSE(CanAppend("nodir/NEW.LOG"));
  EXPECT_FALSE(CanAppend("game"));
  // The link leads to DOOR.SYS, which CanAppend accepted above, so the refusal can only come from
  // the link itself.
  std::filesystem::create_symlink(scratch_.path() / "DOOR.SYS", scratch_.path() / "LINK.LOG");
  EXPECT_FALSE(CanAppend("link.log"));
  EXPECT_FALSE(AccessUser().empty());
}

TEST_F(DosNames, ChangeDirectoryTakesDosNamesAndComesBack) {
  // The current directory belongs to the whole process, so the start is remembered and returned to
  // at the end.
  const std::optional<std::string> start = CurrentDirectory();
  ASSERT_TRUE(start.has_value());
  EXPECT_TRUE(ChangeDirectory("game\\screens"));
  // The system reports the current directory with links resolved, so the expected path is made
  // canonical before the comparison.
  EXPECT_EQ(CurrentDirectory(), (fs::canonical(scratch_.path()) / "GAME" / "Screens").string());
  EXPECT_TRUE(ChangeDirectory(""));  // an empty name changes nothing
  EXPECT_FALSE(ChangeDirectory("nowhere"));
  EXPECT_TRUE(ChangeDirectory(*start));
  EXPECT_EQ(CurrentDirectory(), start);
}

// Read-only takes away the write bits of owner, group and others: 0664 becomes 0444. Clearing it
// gives back only the owner's, so the file ends at 0644 and not at its first mode. A missing file
// and a missing directory have different error codes.
TEST_F(DosNames, AttributesMapOntoWriteBits) {
  chmod("DOOR.SYS", 0664);
  EXPECT_EQ(SetAttributes("door.sys", kReadOnly), 0);
  EXPECT_EQ(ModeOf("DOOR.SYS"), 0444u);
  EXPECT_EQ(SetAttributes("door.sys", kArchive), 0);
  EXPECT_EQ(ModeOf("DOOR.SYS"), 0644u);
  EXPECT_EQ(SetAttributes("missing.asc", kReadOnly), kFileNotFound);
  EXPECT_EQ(SetAttributes("missing\\x.asc", kArchive), kPathNotFound);
}

// ---- the text reader -------------------------------------------------------

std::vector<std::string> ReadAllLines(const std::string& content, LineEnds line_ends) {
  // Writes the content to a file and reads it back to the end. The checks here are EXPECT because
  // ASSERT needs a function that returns nothing.
  ScratchDir scratch;
  scratch.Write("TEXT.ASC", content);
  TextReader reader;
  EXPECT_EQ(reader.Open("text.asc", line_ends), 0);
  std::vector<std::string> lines;
  while (!reader.AtEnd()) lines.push_back(reader.ReadLine());
  // AtEnd also turns true after a failed read, so the error has to be asked for to know the lines
  // are complete.
  EXPECT_EQ(reader.Error(), 0);
  return lines;
}

struct LinesCase {
  std::string name;
  std::string content;
  LineEnds line_ends;
  std::vector<std::string> lines;
};

class TextLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(TextLines, SplitsAsDosTextFiles) {
  EXPECT_EQ(ReadAllLines(GetParam().content, GetParam().line_ends), GetParam().lines);
}

// Longer than the 255 characters a line may keep, so the last 45 must be dropped without becoming
// a line of their own.
const std::string k300(300, 'x');

// With Any, a CR, an LF or the pair ends a line and is removed. With CarriageReturn an LF also
// ends the line but stays in it, and one LF right after a CR is skipped: a CR LF LF b gives "a",
// then a lone LF, then "b". The kept LF is not part of the 255, so the cut line holds 256
// characters. Ctrl-Z ends the file in the middle of a line.
INSTANTIATE_TEST_SUITE_P(
    LineEndRules, TextLines,
    ::testing::Values(
        LinesCase{"CrLf", "one\r\ntwo\r\n", LineEnds::Any, {"one", "two"}},
        LinesCase{"LfOnly", "one\ntwo\n", LineEnds::Any, {"one", "two"}},
        LinesCase{"CrOnly", "one\rtwo\r", LineEnds::Any, {"one", "two"}},
        LinesCase{"Mixed", "a\r\nb\nc\rd", LineEnds::Any, {"a", "b", "c", "d"}},
        LinesCase{"EmptyLinesKept", "a\r\n\r\n\nb", LineEnds::Any, {"a", "", "", "b"}},
        LinesCase{"LastLineWithoutEnd", "one\r\ntwo", LineEnds::Any, {"one", "two"}},
        LinesCase{"CtrlZEndsTheFile", "one\r\ntw\x1Ao\r\nthree\r\n", LineEnds::Any, {"one", "tw"}},
        LinesCase{"LongLineCutAt255", k300 + "\r\nnext\r\n", LineEnds::Any, {std::string(255, 'x'), "next"}},
        LinesCase{"ScreenFileLfEndsALineAndStays", "one\ntwo\r\nthree\n\nfour", LineEnds::CarriageReturn,
                  {"one\n", "two", "three\n", "\n", "four"}},
        LinesCase{"ScreenFileSkipsOneLfAfterCr", "a\r\n\nb\r", LineEnds::CarriageReturn, {"a", "\n", "b"}},
        LinesCase{"ScreenFileLongLfLineIsCut", k300 + "\n" + "y\r\nz", LineEnds::CarriageReturn,
                  {std::string(255, 'x') + "\n", "y", "z"}},
        LinesCase{"EmptyFile", "", LineEnds::Any, {}}),
    [](const auto& info) { return info.param.name; });

TEST(TextReader, ReadingPastTheEndGivesEmptyLines) {
  ScratchDir scratch;
  scratch.Write("ONE.TXT", "only\r\n");
  TextReader reader;
  ASSERT_EQ(reader.Open("one.txt", LineEnds::Any), 0);
  EXPECT_EQ(reader.ReadLine(), "only");
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.ReadLine(), "");
  // At a clean end a number reads as 0.0, as an empty line reads as "". The result nullopt is left
  // for text that is no number and for failed reads.
  EXPECT_EQ(reader.ReadReal(), 0.0);
  EXPECT_EQ(reader.Error(), 0);
}

struct OpenCase {
  std::string name;
  std::string dos_name;
  int error;
};

class TextReaderOpen : public ::testing::TestWithParam<OpenCase> {};

TEST_P(TextReaderOpen, ReportsDosErrorCodes) {
  ScratchDir scratch;
  scratch.Write("SUB/THERE.TXT", "x");
  TextReader reader;
  EXPECT_EQ(reader.Open(GetParam().dos_name, LineEnds::Any), GetParam().error);
}

// A file in the place of a directory counts as a missing path, not as a missing file. Opening a
// directory itself is refused as access denied.
INSTANTIATE_TEST_SUITE_P(Opens, TextReaderOpen,
                         ::testing::Values(OpenCase{"Found", "sub\\there.txt", 0},
                                           OpenCase{"MissingFile", "sub\\gone.txt", kFileNotFound},
                                           OpenCase{"MissingDirectory", "nodir\\there.txt", kPathNotFound},
                                           OpenCase{"FileUsedAsDirectory", "sub\\there.txt\\x", kPathNotFound},
                                           OpenCase{"ADirectory", "sub", kAccessDenied}),
                         [](const auto& info) { return info.param.name; });

TEST(TextReader, AReadErrorIsReportedAs100) {
  TextReader reader;
  // Reading a process's memory at address 0 fails with EIO.
  ASSERT_EQ(reader.Open("/proc/self/mem", LineEnds::Any), 0);
  // The open succeeds and the failure only appears with the first read, so a caller has to look at
  // Error after reading and not just at the result of Open.
  EXPECT_EQ(reader.ReadLine(), "");
  EXPECT_EQ(reader.Error(), kDiskReadError);
  // Being at the end after an error is what stops a loop that reads until AtEnd.
  EXPECT_TRUE(reader.AtEnd());
  EXPECT_EQ(reader.ReadReal(), std::nullopt);
}

struct RealCase {
  std::string text;
  std::optional<double> value;
};

class ReadRealTable : public ::testing::TestWithParam<RealCase> {};

TEST_P(ReadRealTable, ReadsDecimalAndScientificNumbers) {
  ScratchDir scratch;
  scratch.Write("NUMBER.DAT", GetParam().text);
  TextReader reader;
  ASSERT_EQ(reader.Open("number.dat", LineEnds::Any), 0);
  const std::optional<double> value = reader.ReadReal();
  // Must end the test on a mismatch, since the comparison below dereferences both values.
  ASSERT_EQ(value.has_value(), GetParam().value.has_value()) << "'" << GetParam().text << "'";
  if (value) {
    EXPECT_DOUBLE_EQ(*value, *GetParam().value) << "'" << GetParam().text << "'";
  }
  // Malformed text is reported only through the missing value; Error is for failures of the file
  // itself.
  EXPECT_EQ(reader.Error(), 0);
}

// Blanks and line ends before the number are skipped, and the number runs to the next blank, so
// "42 rest" gives 42 while "12abc" is refused whole. Nothing but blanks, or a Ctrl-Z before the
// digits, reads as 0.0. A value too large for a double, such as 1e999, is refused and does not
// become infinity.
INSTANTIATE_TEST_SUITE_P(
    Numbers, ReadRealTable,
    ::testing::Values(RealCase{"150", 150.0}, RealCase{"12.5\r\n", 12.5}, RealCase{" 1.2345000000E+02\r\n", 123.45},
                      RealCase{"-1.0000000000E-02", -0.01}, RealCase{" 0.0000000000E+00", 0.0},
                      RealCase{"-3e-1", -0.3}, RealCase{"+7", 7.0}, RealCase{"2.", 2.0}, RealCase{".5", 0.5},
                      RealCase{"\r\n\t\r\n  42 rest", 42.0}, RealCase{"", 0.0}, RealCase{"  \r\n ", 0.0},
                      RealCase{" \x1A 5", 0.0}, RealCase{"12abc", std::nullopt}, RealCase{"abc", std::nullopt},
                      RealCase{"1e", std::nullopt}, RealCase{"1e+", std::nullopt}, RealCase{"--1", std::nullopt},
                      RealCase{"1.5.2", std::nullopt}, RealCase{".", std::nullopt}, RealCase{"$10", std::nullopt},
                      RealCase{"1e999", std::nullopt}, RealCase{"1,5", std::nullopt}));

TEST(TextReader, NumbersThenLinesAsTheScoreFileIsRead) {
  ScratchDir scratch;
  scratch.Write("SCORES.DAT", " 1.5000000000E+02 \r\n12.5\nJane Doe\r\n03-01-92\r\n");
  TextReader reader;
  ASSERT_EQ(reader.Open("scores.dat", LineEnds::Any), 0);
  EXPECT_EQ(reader.ReadReal(), 150.0);
  reader.SkipLine();
  EXPECT_EQ(reader.ReadReal(), 12.5);
  // ReadReal stops before the line end. Without this skip the next ReadLine would return the empty
  // rest of the 12.5 line instead of the name.
  reader.SkipLine();
  EXPECT_EQ(reader.ReadLine(), "Jane Doe");
  EXPECT_EQ(reader.ReadLine(), "03-01-92");
  EXPECT_TRUE(reader.AtEnd());
}

TEST(TextReader, StaysUsableAfterABadNumber) {
  ScratchDir scratch;
  scratch.Write("BAD.DAT", "oops 3\r\n7\r\n");
  TextReader reader;
  ASSERT_EQ(reader.Open("bad.dat", LineEnds::Any), 0);
  EXPECT_EQ(reader.ReadReal(), std::nullopt);
  EXPECT_EQ(reader.Error(), 0);
  // Drops what is left of the bad line, including its 3, so that the next number read is the 7.
  reader.SkipLine();
  EXPECT_EQ(reader.ReadReal(), 7.0);
}

TEST(TextReader, ReopeningStartsTheNewFileFromItsTop) {
  ScratchDir scratch;
  scratch.Write("A.TXT", "a1\r\na2\r\n");
  scratch.Write("B.TXT", "b1\r\n");
  TextReader reader;
  ASSERT_EQ(reader.Open("a.txt", LineEnds::Any), 0);
  EXPECT_EQ(reader.ReadLine(), "a1");
  // Opened while a2 is still unread in the first file; nothing of it may show up in the second.
  ASSERT_EQ(reader.Open("b.txt", LineEnds::Any), 0);
  EXPECT_EQ(reader.ReadLine(), "b1");
  reader.Close();
  EXPECT_TRUE(reader.AtEnd());
}

// ---- writing ---------------------------------------------------------------

TEST(AppendToFile, CreatesThenAppends) {
  ScratchDir scratch;
  EXPECT_EQ(AppendToFile("PROG_ERR.LOG", "first\r\n"), 0);
  // The lower-case name has to find the log made by the first call; the listing below shows that
  // no second file appeared.
  EXPECT_EQ(AppendToFile("prog_err.log", "second\r\n"), 0);
  EXPECT_EQ(scratch.Read("PROG_ERR.LOG"), "first\r\nsecond\r\n");
  EXPECT_EQ(NamesIn(scratch.path()), std::vector<std::string>{"PROG_ERR.LOG"});
  EXPECT_EQ(AppendToFile("nodir\\x.log", "x"), kPathNotFound);
  EXPECT_EQ(AppendToFile("/dev/full", "x"), kAccessDenied);  // a device is not a log
}

// What may stand where a log or the lock should be in a shared game
// directory; none is written or locked through.
struct NotAFileCase {
  const char* name;
  // Puts something other than an ordinary file at where. The directory elsewhere is for link
  // targets, so the test can see whether anything was written or made through a link.
  void (*arrange)(const fs::path& where, const fs::path& elsewhere);

  friend void PrintTo(const NotAFileCase& c, std::ostream* os) { *os << c.name; }
};

class SharedFileRefuses : public ::testing::TestWithParam<NotAFileCase> {};

TEST_P(SharedFileRefuses, NeitherTheLogNorTheLockGoesThroughIt) {
  ScratchDir scratch;
  const fs::path elsewhere = scratch.path() / "elsewhere";
  fs::create_directory(elsewhere);
  GetParam().arrange(scratch.path() / "PROG_ERR.LOG", elsewhere);
  GetParam().arrange(scratch.path() / "!FIZZ10.LCK", elsewhere);
  // Taken after arranging, as LinkToAFile has already put its empty targets there.
  const std::vector<std::string> before = NamesIn(elsewhere);

  EXPECT_EQ(AppendToFile("PROG_ERR.LOG", "record\r\n"), kAccessDenied);
  {
    ExclusiveLock lock("!FIZZ10.LCK");
    EXPECT_FALSE(lock.Held());
  }
  EXPECT_EQ(NamesIn(elsewhere), before);
  // The names alone would not show a write into an existing target, so each one must also still be
  // empty.
  for (const std::string& name : before) EXPECT_EQ(scratch.Read("elsewhere/" + name), "") << name;
}

INSTANTIATE_TEST_SUITE_P(
    Shared, SharedFileRefuses,
    ::testing::Values(
        NotAFileCase{"LinkToAFile",
                     [](const fs::path& where, const fs::path& elsewhere) {
                       // Named after the link, so the log and the lock each get a target of their
                       // own.
                       const fs::path target = elsewhere / where.filename();
                       std::FILE* made = std::fopen(target.c_str(), "w");
                       std::fclose(made);
                       fs::create_symlink(target, where);
                     }},
        NotAFileCase{"LinkToNothing",
                     [](const fs::path& where, const fs::path& elsewhere) {
                       // The target does not exist; an open that creates files and follows links
                       // would make it, and the listing of elsewhere would change.
                       fs::create_symlink(elsewhere / where.filename(), where);
                     }},
        NotAFileCase{"Fifo", [](const fs::path& where, const fs::path&) { mkfifo(where.c_str(), 0666); }},
        NotAFileCase{"Directory", [](const fs::path& where, const fs::path&) { fs::create_directory(where); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Nodes running as different users share a group: what one makes in a
// group-writable directory the others may write, whatever the umask.
TEST(AppendToFile, MakesTheLogAndTheLockGroupWritableInAGroupWritableDirectory) {
  ScratchDir scratch;
  ASSERT_EQ(mkdir("shared", 02775), 0);
  // The mode given to mkdir is reduced by the umask in force, so it is set again to be exact.
  ASSERT_EQ(chmod("shared", 02775), 0);
  // With 022 a file asked for as 0666 would come out as 0644. The 0664 expected below therefore
  // needs the group's write bit to be added on purpose.
  const mode_t umask_before = umask(022);
  EXPECT_EQ(AppendToFile("shared/PROG_ERR.LOG", "x"), 0);
  { ExclusiveLock lock("shared/!FIZZ10.LCK"); }
  EXPECT_EQ(AppendToFile("PRIVATE.LOG", "x"), 0);
  // Restored before the results are checked, because the umask holds for the whole process and
  // later tests make files too.
  umask(umask_before);
  EXPECT_EQ(ModeOf("shared/PROG_ERR.LOG"), 0664u);
  EXPECT_EQ(ModeOf("shared/!FIZZ10.LCK"), 0664u);
  EXPECT_EQ(ModeOf("PRIVATE.LOG") & 0020u, 0u) << "the scratch directory is not group-writable";
}

TEST(ReplaceFile, ReplacesTheContentAndKeepsThePermissions) {
  ScratchDir scratch;
  scratch.Write("!FIZZ10.DAT", "old table");
  chmod("!FIZZ10.DAT", 0640);
  EXPECT_EQ(ReplaceFile("!fizz10.dat", "new"), 0);
  EXPECT_EQ(scratch.Read("!FIZZ10.DAT"), "new");
  EXPECT_EQ(ModeOf("!FIZZ10.DAT"), 0640u);
  EXPECT_EQ(NamesIn(scratch.path()), std::vector<std::string>{"!FIZZ10.DAT"});  // no temporary left

  EXPECT_EQ(ReplaceFile("made.dat", "fresh"), 0);
  EXPECT_EQ(scratch.Read("made.dat"), "fresh");
  EXPECT_EQ(ReplaceFile("nodir\\made.dat", "x"), kPathNotFound);
  // The name is a directory, which a file must not replace.
  EXPECT_EQ(ReplaceFile(".", "x"), kAccessDenied);
}

// The same content again leaves the very file there (no new inode, nothing
// synced); content of the same length but other bytes still replaces it.
TEST(ReplaceFile, LeavesAFileThatHoldsTheContentAlready) {
  ScratchDir scratch;
  scratch.Write("BULLETIN.TXT", "scores");
  struct stat before {};
  stat("BULLETIN.TXT", &before);
  EXPECT_EQ(ReplaceFile("bulletin.txt", "scores"), 0);
  struct stat after {};
  stat("BULLETIN.TXT", &after);
  // Replacing goes by way of a new file, so an unchanged inode number shows that the old one was
  // left alone.
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(ReplaceFile("BULLETIN.TXT", "Scores"), 0);
  EXPECT_EQ(scratch.Read("BULLETIN.TXT"), "Scores");
}

// Lowers the process's file-size limit so that writes past it fail with
// EFBIG, the same way a full disk fails them (and even for root).
class FileSizeLimit {
 public:
  // SIGXFSZ is ignored because its default action would end the process before the write could
  // return EFBIG. Only the soft limit is lowered; lowering the hard one could not be undone
  // without privileges.
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit lowered = saved_;
    lowered.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &lowered);
  }
  ~FileSizeLimit() {
    // The limit goes back first, so that no write can meet the low limit once the signal has its
    // old action again.
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_handler_);
  }

 private:
  rlimit saved_{};
  void (*previous_handler_)(int) = nullptr;
};

TEST(ReplaceFile, AFailedWriteLeavesTheOldFileWholeAndNoTemporary) {
  ScratchDir scratch;
  const std::string old_table = "the old table, whole";
  scratch.Write("!FIZZ10.DAT", old_table);
  int result = 0;
  {
    // The 64 bytes written pass the limit of 8, so the write fails partway. The scope lifts the
    // limit again before the checks, whose own output could otherwise run into it.
    FileSizeLimit limit(8);
    result = ReplaceFile("!FIZZ10.DAT", std::string(64, 'n'));
  }
  EXPECT_EQ(result, kDiskWriteError);
  EXPECT_EQ(scratch.Read("!FIZZ10.DAT"), old_table);
  EXPECT_EQ(NamesIn(scratch.path()), std::vector<std::string>{"!FIZZ10.DAT"});
}

// A pid no process has any more: a child's, once it has been reaped.
pid_t GonePid() {
  const pid_t child = fork();
  // Leaves with _exit so that the child does not flush output buffers or run exit handlers copied
  // from the test program.
  if (child == 0) _exit(0);
  // Until it is waited for, an ended child stays as a zombie and its pid still counts as existing.
  waitpid(child, nullptr, 0);
  return child;
}

// Also when the file already holds the content and is not rewritten.
class ReplaceFileStale : public ::testing::TestWithParam<bool> {};

TEST_P(ReplaceFileStale, RemovesTheTemporariesOfProcessesThatNoLongerExist) {
  ScratchDir scratch;
  // With the content already in place, ReplaceFile has nothing to write, yet it must still clear
  // away the stale temporaries.
  if (GetParam()) scratch.Write("!FIZZ10.DAT", "new");
  const std::string gone = std::to_string(GonePid());
  // The parent of the test program serves as a process that is running but is not the one calling
  // ReplaceFile.
  const std::string alive = std::to_string(getppid());
  const std::vector<std::string> kept = {
      ".!FIZZ10.DAT." + alive + ".0",  // a live node may still be writing it
      ".!FIZZ10.DAT." + gone + ".x",   // not a temporary's name
      ".!FIZZ10.DAT.." + gone,         // nor this
      ".BULLETIN.TXT." + gone + ".0",  // another file's: its own next save removes it
      "!FIZZ10.DAT." + gone + ".0",
  };
  for (const std::string& name : kept) scratch.Write(name, "x");
  // A temporary is called a dot, the file's name, the writer's pid and a number. These two have a
  // dead writer and a valid number, of one digit and of two, and must be gone afterwards.
  scratch.Write(".!FIZZ10.DAT." + gone + ".0", "half a table");
  scratch.Write(".!FIZZ10.DAT." + gone + ".12", "another");

  EXPECT_EQ(ReplaceFile("!FIZZ10.DAT", "new"), 0);
  std::vector<std::string> expected = kept;
  expected.push_back("!FIZZ10.DAT");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(NamesIn(scratch.path()), expected);
}

INSTANTIATE_TEST_SUITE_P(NewOrUnchanged, ReplaceFileStale, ::testing::Bool());

// ---- the lock --------------------------------------------------------------

bool OtherHolderCanLock(const char* path) {
  // Opens the file anew, since flock treats each open as a holder of its own, even within one
  // process. LOCK_NB makes a taken lock an immediate no instead of a wait, and closing gives up a
  // lock it did get. A file that cannot be opened also gives false.
  const int fd = open(path, O_RDWR);
  const bool locked = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (fd >= 0) close(fd);
  return locked;
}

TEST(ExclusiveLock, ExcludesOthersUntilReleased) {
  ScratchDir scratch;
  {
    ExclusiveLock lock("!FIZZ10.LCK");
    EXPECT_TRUE(lock.Held());
    EXPECT_FALSE(OtherHolderCanLock("!FIZZ10.LCK"));
  }
  // The helper does not create the file, so this also shows that releasing the lock leaves the
  // lock file in place.
  EXPECT_TRUE(OtherHolderCanLock("!FIZZ10.LCK"));
}

TEST(ExclusiveLock, ASecondHolderWaitsForTheFirst) {
  ScratchDir scratch;
  std::atomic<bool> second_holds{false};
  // Held through a pointer so that the lock can be released at a chosen moment while the second
  // thread waits.
  auto first = std::make_unique<ExclusiveLock>("table.lck");
  std::thread second([&] {
    ExclusiveLock lock("TABLE.LCK");  // the same file, by a DOS name
    second_holds = lock.Held();
  });
  // Gives the second thread time to reach the lock; if it were let through, the flag would most
  // likely be set by now.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(second_holds);
  first.reset();
  second.join();
  EXPECT_TRUE(second_holds);
}

// A holder that never lets go (here another open of the file, which flock
// treats as a separate holder); SIGTERM must still free the waiting node.
TEST(ExclusiveLock, AnEndSignalGivesUpTheWaitBehindAStuckHolder) {
  ScratchDir scratch;
  // Run in a child so that the alarm, the signal handlers and SIGTERM do not touch the test
  // program itself.
  fizz::testing::InChildProcess([] {
    alarm(5);  // a wait that never ends kills the child, which fails the test
    ProcessSignals signals;
    const int holder = open("!FIZZ10.LCK", O_RDWR | O_CREAT, 0644);
    ASSERT_EQ(flock(holder, LOCK_EX), 0);
    const pthread_t waiting = pthread_self();
    std::thread signaller([waiting] {
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      // Sent to the waiting thread in particular. A signal sent to the process could be delivered
      // to this helper thread and leave the wait uninterrupted.
      pthread_kill(waiting, SIGTERM);
    });
    ExclusiveLock lock("!FIZZ10.LCK");
    signaller.join();
    EXPECT_FALSE(lock.Held());
  });
}

// Nodes may run as different users: one that may not write the lock file
// another created still takes the lock.
TEST(ExclusiveLock, IsTakenOnALockFileThisUserMayNotWrite) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to run a node as another user";
  ScratchDir scratch;
  { ExclusiveLock made("!FIZZ10.LCK"); }
  // Leaves writing to root, who made the file, so the child below can open it only for reading.
  chmod("!FIZZ10.LCK", 0644);
  // One pipe carries the child's answer, the other tells it to finish; between the two the child
  // keeps the lock while the parent tests it.
  int held_pipe[2];
  int release_pipe[2];
  ASSERT_EQ(pipe(held_pipe), 0);
  ASSERT_EQ(pipe(release_pipe), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The group is changed first, because without root's user id the process may no longer change
    // it. Each failing step has its own exit code, which shows in the status printed below.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(2);
    ExclusiveLock lock("!FIZZ10.LCK");
    const char held = lock.Held() ? 'y' : 'n';
    if (write(held_pipe[1], &held, 1) != 1) _exit(3);
    char release = 0;
    // Waits here with the lock still held until the parent has made its own attempt.
    if (read(release_pipe[0], &release, 1) != 1) _exit(4);
    _exit(0);
  }
  char held = 0;
  ASSERT_EQ(read(held_pipe[0], &held, 1), 1);
  EXPECT_EQ(held, 'y');
  EXPECT_FALSE(OtherHolderCanLock("!FIZZ10.LCK"));
  ASSERT_EQ(write(release_pipe[1], "x", 1), 1);
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  for (int fd : {held_pipe[0], held_pipe[1], release_pipe[0], release_pipe[1]}) close(fd);
}

TEST(ExclusiveLock, IsNotHeldWhenTheLockFileCannotBeMade) {
  ScratchDir scratch;
  ExclusiveLock lock("nodir\\table.lck");
  // A missing directory must end in a lock that is not held, so callers have to ask Held before
  // they rely on it.
  EXPECT_FALSE(lock.Held());
}

}  // namespace
}  // namespace fizz::files

namespace fizz::files {
namespace {

TEST(NewFileTest, IsMadeOnceWithItsPermissionsAndNeverOverAnother) {
  ScratchDir dir;
  EXPECT_EQ(CreateNewFile("secret.key", "seed\n", 0600), 0);
  // Only the bits for group and others are tested; none of them may be set on a file asked for as
  // 0600.
  EXPECT_EQ(ModeOf("secret.key") & 0077, 0u);
  EXPECT_EQ(CreateNewFile("secret.key", "other\n", 0600), kFileExists);
  // The refused second call must leave the first content as it was.
  EXPECT_EQ(dir.Read("secret.key"), "seed\n");
  EXPECT_EQ(CreateNewFile("no/such/dir/file", "", 0600), kPathNotFound);
  EXPECT_EQ(RemoveFile("secret.key"), 0);
  EXPECT_EQ(RemoveFile("secret.key"), kFileNotFound);
}

// What another user may put in a shared inbound: a link to a file of this
// user's, a FIFO that would block the open, a file larger than asked for.
TEST(OrdinaryFileTest, ReadsAtMostTheBytesAskedOfAnOrdinaryFileOnly) {
  ScratchDir dir;
  dir.Write("packet", "0123456789");
  dir.Write("secret", "of this user");
  std::string content;
  EXPECT_EQ(ReadOrdinaryFile("packet", 4, content), 0);
  EXPECT_EQ(content, "0123");
  EXPECT_EQ(ReadOrdinaryFile("packet", 100, content), 0);
  EXPECT_EQ(content, "0123456789");
  fs::create_symlink(dir.path() / "secret", dir.path() / "link");
  EXPECT_EQ(ReadOrdinaryFile("link", 100, content), kAccessDenied);
  // The ten digits of the previous read must be gone, so a caller that overlooks the error does
  // not work on old data.
  EXPECT_TRUE(content.empty());
  ASSERT_EQ(mkfifo((dir.path() / "fifo").c_str(), 0600), 0);
  EXPECT_EQ(ReadOrdinaryFile("fifo", 100, content), kAccessDenied);
  EXPECT_EQ(ReadOrdinaryFile("none", 100, content), kFileNotFound);
}

TEST(DirectoryTest, ListsOrdinaryFilesInOrderAndMakesMissingDirectories) {
  ScratchDir dir;
  EXPECT_EQ(MakeDirectories("league/spool/1.1.2.0"), 0);
  EXPECT_TRUE(DirectoryUsable("league/spool/1.1.2.0"));
  EXPECT_FALSE(DirectoryUsable("league/nothing"));
  dir.Write("league/b.FZL", "");
  dir.Write("league/a.FZL", "");
  // The files were written in the other order, so this shows the sorting. The spool directory
  // beside them is left out, as only ordinary files are listed.
  EXPECT_EQ(FileNames("league"), (std::vector<std::string>{"a.FZL", "b.FZL"}));
  EXPECT_TRUE(FileNames("nothing").empty());
  dir.Write("plain", "");
  // An ordinary file stands where the parent directory would have to be.
  EXPECT_NE(MakeDirectories("plain/below"), 0);
}

// The bad packets' folder may be on another file system than the mailer's
// inbound: the move is a copy and a removal there.
TEST(MoveFileTest, MovesWithinAndAcrossFileSystems) {
  ScratchDir dir;
  dir.Write("one", "first");
  EXPECT_EQ(MoveFile("one", "two"), 0);
  EXPECT_FALSE(dir.Exists("one"));
  EXPECT_EQ(dir.Read("two"), "first");

  const fs::path shm = "/dev/shm";
  struct stat here {};
  struct stat there {};
  // Different device numbers mean different file systems, where a rename fails and the copy is
  // needed. On a single one the rest would only repeat the move above, so it is skipped.
  if (stat(dir.path().c_str(), &here) != 0 || stat(shm.c_str(), &there) != 0 || here.st_dev == there.st_dev) {
    GTEST_SKIP() << "no second file system at " << shm;
  }
  // This directory is shared by the whole machine, so the pid keeps test runs at the same time
  // apart.
  const fs::path target = shm / ("fizz-move-" + std::to_string(getpid()));
  EXPECT_EQ(MoveFile("two", target.string()), 0);
  EXPECT_FALSE(dir.Exists("two"));
  std::string moved;
  EXPECT_EQ(ReadWholeFile(target.string(), moved), 0);
  EXPECT_EQ(moved, "first");
  dir.Write("three", "again");
  EXPECT_NE(MoveFile("three", target.string()), 0);  // never over a file there
  // A refused move must leave the source in place, or its content would be lost.
  EXPECT_TRUE(dir.Exists("three"));
  // The target lies outside the scratch directory, so it has to be removed here.
  fs::remove(target);
}

}  // namespace
}  // namespace fizz::files
