#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fizz {

// A descriptor closed when it goes.
class UniqueFd {
 public:
  UniqueFd() = default;
  explicit UniqueFd(int fd) : fd_(fd) {}
  ~UniqueFd() { Reset(); }
  UniqueFd(UniqueFd&& other) noexcept : fd_(other.Release()) {}
  UniqueFd& operator=(UniqueFd&& other) noexcept;
  UniqueFd(const UniqueFd&) = delete;
  UniqueFd& operator=(const UniqueFd&) = delete;

  int Get() const { return fd_; }
  bool Valid() const { return fd_ >= 0; }
  int Release();
  void Reset();

 private:
  int fd_ = -1;
};

// The directory a file name is in: "." for a bare name.
std::string DirectoryOf(const std::string& path);

// A node's listening watch socket, bound by its name inside the directory
// (never by a full path, which a socket address may not hold past 108
// bytes), non-blocking, readable by its owner only (with group, its
// directory's group too). Gone with the object, unless another has taken
// the name since.
class ListeningSocket {
 public:
  static std::optional<ListeningSocket> Open(const std::string& dir, const std::string& name, bool group);
  ~ListeningSocket();
  ListeningSocket(ListeningSocket&& other) noexcept = default;
  ListeningSocket(const ListeningSocket&) = delete;
  ListeningSocket& operator=(const ListeningSocket&) = delete;
  ListeningSocket& operator=(ListeningSocket&&) = delete;

  int Fd() const { return fd_.Get(); }
  UniqueFd Accept();  // a waiting peer, or none
  // The peer is root, the door's own user, or (with group) of the directory's group.
  bool MayWatch(int peer, bool group) const;
  std::string RefusalText(int peer, bool group) const;

 private:
  ListeningSocket() = default;

  UniqueFd dir_;
  UniqueFd fd_;
  std::string name_;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  gid_t group_ = 0;
};

// Connects to the socket by its name inside the directory; on failure the
// descriptor is invalid and error holds errno.
struct Connection {
  UniqueFd fd;
  int error = 0;
};
Connection ConnectTo(const std::string& dir, const std::string& name);

// The user answering at the other end of a connected socket.
std::optional<uid_t> PeerUser(int fd);
// Whether the door answering on fd may be given this terminal: root, this
// user, the directory's owner or one of its group, who alone can have made
// a socket there unless others may write to it too.
bool DoorMayBeTrusted(int fd, const std::string& dir);

// Sends the line whole without waiting (a peer that takes nothing loses it),
// with a descriptor passed along when one is given.
bool SendLine(int fd, std::string_view line, int passed_fd = -1);

// One read of what has arrived, without waiting: its bytes and the
// descriptors passed with them.
enum class Received { Some, Nothing, End };
Received ReceiveSome(int fd, std::string& bytes, std::vector<UniqueFd>& passed);

}  // namespace fizz
