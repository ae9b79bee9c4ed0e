/*
 * Gives the rest of the program IPv4 TCP sockets over the POSIX calls: look a host up or parse its
 * address, open a socket, connect it within a time limit, then send, receive and close. Addresses
 * stay in network byte order from the lookup to the connect, without a swap. Opening and closing
 * keep a shared count in socket_probe, whose flags can also make the next startup or socket fail
 * once.
 */
#include "platform/socket.h"
#include "platform/socket_probe.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/clock.h"

namespace platform {
namespace {


int fd_of(SocketHandle socket) { return static_cast<int>(socket); }

// poll rather than select: a descriptor above FD_SETSIZE must not overrun an fd_set.
WaitResult wait_for(SocketHandle socket, short events, int milliseconds) {
  // A negative limit counts as zero, where poll itself would wait for ever. The fixed deadline
  // keeps signals from stretching the wait: 500 ms interrupted after 200 polls again for 300.
  const std::int64_t deadline = monotonic_ms() + (milliseconds < 0 ? 0 : milliseconds);
  for (;;) {
    const std::int64_t left = deadline - monotonic_ms();
    pollfd p{fd_of(socket), events, 0};
    const int n = ::poll(&p, 1, left > 0 ? static_cast<int>(left) : 0);
    if (n > 0) return WaitResult::ready;
    if (n == 0) return WaitResult::timed_out;
    // A poll that fails counts as ready, so the caller goes on to its own socket call.
    if (errno != EINTR) return WaitResult::ready;
  }
}

}  // namespace

bool sockets_startup() {
  // exchange clears the flag as it reads it, so one request fails one startup.
  if (socket_probe.fail_next_startup.exchange(false)) return false;
  ++socket_probe.startups;
  return true;
}

void sockets_cleanup() { --socket_probe.startups; }

SocketHandle open_stream_socket() {
  if (socket_probe.fail_next_socket.exchange(false)) return kNoSocket;
  const int fd = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (fd < 0) return kNoSocket;
  ++socket_probe.sockets;
  return fd;
}

void set_reuse_address(SocketHandle socket) {
  const int one = 1;
  ::setsockopt(fd_of(socket), SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
}

bool reuses_address(SocketHandle socket) {
  int on = 0;
  socklen_t size = sizeof on;
  return ::getsockopt(fd_of(socket), SOL_SOCKET, SO_REUSEADDR, &on, &size) == 0 && on != 0;
}

bool look_up_host(const char* name, std::uint32_t* address) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* answer = nullptr;
  if (::getaddrinfo(name, nullptr, &hints, &answer) != 0 || answer == nullptr) return false;
  bool found = false;
  if (answer->ai_family == AF_INET && answer->ai_addr != nullptr) {
    sockaddr_in in;
    std::memcpy(&in, answer->ai_addr, sizeof in);
    *address = in.sin_addr.s_addr;
    found = true;
  }
  ::freeaddrinfo(answer);
  return found;
}

bool parse_dotted(const char* text, std::uint32_t* address) {
  const in_addr_t a = ::inet_addr(text);
  if (a == INADDR_NONE) return false;
  *address = a;
  return true;
}

ConnectResult connect_socket(SocketHandle socket, std::uint32_t address, int port, int milliseconds) {
  // The cast below would wrap a larger port: 65616 would become 80.
  if (port < 0 || port > 65535) return ConnectResult::failed;
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<std::uint16_t>(port));
  to.sin_addr.s_addr = address;
  const int fd = fd_of(socket);
  const int flags = ::fcntl(fd, F_GETFL);
  // Non-blocking, connect returns at once, and wait_for sets the time limit instead of the kernel.
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) return ConnectResult::failed;
  ConnectResult result = ConnectResult::connected;
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
    int error = errno;
    // In progress (or interrupted, which goes on by itself): wait for the outcome.
    if (error == EINPROGRESS || error == EINTR) {
      if (wait_for(socket, POLLOUT, milliseconds) != WaitResult::ready) {
        error = ETIMEDOUT;
      } else {
        // Writable only says that the attempt has ended; SO_ERROR tells how, with 0 for a
        // connection made.
        socklen_t size = sizeof error;
        if (::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) != 0) error = EIO;
      }
    }
    result = error == 0              ? ConnectResult::connected
             : error == ECONNREFUSED ? ConnectResult::refused
             : error == ETIMEDOUT    ? ConnectResult::timed_out
                                     : ConnectResult::failed;
  }
  // The old flags come back after a failed attempt too, so that later calls on the socket behave
  // as before.
  if (::fcntl(fd, F_SETFL, flags) != 0) return ConnectResult::failed;
  return result;
}

WaitResult wait_writable(SocketHandle socket, int milliseconds) { return wait_for(socket, POLLOUT, milliseconds); }
WaitResult wait_readable(SocketHandle socket, int milliseconds) { return wait_for(socket, POLLIN, milliseconds); }

int send_all(SocketHandle socket, const char* data, int length) {
  int sent = 0;
  while (sent < length) {
    // MSG_NOSIGNAL: a peer that has gone away is a failed send, not a SIGPIPE.
    const ssize_t n = ::send(fd_of(socket), data + sent, static_cast<std::size_t>(length - sent), MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return -1;
    sent += static_cast<int>(n);
  }
  return sent;
}

int receive_some(SocketHandle socket, char* buffer, int room) {
  for (;;) {
    const ssize_t n = ::recv(fd_of(socket), buffer, room > 0 ? static_cast<std::size_t>(room) : 0, 0);
    if (n < 0 && errno == EINTR) continue;
    // 0 means that the peer has ended its side, or that there was no room to fill.
    return n < 0 ? -1 : static_cast<int>(n);
  }
}

void close_socket(SocketHandle socket) {
  ::close(fd_of(socket));
  --socket_probe.sockets;
}

}  // namespace platform
