#include "platform/os/files.h"

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <climits>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/os/ascii.h"
#include "platform/os/signal_flags.h"

namespace fizz::files {

namespace {

constexpr std::size_t kMaxLineLength = 255;
constexpr std::uint8_t kCtrlZ = 0x1A;
constexpr mode_t kNewFileMode = 0644;
constexpr mode_t kWriteBits = S_IWUSR | S_IWGRP | S_IWOTH;

// ---- DOS names ----------------------------------------------------------

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return AsciiLower(x) == AsciiLower(y); });
}

bool Exists(const std::string& host_path) {
  struct stat st {};
  return lstat(host_path.c_str(), &st) == 0;
}

std::string Join(const std::string& dir, std::string_view name) {
  if (dir.empty()) return std::string(name);
  if (dir.back() == '/') return dir + std::string(name);
  return dir + "/" + std::string(name);
}

// Every entry of a directory but "." and "..", or none when it cannot be read.
std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  DIR* stream = opendir(dir.empty() ? "." : dir.c_str());
  if (stream == nullptr) return names;
  while (const dirent* entry = readdir(stream)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  closedir(stream);
  return names;
}

// When several entries differ only in case, the first in byte order wins, so
// the choice does not depend on the order the directory lists them.
std::optional<std::string> MatchIgnoringCase(const std::string& dir, std::string_view name) {
  std::optional<std::string> best;
  for (std::string& entry : Entries(dir)) {
    if (SameIgnoringAsciiCase(entry, name) && (!best || entry < *best)) best = std::move(entry);
  }
  return best;
}

std::vector<std::string_view> Components(std::string_view dos_name) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= dos_name.size(); ++i) {
    if (i == dos_name.size() || IsSeparator(dos_name[i])) {
      if (i > start) parts.push_back(dos_name.substr(start, i - start));
      start = i + 1;
    }
  }
  return parts;
}

std::string BaseNameOf(const std::string& host_path) {
  const std::size_t slash = host_path.rfind('/');
  return slash == std::string::npos ? host_path : host_path.substr(slash + 1);
}

std::string DirectoryOf(const std::string& host_path) {
  const std::size_t slash = host_path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return host_path.substr(0, slash);
}

