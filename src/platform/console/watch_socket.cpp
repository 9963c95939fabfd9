/*
 * Carries the watch over Unix sockets: it binds and removes the door's socket, connects to it,
 * asks the kernel who is at the other end, and moves lines and descriptors across. The door's side
 * runs from ListeningSocket::Open through Accept to MayWatch; the watcher's side starts with
 * ConnectTo and can check the door with DoorMayBeTrusted before SendLine passes a terminal. Names
 * are resolved against an open directory, and bind and connect, which take no directory
 * descriptor, run inside InDirectory. Descriptors sit in UniqueFd, so an early return closes them.
 */
#include "platform/console/watch_socket.h"

#include <fcntl.h>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>

namespace fizz {

namespace {

constexpr int kListenBacklog = 8;
constexpr std::size_t kReadBytes = 512;
constexpr std::size_t kMaxPassed = 4;
// A peer in more groups than this makes the SO_PEERGROUPS call fail, and PeerInGroup then answers
// no unless the primary group matched.
constexpr int kMaxPeerGroups = 256;

sockaddr_un AddressOf(const std::string& name) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // At most 107 of the 108 bytes are filled, so the zeroed address keeps a NUL at the end.
  std::memcpy(address.sun_path, name.data(), std::min(name.size(), sizeof address.sun_path - 1));
  return address;
}

// Runs step with dir as the working directory and comes back: a socket is
// bound and reached by a short name relative to its directory. The process
// runs one thread, so nothing else sees the change. AT_FDCWD, the working
// directory itself, needs no change.
template <class Step>
int InDirectory(int dir, const Step& step) {
  if (dir == AT_FDCWD) return step();
  // Opened before the change, as the way back. O_PATH needs no read permission on the directory.
  UniqueFd here(open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
  if (!here.Valid() || fchdir(dir) != 0) return -1;
  const int result = step();
  // Callers decide by the step's errno (EADDRINUSE in Open, ECONNREFUSED in StaleSocket), so the
  // way back must not overwrite it.
  const int saved_errno = errno;
  if (fchdir(here.Get()) != 0) return -1;
  errno = saved_errno;
  return result;
}

UniqueFd OpenDirectory(const std::string& dir) { return UniqueFd(open(dir.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)); }

UniqueFd NewSocket() { return UniqueFd(socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0)); }

// bind creates the file with mode 0777 less the umask: 0177 leaves 0600 and 0117 leaves 0660. The
// umask belongs to the whole process, so it is put back at once.
int Bind(int dir, int fd, const std::string& name, bool group) {
  const sockaddr_un address = AddressOf(name);
  return InDirectory(dir, [&] {
    // Made with no access for others from the start, not changed after.
    const mode_t previous = umask(group ? 0117 : 0177);
    const int result = bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    umask(previous);
    return result;
  });
}

// A socket by that name that no door answers any more; a link or any other
// file is never taken for one.
bool StaleSocket(int dir, const std::string& name) {
  struct stat st {};
  if (fstatat(dir, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISSOCK(st.st_mode)) return false;
  UniqueFd probe = NewSocket();
  const sockaddr_un address = AddressOf(name);
  const int result = InDirectory(dir, [&] {
    return connect(probe.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  });
  // Only a refused connection shows that nobody listens. Any other failure, such as a full backlog
  // or missing permission, counts as a live socket and the file stays.
  return result != 0 && errno == ECONNREFUSED;
}

bool PeerInGroup(int peer, const ucred& credentials, gid_t group) {
  if (credentials.gid == group) return true;
  std::array<gid_t, kMaxPeerGroups> groups{};
  socklen_t size = sizeof groups;
  if (getsockopt(peer, SOL_SOCKET, SO_PEERGROUPS, groups.data(), &size) != 0) return false;
  // The call has set size to the bytes it filled: three groups of 4 bytes give 12 / 4 = 3 entries.
  for (std::size_t i = 0; i < size / sizeof(gid_t); ++i) {
    if (groups[i] == group) return true;
  }
  return false;
}

// The kernel records these credentials itself, so they do not rest on anything the peer sends.
std::optional<ucred> PeerOf(int peer) {
  ucred credentials{};
  socklen_t size = sizeof credentials;
  if (getsockopt(peer, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0) return std::nullopt;
  return credentials;
}

}  // namespace

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
  // Without this test a self-move would close the descriptor it is meant to keep.
  if (this != &other) {
    Reset();
    fd_ = other.Release();
  }
  return *this;
}

int UniqueFd::Release() {
  const int fd = fd_;
  fd_ = -1;
  return fd;
}

void UniqueFd::Reset() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
}

std::string DirectoryOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  // For "/node.cfg" the cut below would give an empty string instead of the root.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::optional<ListeningSocket> ListeningSocket::Open(const std::string& dir, const std::string& name, bool group) {
  ListeningSocket socket;
  socket.dir_ = OpenDirectory(dir);
  socket.fd_ = NewSocket();
  socket.name_ = name;
  if (!socket.dir_.Valid() || !socket.fd_.Valid()) return std::nullopt;
  struct stat dir_st {};
  if (fstat(socket.dir_.Get(), &dir_st) != 0) return std::nullopt;
  socket.group_ = dir_st.st_gid;
  // The socket in the working directory (a door started in its game
  // directory) is bound there as it is; dir_ stays for later, when the
  // working directory may be another.
  const int at = dir == "." ? AT_FDCWD : socket.dir_.Get();
  // A name in use gets one more try, after a stale socket is removed. If that bind fails too, Open
  // gives up.
  if (Bind(at, socket.fd_.Get(), name, group) != 0) {
    if (errno != EADDRINUSE || !StaleSocket(at, name)) return std::nullopt;
    if (unlinkat(at, name.c_str(), 0) != 0) return std::nullopt;
    if (Bind(at, socket.fd_.Get(), name, group) != 0) return std::nullopt;
  }
  struct stat st {};
  // The device and inode noted after this let the destructor recognise its own file. Until then
  // inode_ is 0 and the destructor removes nothing, so a failure here must unlink the name itself.
  if (fstatat(socket.dir_.Get(), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
      listen(socket.fd_.Get(), kListenBacklog) != 0) {
    unlinkat(socket.dir_.Get(), name.c_str(), 0);
    return std::nullopt;
  }
  socket.device_ = st.st_dev;
  socket.inode_ = st.st_ino;
  // The group may reach it only when the socket is of the directory's group.
  if (group) fchownat(socket.dir_.Get(), name.c_str(), static_cast<uid_t>(-1), socket.group_, AT_SYMLINK_NOFOLLOW);
  return socket;
}

ListeningSocket::~ListeningSocket() {
  // A moved-from object has no dir_ and a failed Open has inode_ 0; neither may remove the name.
  if (!dir_.Valid() || inode_ == 0) return;
  struct stat st {};
  if (fstatat(dir_.Get(), name_.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && st.st_dev == device_ &&
      st.st_ino == inode_) {
    unlinkat(dir_.Get(), name_.c_str(), 0);
  }
}

// Linux does not hand the listener's non-blocking flag on to an accepted socket, so both flags are
// asked for again.
UniqueFd ListeningSocket::Accept() { return UniqueFd(accept4(fd_.Get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC)); }

bool ListeningSocket::MayWatch(int peer, bool group) const {
  const std::optional<ucred> credentials = PeerOf(peer);
  if (!credentials) return false;
  if (credentials->uid == 0 || credentials->uid == geteuid()) return true;
  return group && PeerInGroup(peer, *credentials, group_);
}

std::string ListeningSocket::RefusalText(int peer, bool group) const {
  const std::optional<ucred> credentials = PeerOf(peer);
  const std::string who = credentials ? "user " + std::to_string(credentials->uid) : "this user";
  std::string text = "Refused: " + who + " may not watch this node; only the door's own user and root may";
  if (group) text += ", and the game directory's group";
  return text + ".";
}

Connection ConnectTo(const std::string& dir, const std::string& name) {
  Connection connection;
  UniqueFd directory = OpenDirectory(dir);
  // Unlike NewSocket this one blocks, so a full backlog makes connect wait instead of failing.
  UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
  if (!directory.Valid() || !fd.Valid()) {
    connection.error = errno;
    return connection;
  }
  const sockaddr_un address = AddressOf(name);
  const int result = InDirectory(directory.Get(), [&] {
    return connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
  });
  if (result != 0) {
    connection.error = errno;
    return connection;
  }
  connection.fd = std::move(fd);
  return connection;
}

std::optional<uid_t> PeerUser(int fd) {
  const std::optional<ucred> credentials = PeerOf(fd);
  if (!credentials) return std::nullopt;
  return credentials->uid;
}

bool DoorMayBeTrusted(int fd, const std::string& dir) {
  const std::optional<ucred> credentials = PeerOf(fd);
  struct stat st {};
  if (!credentials || stat(dir.c_str(), &st) != 0) return false;
  if (credentials->uid == 0 || credentials->uid == geteuid() || credentials->uid == st.st_uid) return true;
  return PeerInGroup(fd, *credentials, st.st_gid);
}

bool SendLine(int fd, std::string_view line, int passed_fd) {
  iovec part{const_cast<char*>(line.data()), line.size()};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int))> control{};
  // The kernel gives the receiver a duplicate, so the caller still owns passed_fd and must close
  // it itself.
  if (passed_fd >= 0) {
    message.msg_control = control.data();
    message.msg_controllen = control.size();
    cmsghdr* header = CMSG_FIRSTHDR(&message);
    header->cmsg_level = SOL_SOCKET;
    header->cmsg_type = SCM_RIGHTS;
    header->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(header), &passed_fd, sizeof(int));
  }
  // MSG_NOSIGNAL turns a vanished peer into an error return instead of a SIGPIPE that could end
  // the process. A partly sent line also counts as failure.
  const ssize_t sent = sendmsg(fd, &message, MSG_DONTWAIT | MSG_NOSIGNAL);
  return sent == static_cast<ssize_t>(line.size());
}

