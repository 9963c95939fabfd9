// A save that meets a full disk: a small file system filled up, or a
// file-size limit (prlimit) below the size of the new table.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "e2e/child_process.h"
#include "e2e/visit.h"

namespace fizz::testing {
namespace {

std::string ReadWhole(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(file), {});
}

void WriteWhole(const std::filesystem::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

// January's table with ten long names: the door empties it for this month
// and saves, and the empty table (233 bytes) does not fit in 200.
std::string JanuaryTable() {
  std::string money;
  std::string names;
  std::string dates;
  for (int i = 0; i < 10; ++i) {
    money += " " + std::to_string(9 - i) + ".0000000000E+01\r\n";
    names += "A Player With A Long Name " + std::to_string(10 + i) + "\r\n";
    dates += "01-15-26\r\n";
  }
  return money + names + dates + "1\r\n";
}

// The door's ending: the disk-write error, the old table as it was, the
// record logged, no temporary left.
void ExpectTheSaveFailedCleanly(const std::filesystem::path& dir, std::optional<int> code, const std::string& old_table) {
  EXPECT_EQ(code, 101);
  EXPECT_EQ(ReadWhole(dir / "!FIZZ10.DAT"), old_table);
  const std::string log = ReadWhole(dir / "PROG_ERR.LOG");
  EXPECT_NE(log.find("Exitcode = 101"), std::string::npos) << log;
  EXPECT_NE(log.find("Disk write error"), std::string::npos) << log;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    EXPECT_FALSE(entry.path().filename().string().starts_with(".!FIZZ10.DAT.")) << entry.path();
  }
}

TEST(FullDiskTest, ASaveThatDoesNotFitKeepsTheOldTableAndEndsWithTheDiskWriteError) {
  GameDir game;
  const std::string old_table = JanuaryTable();
  game.dir.Write("!FIZZ10.DAT", old_table);
  ChildProcess door(game.dir.path(), {"/usr/bin/prlimit", "--fsize=200", FIZZWELL_BINARY, "fizzwell.cfg"});
  door.Send("Y\r 4");
  // The record (167 bytes) fits under the limit.
  ExpectTheSaveFailedCleanly(game.dir.path(), door.WaitForExit(std::chrono::seconds(30)), old_table);
}

// A tmpfs of its own, mounted for the test's life (root only).
class SmallFileSystem {
 public:
  explicit SmallFileSystem(const std::filesystem::path& at) : at_(at) {
    std::filesystem::create_directory(at_);
    mounted_ = geteuid() == 0 && mount("fizz-full", at_.c_str(), "tmpfs", 0, "size=256k") == 0;
  }
  ~SmallFileSystem() {
    if (mounted_) umount2(at_.c_str(), MNT_DETACH);
  }
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;
  bool Mounted() const { return mounted_; }

  // Writes a file until the file system has no page left.
  void FillUp() const {
    const int fd = open((at_ / "filler").c_str(), O_WRONLY | O_CREAT, 0644);
    const std::string block(4096, 'f');
    while (write(fd, block.data(), block.size()) > 0) {
    }
    while (write(fd, "f", 1) > 0) {
    }
    close(fd);
  }

 private:
  std::filesystem::path at_;
  bool mounted_ = false;
};

// On a full disk the new table's temporary gets no room, while the record
// still fits in the page the log file already has.
TEST(FullDiskTest, OnAFullFileSystemTheOldTableStaysAndTheRecordIsWrittenWhereItFits) {
  GameDir game;
  SmallFileSystem disk(game.dir.path() / "node");
  if (!disk.Mounted()) GTEST_SKIP() << "needs root to mount a tmpfs";
  const std::filesystem::path node = game.dir.path() / "node";
  for (const auto& entry : std::filesystem::directory_iterator(game.dir.path())) {
    if (entry.is_regular_file()) std::filesystem::copy_file(entry.path(), node / entry.path().filename());
  }
  const std::string old_table = JanuaryTable();
  WriteWhole(node / "!FIZZ10.DAT", old_table);
  WriteWhole(node / "PROG_ERR.LOG", "an earlier record\r\n");
  disk.FillUp();

  ChildProcess door(node, {FIZZWELL_BINARY, "fizzwell.cfg"});
  door.Send("Y\r 4");
  ExpectTheSaveFailedCleanly(node, door.WaitForExit(std::chrono::seconds(30)), old_table);
  EXPECT_TRUE(ReadWhole(node / "PROG_ERR.LOG").starts_with("an earlier record\r\n"));
}

}  // namespace
}  // namespace fizz::testing