bool IsHostDirectory(const std::string& host_path) {
  struct stat st {};
  return stat(host_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The DOS code for a failed open or attribute call on host_path.
int DosErrorCode(int error, const std::string& host_path) {
  switch (error) {
    case ENOENT:
      return IsHostDirectory(DirectoryOf(host_path)) ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case EMFILE:
    case ENFILE:
      return kTooManyOpenFiles;
    default:  // EACCES, EPERM, EISDIR, EROFS, ...
      return kAccessDenied;
  }
}

// ---- wildcards ----------------------------------------------------------

bool HasWildcards(std::string_view name) { return name.find_first_of("*?") != std::string_view::npos; }

// '*' takes any run of characters, '?' any one; letters match either case.
bool GlobMatch(std::string_view pattern, std::string_view name) {
  std::size_t p = 0;
  std::size_t n = 0;
  std::size_t star = std::string_view::npos;
  std::size_t star_name = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || AsciiLower(pattern[p]) == AsciiLower(name[n]))) {
      ++p;
      ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_name = n;
    } else if (star != std::string_view::npos) {
      p = star + 1;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

// As in DOS, an extension of ".*" also takes names that have no extension,
// so "*.*" matches every name and "DOOR.*" matches DOOR.
bool DosMatch(std::string_view pattern, std::string_view name) {
  if (GlobMatch(pattern, name)) return true;
  if (pattern.size() >= 2 && pattern.ends_with(".*")) {
    return name.find('.') == std::string_view::npos && GlobMatch(pattern.substr(0, pattern.size() - 2), name);
  }
  return false;
}

// ---- writing ------------------------------------------------------------

int WriteAll(int fd, std::string_view content) {
  std::size_t done = 0;
  while (done < content.size()) {
    const ssize_t written = write(fd, content.data() + done, content.size() - done);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return kDiskWriteError;
    done += static_cast<std::size_t>(written);
  }
  return 0;
}

int CloseAfterWrite(int fd, int result) {
  if (close(fd) != 0 && result == 0) return kDiskWriteError;
  return result;
}

bool GroupWritable(const std::string& dir) {
  struct stat st {};
  return stat(dir.c_str(), &st) == 0 && (st.st_mode & S_IWGRP) != 0;
}

// A log or lock file the nodes share: a symbolic link is not followed and
// anything but a regular file is refused, so a link planted in the game
// directory cannot send the door's writes elsewhere (nor a FIFO hang it). A
// file made here is group-writable when its directory is, so the nodes'
// users, sharing a group, can all open it. 0 and the descriptor, or a DOS
// error code. The file is opened as it is first, as it nearly always is
// there; only a missing one is made (unless may_make is false), with O_EXCL
// so that the node that made it knows, and a node that lost that race to
// another opens the winner's.
int OpenShared(const std::string& path, int access, int& fd, bool may_make = true) {
  constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
  fd = open(path.c_str(), access | kFlags);
  bool made = false;
  if (fd < 0 && errno == ENOENT && may_make) {
    fd = open(path.c_str(), access | kFlags | O_CREAT | O_EXCL, kNewFileMode);
    made = fd >= 0;
    if (!made && errno == EEXIST) fd = open(path.c_str(), access | kFlags);
  }
  if (fd < 0) return DosErrorCode(errno, path);
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    fd = -1;
    return kAccessDenied;
  }
  // Readable too: under a umask of 077 a lock only group-writable could not
  // be opened for the lock by another user of the group.
  if (made && GroupWritable(DirectoryOf(path))) fchmod(fd, (st.st_mode & 07777) | S_IRGRP | S_IWGRP);
  return 0;
}

// For reading a file others may write to: a symbolic link is not followed and
// anything but a regular file is refused, O_NONBLOCK so that a FIFO put in
// its place cannot hold the open. 0 and the descriptor, or a DOS error code.
int OpenOrdinaryFile(const std::string& path, int& fd) {
  fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return errno == ELOOP ? kAccessDenied : DosErrorCode(errno, path);
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    fd = -1;
    return kAccessDenied;
  }
  return 0;
}

// Temporaries of a target are named ".NAME.PID.N" beside it.
std::string TemporaryPrefix(const std::string& target) { return "." + BaseNameOf(target) + "."; }

// The process that made a temporary, from the PID in its name; 0 when the
// name is not one of the target's temporaries.
pid_t TemporaryOwner(std::string_view entry, std::string_view prefix) {
  if (!entry.starts_with(prefix)) return 0;
  entry.remove_prefix(prefix.size());
  const std::size_t dot = entry.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot + 1 == entry.size()) return 0;
  pid_t pid = 0;
  const auto [end, error] = std::from_chars(entry.data(), entry.data() + dot, pid);
  if (error != std::errc() || end != entry.data() + dot || pid <= 0) return 0;
  if (entry.substr(dot + 1).find_first_not_of("0123456789") != std::string_view::npos) return 0;
  return pid;
}

// A save killed between writing its temporary and renaming it leaves the
// temporary behind; the next save of the same file removes those of
// processes that no longer exist (a live process, even another user's, keeps
// its own, as it may still be writing it).
void RemoveStaleTemporaries(const std::string& target) {
  const std::string dir = DirectoryOf(target);
  const std::string prefix = TemporaryPrefix(target);
  for (const std::string& entry : Entries(dir)) {
    const pid_t owner = TemporaryOwner(entry, prefix);
    if (owner != 0 && kill(owner, 0) != 0 && errno == ESRCH) unlink(Join(dir, entry).c_str());
  }
}

// A new name beside the target that no other file has, made with O_EXCL so
// two nodes saving at once never share one.
int CreateTemporary(const std::string& target, std::string& temporary) {
  const std::string prefix = Join(DirectoryOf(target), TemporaryPrefix(target) + std::to_string(getpid()) + ".");
  for (int attempt = 0;; ++attempt) {
    temporary = prefix + std::to_string(attempt);
    const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kNewFileMode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
}

void SyncDirectory(const std::string& dir) {
  const int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);  // best effort: the rename itself is already done
  close(fd);
}

// ---- numbers ------------------------------------------------------------

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::size_t Digits(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return end - at;
}

}  // namespace

