// Loopback servers for the tests, over POSIX sockets.
#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/socket_testing.h"

namespace platform {
namespace {

int fd_of(SocketHandle socket) { return static_cast<int>(socket); }

// A socket bound to a free port of 127.0.0.1, listening when asked.
SocketHandle bind_loopback(int* port, bool listening) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (fd < 0) return kNoSocket;
  // Only a listener reuses its address: a refusing socket must hold its
  // port alone, or another socket could bind it too.
  const int one = 1;
  if (listening) ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the system choose; getsockname below reads the choice back into at, for the
  // caller.
  at.sin_port = 0;
  socklen_t size = sizeof at;
  if (::bind(fd, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 ||
      (listening && ::listen(fd, 16) != 0) ||
      ::getsockname(fd, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
    ::close(fd);
    return kNoSocket;
  }
  *port = ntohs(at.sin_port);
  return fd;
}

}  // namespace

SocketHandle open_listener(int* port) { return bind_loopback(port, true); }
// Bound but not listening: the port is taken and a connect to it is refused, for as long as the
// caller holds the socket.
SocketHandle open_refusing_port(int* port) { return bind_loopback(port, false); }

void close_listener(SocketHandle listener) { ::close(fd_of(listener)); }

// Gives a listener whose queue is filled by connections of its own, so that a further connect
// hangs instead of being refused. The caller owns the listener and each filler that is not
// kNoSocket.
SocketHandle open_stalled_port(int* port, SocketHandle (&fillers)[kStalledFillers]) {
  // Cleared first, so that the caller can tell used entries from unused ones after every return.
  for (SocketHandle& f : fillers) f = kNoSocket;
  const SocketHandle listener = bind_loopback(port, false);
  if (listener == kNoSocket) return kNoSocket;
  if (::listen(fd_of(listener), 0) != 0) {
    ::close(fd_of(listener));
    return kNoSocket;
  }
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(static_cast<std::uint16_t>(*port));
  // Connect until one no longer completes: the queue is full from then on.
  for (SocketHandle& f : fillers) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (fd < 0) break;
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    ::connect(fd, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    pollfd p{fd, POLLOUT, 0};
    int error = 0;
    socklen_t size = sizeof error;
    // A connect that ends within 200 ms and without an error has its place in the queue. Writable
    // alone does not prove that, as a failed connect is writable too.
    const bool completed = ::poll(&p, 1, 200) == 1 &&
                           ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
    if (!completed) {
      ::close(fd);
      break;
    }
    f = fd;
  }
  return listener;
}

SocketHandle accept_peer(SocketHandle listener) {
  int fd;
  do {
    fd = ::accept(fd_of(listener), nullptr, nullptr);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return kNoSocket;
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  return fd;
}

// Ends the sending direction only: the other side reads an end of stream but can still send.
void shutdown_send(SocketHandle peer) { ::shutdown(fd_of(peer), SHUT_WR); }
void close_peer(SocketHandle peer) { ::close(fd_of(peer)); }

void reset_peer(SocketHandle peer) {
  // Linger switched on with zero seconds makes close drop unsent data and send a reset instead of
  // an orderly end.
  const linger now{1, 0};
  ::setsockopt(fd_of(peer), SOL_SOCKET, SO_LINGER, &now, sizeof now);
  ::close(fd_of(peer));
}

}  // namespace platform
