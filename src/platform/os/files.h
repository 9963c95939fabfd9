#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fizz::files {

// DOS error codes reported by the operations below (0 is success).
constexpr int kFileNotFound = 2;
constexpr int kPathNotFound = 3;
constexpr int kTooManyOpenFiles = 4;
constexpr int kAccessDenied = 5;
// Run-time I/O error numbers of the file layer.
constexpr int kDiskReadError = 100;
constexpr int kDiskWriteError = 101;
constexpr int kBadNumericFormat = 106;

// DOS names on a case-sensitive file system: '\' and '/' both separate
// directories, and a component that does not exist as given is matched
// case-insensitively in its directory, so "door.sys" finds DOOR.SYS.
// Gives the host path to use (the name as given when nothing matches).
std::string HostPath(std::string_view dos_name);

// The host path as an absolute one, for messages that name a file in full.
std::string FullPath(std::string_view dos_name);

// A directory search with every attribute allowed; '*' and '?' may appear in
// the last component.
bool SearchExists(std::string_view dos_pattern);
bool IsDirectory(std::string_view dos_name);

// A name looked up once, so that asking whether it is there, whether it is a
// directory, and then opening it costs no second search: the host path (as
// HostPath gives it; open that, not the name), whether SearchExists finds the
// name, and whether IsDirectory would say so of it.
struct Found {
  std::string path;
  bool exists = false;
  bool directory = false;
};
Found Find(std::string_view dos_name);

// Whether the user the door runs as may write as the door will (access()
// with W_OK, nothing opened): replace the file whole (a new file beside it
// renamed over it: its directory writable, and an old file not read-only),
// or append to it (an old file writable, else its directory).
bool CanReplace(std::string_view dos_name);
bool CanAppend(std::string_view dos_name);
// The user whose rights those are, by name (or number).
std::string AccessUser();
// Size of an ordinary file, 0 when there is none.
std::uint32_t FileSizeOf(std::string_view dos_name);

std::optional<std::string> CurrentDirectory();
bool ChangeDirectory(std::string_view dos_name);  // an empty name changes nothing

// Attribute bits: 01h read-only (no write permission), 20h archive (writable).
constexpr std::uint8_t kReadOnly = 0x01;
constexpr std::uint8_t kArchive = 0x20;
int SetAttributes(std::string_view dos_name, std::uint8_t attributes);

// A decimal or scientific number and nothing else: an optional sign, digits
// with an optional fraction (or a fraction alone), an optional exponent.
// Nothing for any other text, and for a number no double can hold (1E999).
std::optional<double> ParseReal(std::string_view token);

// When the file was last written, in nanoseconds; nothing when it is not there.
std::optional<std::int64_t> ModifiedNs(std::string_view dos_name);

// How a text file's lines end.
enum class LineEnds {
  Any,             // CR LF, LF or CR alone
  // A CR ends a line and one LF right after it is skipped; an LF alone also
  // ends a line but stays as its last character, to be sent as it is.
  CarriageReturn,
};

// Reads a DOS text file: lines of at most 255 characters (the rest of a longer
// line is skipped), a Ctrl-Z ends the file.
class TextReader {
 public:
  TextReader() = default;
  ~TextReader();
  TextReader(const TextReader&) = delete;
  TextReader& operator=(const TextReader&) = delete;

  int Open(std::string_view dos_name, LineEnds line_ends);  // 0 or a DOS error code
  // As Open, for a file others may write to (the nodes' shared table): never
  // through a symbolic link, and never a FIFO or a device (kAccessDenied).
  int OpenOrdinary(std::string_view dos_name, LineEnds line_ends);
  bool AtEnd() const;
  std::string ReadLine();  // empty text at the end of the file
  // Reads a decimal or scientific number as Pascal's Read does: skips blanks,
  // control characters and line ends first; 0 at the end of the file. Returns
  // nothing when the text there is not a number (run-time error 106), and
  // leaves the rest of that line unread.
  std::optional<double> ReadReal();
  void SkipLine();  // to the start of the next line
  int Error() const;  // a read error met so far (100), or 0
  void Close();

 private:
  struct State;
  void Take(int fd, LineEnds line_ends);
  State* state_ = nullptr;
};

// Reads a whole file as bytes; 0 or a DOS error code.
int ReadWholeFile(std::string_view dos_name, std::string& content);
// Reads at most `most` bytes of an ordinary file that others may write to (a
// mailer's inbound): never through a symbolic link, and never from a FIFO or
// a device, which could block or feed endless bytes (kAccessDenied for
// those). A file longer than `most` gives its first `most` bytes only.
int ReadOrdinaryFile(std::string_view dos_name, std::size_t most, std::string& content);

// Writes a temporary file beside the target and renames it over the target, so
// a crash or a full disk leaves the old file whole; 0 or an error code. The
// new file keeps the old one's permissions.
int ReplaceFile(std::string_view dos_name, std::string_view content);
// As ReplaceFile, for a file that users sharing a group all rewrite (the
// mailer's attach lists, the league's files): one made where there was none
// is group-writable when its directory is, as AppendToFile's are.
int ReplaceSharedFile(std::string_view dos_name, std::string_view content);
// Appends the content with one write, so writers sharing the file never
// interleave inside it; creates the file when missing (readable and
// writable for the group in a group-writable directory); 0 or an error code.
// A symbolic link or anything but a regular file is refused (access denied),
// never written through.
int AppendToFile(std::string_view dos_name, std::string_view content);

// Writes to standard error (DOS handle 2), for what could not be written
// where it belongs.
void WriteStandardError(std::string_view text);

// A new file that must not exist yet, made with O_EXCL and the given
// permissions, written and synced: 0, kFileExists when there is one, or an
// error code. The way to take a mailer's busy flag or to make a secret key
// that is never overwritten.
constexpr int kFileExists = 80;
int CreateNewFile(std::string_view dos_name, std::string_view content, unsigned mode);
int RemoveFile(std::string_view dos_name);  // 0, or an error code (kFileNotFound when none)
// The ordinary files of a directory, in byte order; none when it cannot be read.
std::vector<std::string> FileNames(std::string_view dos_dir);
// The directory and those above it, each made when missing; 0 or an error code.
int MakeDirectories(std::string_view dos_dir);
// A file's permission bits (of a link itself, not what it names), or nothing
// when there is no such file.
std::optional<unsigned> PermissionsOf(std::string_view dos_name);
// A directory this process can list, create files in and remove them from.
bool DirectoryUsable(std::string_view dos_dir);
// Moves a file by renaming it; where the two names are on different file
// systems, by a synced copy of the ordinary file (never through a link,
// never over a file already there) and then removing the original. 0 or an
// error code.
int MoveFile(std::string_view dos_from, std::string_view dos_to);

// An exclusive lock held on a small lock file for as long as the object lives.
// Blocks until the lock is free. The lock file is opened as AppendToFile
// opens its file: a symbolic link or a file that is not regular is not held.
class ExclusiveLock {
 public:
  explicit ExclusiveLock(std::string_view dos_lock_name);
  ~ExclusiveLock();
  ExclusiveLock(const ExclusiveLock&) = delete;
  ExclusiveLock& operator=(const ExclusiveLock&) = delete;
  bool Held() const { return fd_ >= 0; }
  // Why the lock file could not be opened, a DOS error code; 0 when it was
  // (the lock held, or its wait given up for an end signal).
  int OpenError() const { return error_; }

 private:
  int fd_ = -1;
  int error_ = 0;
};

}  // namespace fizz::files