std::optional<double> ParseReal(std::string_view token) {
  std::size_t i = 0;
  if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
  const std::size_t whole = Digits(token, i);
  i += whole;
  std::size_t fraction = 0;
  if (i < token.size() && token[i] == '.') {
    fraction = Digits(token, i + 1);
    i += 1 + fraction;
  }
  if (whole == 0 && fraction == 0) return std::nullopt;
  if (i < token.size() && (token[i] == 'e' || token[i] == 'E')) {
    ++i;
    if (i < token.size() && (token[i] == '+' || token[i] == '-')) ++i;
    const std::size_t exponent = Digits(token, i);
    if (exponent == 0) return std::nullopt;
    i += exponent;
  }
  if (i != token.size()) return std::nullopt;

  // from_chars takes no '+', and is independent of the locale, unlike strtod.
  const bool negative = token.front() == '-';
  if (token.front() == '+' || negative) token.remove_prefix(1);
  double value = 0;
  const auto [end, error] = std::from_chars(token.data(), token.data() + token.size(), value);
  if (error != std::errc() || end != token.data() + token.size()) return std::nullopt;
  return negative ? -value : value;
}

// ---- names and directories ----------------------------------------------

namespace {

// HostPath, told of a path that lstat has just found missing: the component
// that reaches that very path goes straight to the directory scan, with no
// second probe of it.
std::string HostPathAfterMiss(std::string_view dos_name, std::string_view missed) {
  std::string path = (!dos_name.empty() && IsSeparator(dos_name.front())) ? "/" : "";
  bool resolving = true;  // once a component is missing, the rest cannot exist
  for (const std::string_view part : Components(dos_name)) {
    std::string candidate = Join(path, part);
    if (resolving && part != "." && part != ".." && (candidate == missed || !Exists(candidate))) {
      if (const std::optional<std::string> match = MatchIgnoringCase(path, part)) {
        candidate = Join(path, *match);
      } else {
        resolving = false;
      }
    }
    path = std::move(candidate);
  }
  if (!dos_name.empty() && IsSeparator(dos_name.back()) && !path.empty() && path.back() != '/') path += '/';
  return path;
}

}  // namespace

std::string HostPath(std::string_view dos_name) { return HostPathAfterMiss(dos_name, {}); }

namespace {

// The name as the program gave it, when it needs no translating, is tried
// first: a file that is there under that very name costs one call, and only
// a miss pays for the case-blind look-up of HostPath (a probe per component,
// and a directory scan for one in another case).
bool LiteralFirst(std::string_view dos_name) {
  return !dos_name.empty() && dos_name.find('\\') == std::string_view::npos;
}

// A miss of the name as given was an open or a stat, which follow a link, so
// HostPath probes that name again with lstat: a link there that leads nowhere
// is the file the name means, never a scan's match in another case.
int OpenByDosName(std::string_view dos_name, int flags, std::string& path) {
  if (LiteralFirst(dos_name)) {
    path = std::string(dos_name);
    const int fd = open(path.c_str(), flags);
    if (fd >= 0 || errno != ENOENT) return fd;
  }
  path = HostPath(dos_name);
  return open(path.c_str(), flags);
}

// An ordinary file (no link, no FIFO) by the name as given, then by HostPath.
// An open that does not follow a link misses just where lstat would, so
// HostPath need not probe that name again.
int OpenOrdinaryByDosName(std::string_view dos_name, int& fd) {
  if (LiteralFirst(dos_name)) {
    const int error = OpenOrdinaryFile(std::string(dos_name), fd);
    if (error != kFileNotFound && error != kPathNotFound) return error;
    return OpenOrdinaryFile(HostPathAfterMiss(dos_name, dos_name), fd);
  }
  return OpenOrdinaryFile(HostPath(dos_name), fd);
}

// A shared file by the name as given first, as the other opens are, made
// only where the name matches nothing in any case: the look-up in another
// case comes before anything is made, so a file there in another case is the
// one the nodes share, never a second one beside it. An open that does not
// follow a link misses just where lstat would, so HostPath need not probe
// that name again.
int OpenSharedByDosName(std::string_view dos_name, int access, int& fd) {
  if (LiteralFirst(dos_name)) {
    const int error = OpenShared(std::string(dos_name), access, fd, false);
    if (error != kFileNotFound && error != kPathNotFound) return error;
    return OpenShared(HostPathAfterMiss(dos_name, dos_name), access, fd);
  }
  return OpenShared(HostPath(dos_name), access, fd);
}

// A plain name (no wildcards) looked up: the name as given first, and only a
// miss pays for HostPath, which then gives the name back unchanged when no
// entry matches it in another case, a path already probed.
Found FindPlain(std::string_view dos_name) {
  Found found;
  struct stat st {};
  if (LiteralFirst(dos_name)) {
    found.path = std::string(dos_name);
    found.exists = lstat(found.path.c_str(), &st) == 0;
    if (!found.exists) {
      found.path = HostPathAfterMiss(dos_name, dos_name);
      found.exists = found.path != dos_name && lstat(found.path.c_str(), &st) == 0;
    }
  } else {
    found.path = HostPath(dos_name);
    found.exists = lstat(found.path.c_str(), &st) == 0;
  }
  // lstat tells a directory; only a link needs the stat that follows it.
  found.directory = found.exists && (S_ISDIR(st.st_mode) || (S_ISLNK(st.st_mode) && IsHostDirectory(found.path)));
  return found;
}

// The last component of a name, where wildcards may stand.
std::string_view LastComponent(std::string_view dos_name) {
  const std::size_t split = dos_name.find_last_of("\\/");
  return split == std::string_view::npos ? dos_name : dos_name.substr(split + 1);
}

int StatByDosName(std::string_view dos_name, struct stat& st, std::string& path) {
  if (LiteralFirst(dos_name)) {
    path = std::string(dos_name);
    const int result = stat(path.c_str(), &st);
    if (result == 0 || errno != ENOENT) return result;
  }
  path = HostPath(dos_name);
  return stat(path.c_str(), &st);
}

}  // namespace