Received ReceiveSome(int fd, std::string& bytes, std::vector<UniqueFd>& passed) {
  std::array<char, kReadBytes> buffer{};
  iovec part{buffer.data(), buffer.size()};
  alignas(cmsghdr) std::array<char, CMSG_SPACE(sizeof(int) * kMaxPassed)> control{};
  msghdr message{};
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  message.msg_control = control.data();
  message.msg_controllen = control.size();
  const ssize_t got = recvmsg(fd, &message, MSG_DONTWAIT | MSG_CMSG_CLOEXEC);
  if (got < 0) return errno == EAGAIN || errno == EINTR ? Received::Nothing : Received::End;
  // Passed descriptors are already open in this process, so each gets an owner before any return
  // that follows; otherwise they would leak.
  for (cmsghdr* header = CMSG_FIRSTHDR(&message); header != nullptr; header = CMSG_NXTHDR(&message, header)) {
    if (header->cmsg_level != SOL_SOCKET || header->cmsg_type != SCM_RIGHTS) continue;
    // The header's share is taken off first: on 64-bit Linux a cmsg_len of 24 less 16 leaves 8
    // bytes, two descriptors.
    const std::size_t count = (header->cmsg_len - CMSG_LEN(0)) / sizeof(int);
    for (std::size_t i = 0; i < count; ++i) {
      int passed_fd = -1;
      std::memcpy(&passed_fd, CMSG_DATA(header) + i * sizeof(int), sizeof(int));
      passed.emplace_back(passed_fd);
    }
  }
  if (got == 0) return Received::End;
  bytes.append(buffer.data(), static_cast<std::size_t>(got));
  return Received::Some;
}

}  // namespace fizz
