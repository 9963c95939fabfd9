/*
 * Turns a host and service name into a connected stream socket. ConnectTcp resolves the name to a
 * list of addresses and hands them to ConnectTo in list order until one connects, so the time
 * limit applies to each address, not to the whole call. The descriptor it returns is non-blocking
 * and close-on-exec, and the caller must close it.
 */
#include "platform/line/tcp_connect.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace fizz {

namespace {

// The listener is on this machine and already waiting for the door.
constexpr int kConnectLimit_ms = 5000;

int ConnectTo(const addrinfo& address) {
  const int fd = socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, address.ai_protocol);
  if (fd < 0) return -1;
  if (connect(fd, address.ai_addr, address.ai_addrlen) == 0) return fd;
  if (errno == EINPROGRESS) {
    pollfd watched{fd, POLLOUT, 0};
    int error = 0;
    socklen_t size = sizeof error;
    // Writable only means the attempt has ended; SO_ERROR is 0 when it succeeded.
    if (poll(&watched, 1, kConnectLimit_ms) == 1 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 &&
        error == 0) {
      return fd;
    }
  }
  close(fd);
  return -1;
}

addrinfo* Resolve(const std::string& host, const std::string& service) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  return getaddrinfo(host.c_str(), service.c_str(), &hints, &found) == 0 ? found : nullptr;
}

}  // namespace

int ConnectTcp(const std::string& host, const std::string& service) {
  addrinfo* found = Resolve(host, service);
  if (found == nullptr) return -1;
  int fd = -1;
  for (const addrinfo* address = found; address != nullptr && fd < 0; address = address->ai_next) {
    fd = ConnectTo(*address);
  }
  freeaddrinfo(found);
  return fd;
}

}  // namespace fizz