std::string FullPath(std::string_view dos_name) {
  std::filesystem::path path(HostPath(dos_name));
  if (path.is_relative()) {
    const std::optional<std::string> current = CurrentDirectory();
    if (current) path = std::filesystem::path(*current) / path;
  }
  return path.lexically_normal().string();
}

bool SearchExists(std::string_view dos_pattern) {
  const std::string_view name = LastComponent(dos_pattern);
  if (name.empty()) return false;
  if (!HasWildcards(name)) return FindPlain(dos_pattern).exists;
  const std::size_t split = dos_pattern.size() - name.size();
  const std::string dir = split == 0 ? "." : HostPath(dos_pattern.substr(0, split));
  const std::vector<std::string> entries = Entries(dir);
  return std::any_of(entries.begin(), entries.end(), [&](const std::string& entry) { return DosMatch(name, entry); });
}

bool IsDirectory(std::string_view dos_name) { return IsHostDirectory(HostPath(dos_name)); }

Found Find(std::string_view dos_name) {
  const std::string_view name = LastComponent(dos_name);
  if (!name.empty() && !HasWildcards(name)) return FindPlain(dos_name);
  Found found;
  found.path = HostPath(dos_name);
  found.exists = SearchExists(dos_name);
  found.directory = IsHostDirectory(found.path);
  return found;
}

namespace {

bool DirectoryWritable(const std::string& host_path) {
  return access(DirectoryOf(host_path).c_str(), W_OK | X_OK) == 0;
}

}  // namespace

bool CanReplace(std::string_view dos_name) {
  const std::string path = HostPath(dos_name);
  struct stat st {};
  if (stat(path.c_str(), &st) == 0 && (S_ISDIR(st.st_mode) || access(path.c_str(), W_OK) != 0)) return false;
  return DirectoryWritable(path);
}

bool CanAppend(std::string_view dos_name) {
  const std::string path = HostPath(dos_name);
  struct stat st {};
  if (lstat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode) && access(path.c_str(), W_OK) == 0;
  return DirectoryWritable(path);
}

std::string AccessUser() {
  const uid_t uid = getuid();
  const passwd* entry = getpwuid(uid);
  return entry != nullptr ? std::string(entry->pw_name) : "uid " + std::to_string(uid);
}

std::uint32_t FileSizeOf(std::string_view dos_name) {
  struct stat st {};
  std::string path;
  if (StatByDosName(dos_name, st, path) != 0 || !S_ISREG(st.st_mode)) return 0;
  return static_cast<std::uint32_t>(std::min<std::uint64_t>(static_cast<std::uint64_t>(st.st_size), UINT32_MAX));
}

std::optional<std::string> CurrentDirectory() {
  std::vector<char> buffer(PATH_MAX);
  while (getcwd(buffer.data(), buffer.size()) == nullptr) {
    if (errno != ERANGE) return std::nullopt;
    buffer.resize(buffer.size() * 2);
  }
  return std::string(buffer.data());
}

// The name as given first, as the opens do: a directory there under that
// very name (the one the door came from, say) needs no look-up.
bool ChangeDirectory(std::string_view dos_name) {
  if (dos_name.empty()) return true;
  if (LiteralFirst(dos_name)) {
    if (chdir(std::string(dos_name).c_str()) == 0) return true;
    if (errno != ENOENT) return false;
  }
  return chdir(HostPath(dos_name).c_str()) == 0;
}

// Read-only takes every write bit away; anything else gives the owner's back.
// The read bits stay as they are.
int SetAttributes(std::string_view dos_name, std::uint8_t attributes) {
  std::string path;
  struct stat st {};
  if (StatByDosName(dos_name, st, path) != 0) return DosErrorCode(errno, path);
  mode_t mode = st.st_mode & 07777;
  mode = (attributes & kReadOnly) ? (mode & ~kWriteBits) : (mode | S_IWUSR);
  if (chmod(path.c_str(), mode) != 0) return DosErrorCode(errno, path);
  return 0;
}

// ---- the text reader ----------------------------------------------------

struct TextReader::State {
  int fd = -1;
  LineEnds line_ends = LineEnds::Any;
  std::array<std::uint8_t, 4096> buffer{};
  std::size_t pos = 0;
  std::size_t len = 0;
  bool at_file_end = false;
  int error = 0;

  bool Fill() {
    if (at_file_end || error != 0) return false;
    ssize_t got = 0;
    do {
      got = read(fd, buffer.data(), buffer.size());
    } while (got < 0 && errno == EINTR);
    if (got < 0) error = kDiskReadError;
    if (got <= 0) {
      at_file_end = true;
      return false;
    }
    pos = 0;
    len = static_cast<std::size_t>(got);
    return true;
  }

  // The next byte, or -1 at the end of the file, at a Ctrl-Z, or after a read error.
  int Peek() {
    if (pos == len && !Fill()) return -1;
    return buffer[pos] == kCtrlZ ? -1 : buffer[pos];
  }

  void Advance() { ++pos; }
};

TextReader::~TextReader() { Close(); }

int TextReader::Open(std::string_view dos_name, LineEnds line_ends) {
  Close();
  std::string path;
  const int fd = OpenByDosName(dos_name, O_RDONLY | O_CLOEXEC, path);
  if (fd < 0) return DosErrorCode(errno, path);
  // A directory opens for reading too, and would read as an error later.
  struct stat st {};
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    return kAccessDenied;
  }
  Take(fd, line_ends);
  return 0;
}

int TextReader::OpenOrdinary(std::string_view dos_name, LineEnds line_ends) {
  Close();
  int fd = -1;
  if (const int error = OpenOrdinaryByDosName(dos_name, fd); error != 0) return error;
  Take(fd, line_ends);
  return 0;
}

void TextReader::Take(int fd, LineEnds line_ends) {
  state_ = new State;
  state_->fd = fd;
  state_->line_ends = line_ends;
}

bool TextReader::AtEnd() const { return state_ == nullptr || state_->Peek() < 0; }

std::string TextReader::ReadLine() {
  std::string line;
  if (state_ == nullptr) return line;
  for (int c = state_->Peek(); c >= 0; c = state_->Peek()) {
    state_->Advance();
    if (c == '\r') {
      if (state_->Peek() == '\n') state_->Advance();
      break;
    }
    if (c == '\n') {
      if (state_->line_ends == LineEnds::CarriageReturn) line.push_back('\n');
      break;
    }
    if (line.size() < kMaxLineLength) line.push_back(static_cast<char>(c));
  }
  return line;
}

std::optional<double> TextReader::ReadReal() {
  if (state_ == nullptr) return 0.0;
  int c = state_->Peek();
  while (c >= 0 && c <= ' ') {
    state_->Advance();
    c = state_->Peek();
  }
  if (state_->error != 0) return std::nullopt;
  if (c < 0) return 0.0;
  // The number runs to the next blank or control character.
  std::string token;
  for (; c > ' '; c = state_->Peek()) {
    state_->Advance();
    if (token.size() <= kMaxLineLength) token.push_back(static_cast<char>(c));
  }
  if (state_->error != 0 || token.size() > kMaxLineLength) return std::nullopt;
  return ParseReal(token);
}

void TextReader::SkipLine() { ReadLine(); }

int TextReader::Error() const { return state_ == nullptr ? 0 : state_->error; }

void TextReader::Close() {
  if (state_ == nullptr) return;
  close(state_->fd);
  delete state_;
  state_ = nullptr;
}

namespace {

// Reads from the descriptor to its end or to `most` bytes, and closes it.
int ReadAndClose(int fd, std::size_t most, std::string& content) {
  std::array<char, 4096> chunk{};
  int result = 0;
  while (content.size() < most) {
    const ssize_t got = read(fd, chunk.data(), std::min(chunk.size(), most - content.size()));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) result = errno == EISDIR ? kAccessDenied : kDiskReadError;
    if (got <= 0) break;
    content.append(chunk.data(), static_cast<std::size_t>(got));
  }
  close(fd);
  return result;
}

}  // namespace

int ReadWholeFile(std::string_view dos_name, std::string& content) {
  content.clear();
  std::string path;
  const int fd = OpenByDosName(dos_name, O_RDONLY | O_CLOEXEC, path);
  if (fd < 0) return DosErrorCode(errno, path);
  return ReadAndClose(fd, content.max_size(), content);
}

int ReadOrdinaryFile(std::string_view dos_name, std::size_t most, std::string& content) {
  content.clear();
  int fd = -1;
  if (const int error = OpenOrdinaryByDosName(dos_name, fd); error != 0) return error;
  return ReadAndClose(fd, most, content);
}

// ---- writing files ------------------------------------------------------

namespace {

// True when the file at path holds exactly content.
bool Holds(const std::string& path, const struct stat& st, std::string_view content) {
  if (!S_ISREG(st.st_mode) || static_cast<std::size_t>(st.st_size) != content.size()) return false;
  std::string now;
  return ReadWholeFile(path, now) == 0 && now == content;
}

int Replace(std::string_view dos_name, std::string_view content, bool shared) {
  std::string target;
  struct stat old {};
  const bool had_old = StatByDosName(dos_name, old, target) == 0;
  if (had_old && S_ISDIR(old.st_mode)) return kAccessDenied;
  // Creating a file over a read-only one is refused, as it always was.
  if (had_old && access(target.c_str(), W_OK) != 0) return kAccessDenied;
  // Before the comparison, so a save that finds nothing to change still
  // clears what killed saves of the file left behind.
  RemoveStaleTemporaries(target);
  // A file that already holds this content (a bulletin of an unchanged table)
  // is left as it is: there is nothing to replace and nothing to sync.
  if (had_old && Holds(target, old, content)) return 0;

  std::string temporary;
  const int fd = CreateTemporary(target, temporary);
  if (fd < 0) return DosErrorCode(errno, temporary);
  if (had_old) {
    fchmod(fd, old.st_mode & 07777);  // the new file keeps the old one's permissions
  } else if (shared && GroupWritable(DirectoryOf(target))) {
    fchmod(fd, kNewFileMode | S_IWGRP);
  }

  int result = WriteAll(fd, content);
  if (result == 0 && fsync(fd) != 0) result = kDiskWriteError;
  result = CloseAfterWrite(fd, result);
  if (result == 0 && rename(temporary.c_str(), target.c_str()) != 0) result = DosErrorCode(errno, target);
  if (result != 0) {
    unlink(temporary.c_str());
    return result;
  }
  SyncDirectory(DirectoryOf(target));
  return 0;
}

}  // namespace

int ReplaceFile(std::string_view dos_name, std::string_view content) { return Replace(dos_name, content, false); }

int ReplaceSharedFile(std::string_view dos_name, std::string_view content) {
  return Replace(dos_name, content, true);
}

std::optional<std::int64_t> ModifiedNs(std::string_view dos_name) {
  struct stat st {};
  if (lstat(HostPath(dos_name).c_str(), &st) != 0) return std::nullopt;
  return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

int AppendToFile(std::string_view dos_name, std::string_view content) {
  int fd = -1;
  const int error = OpenSharedByDosName(dos_name, O_WRONLY | O_APPEND, fd);
  if (error != 0) return error;
  return CloseAfterWrite(fd, WriteAll(fd, content));
}

void WriteStandardError(std::string_view text) {
  while (!text.empty()) {
    const ssize_t written = write(STDERR_FILENO, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // nowhere left to say it
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

int CreateNewFile(std::string_view dos_name, std::string_view content, unsigned mode) {
  const std::string path = HostPath(dos_name);
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, static_cast<mode_t>(mode));
  if (fd < 0) return errno == EEXIST ? kFileExists : DosErrorCode(errno, path);
  int result = WriteAll(fd, content);
  if (result == 0 && fsync(fd) != 0) result = kDiskWriteError;
  result = CloseAfterWrite(fd, result);
  if (result != 0) unlink(path.c_str());
  return result;
}

int RemoveFile(std::string_view dos_name) {
  const std::string path = HostPath(dos_name);
  return unlink(path.c_str()) == 0 ? 0 : DosErrorCode(errno, path);
}

std::vector<std::string> FileNames(std::string_view dos_dir) {
  const std::string dir = HostPath(dos_dir);
  std::vector<std::string> names;
  for (std::string& entry : Entries(dir)) {
    struct stat st {};
    if (lstat(Join(dir, entry).c_str(), &st) == 0 && S_ISREG(st.st_mode)) names.push_back(std::move(entry));
  }
  std::sort(names.begin(), names.end());
  return names;
}

int MakeDirectories(std::string_view dos_dir) {
  std::string path = (!dos_dir.empty() && IsSeparator(dos_dir.front())) ? "/" : "";
  for (const std::string_view part : Components(dos_dir)) {
    path = HostPath(Join(path, part));
    if (mkdir(path.c_str(), 0775) != 0 && errno != EEXIST) return DosErrorCode(errno, path);
    if (!IsHostDirectory(path)) return kPathNotFound;
  }
  return 0;
}

std::optional<unsigned> PermissionsOf(std::string_view dos_name) {
  struct stat st {};
  if (lstat(HostPath(dos_name).c_str(), &st) != 0) return std::nullopt;
  return static_cast<unsigned>(st.st_mode & 07777);
}

bool DirectoryUsable(std::string_view dos_dir) {
  const std::string path = HostPath(dos_dir);
  return IsHostDirectory(path) && access(path.c_str(), R_OK | W_OK | X_OK) == 0;
}

int MoveFile(std::string_view dos_from, std::string_view dos_to) {
  const std::string from = HostPath(dos_from);
  const std::string to = HostPath(dos_to);
  if (rename(from.c_str(), to.c_str()) == 0) return 0;
  if (errno != EXDEV) return DosErrorCode(errno, from);
  std::string content;
  int result = ReadOrdinaryFile(from, content.max_size(), content);
  if (result == 0) result = CreateNewFile(to, content, kNewFileMode);
  if (result == 0) result = RemoveFile(from);
  return result;
}

// ---- the lock -----------------------------------------------------------

ExclusiveLock::ExclusiveLock(std::string_view dos_lock_name) {
  // A lock file another node's user created may not be writable for this
  // one; a read-only descriptor still takes the lock.
  if (OpenSharedByDosName(dos_lock_name, O_RDWR, fd_) != 0) {
    error_ = OpenSharedByDosName(dos_lock_name, O_RDONLY, fd_);
  }
  if (error_ != 0) return;
  // Queued behind a holder that never lets go, only an end signal frees this
  // node: it gives up the wait, so the door can end.
  while (flock(fd_, LOCK_EX) != 0) {
    if (errno == EINTR && !EndSignalArrived()) continue;
    close(fd_);
    fd_ = -1;
    return;
  }
}

ExclusiveLock::~ExclusiveLock() {
  if (fd_ >= 0) close(fd_);
}

}  // namespace fizz::files
