// Windows Sockets 1.1 (wsock32). Every connection makes its own start-up.
#include "platform/socket.h"
#include "platform/socket_probe.h"

#include <winsock.h>

#include <atomic>
#include <cstring>
#include <mutex>

namespace platform {
namespace {


SOCKET handle_of(SocketHandle socket) { return static_cast<SOCKET>(socket); }

// Start-ups and clean-ups of all threads take turns: the system's count of
// them must never be seen at zero while a connection is open, since the last
// clean-up closes every socket of the process.
std::mutex& startup_lock() {
  static std::mutex lock;
  return lock;
}

bool startup_once() {
  WSADATA data;
  std::lock_guard<std::mutex> guard(startup_lock());
  return WSAStartup(MAKEWORD(1, 1), &data) == 0;
}

// One socket in an fd_set holds no more than FD_SETSIZE handles, so one is safe.
WaitResult wait_for(SocketHandle socket, bool for_write, int milliseconds) {
  // A negative timeout becomes a poll. The time is split for timeval: 1500 ms gives 1 s and 500000
  // us.
  if (milliseconds < 0) milliseconds = 0;
  fd_set set;
  FD_ZERO(&set);
  FD_SET(handle_of(socket), &set);
  timeval limit;
  limit.tv_sec = milliseconds / 1000;
  limit.tv_usec = (milliseconds % 1000) * 1000;
  const int n = select(0, for_write ? nullptr : &set, for_write ? &set : nullptr, nullptr, &limit);
  // Only 0 means the time ran out; a select error also comes back as ready.
  return n == 0 ? WaitResult::timed_out : WaitResult::ready;
}

}  // namespace

// The probe's failure is used up by one call and comes before WSAStartup, so a false result never
// needs a clean-up. Each true result needs one sockets_cleanup.
bool sockets_startup() {
  if (socket_probe.fail_next_startup.exchange(false)) return false;
  if (!startup_once()) return false;
  ++socket_probe.startups;
  return true;
}

void sockets_cleanup() {
  {
    std::lock_guard<std::mutex> guard(startup_lock());
    WSACleanup();
  }
  --socket_probe.startups;
}

// The probe counts open sockets, so each one returned must go through close_socket exactly once.
SocketHandle open_stream_socket() {
  if (socket_probe.fail_next_socket.exchange(false)) return kNoSocket;
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) return kNoSocket;
  ++socket_probe.sockets;
  return static_cast<SocketHandle>(s);
}

void set_reuse_address(SocketHandle socket) {
  const int one = 1;
  setsockopt(handle_of(socket), SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<const char*>(&one), sizeof one);
}

bool reuses_address(SocketHandle socket) {
  BOOL on = FALSE;
  int size = sizeof on;
  return getsockopt(handle_of(socket), SOL_SOCKET, SO_REUSEADDR, reinterpret_cast<char*>(&on), &size) == 0 &&
         on != FALSE;
}

bool look_up_host(const char* name, std::uint32_t* address) {
  // Windows Sockets keeps the answer per thread.
  const hostent* answer = gethostbyname(name);
  // Only a 4-byte IPv4 answer is taken, which keeps the copy below within both buffers. Further
  // addresses of the host are ignored.
  if (answer == nullptr || answer->h_addrtype != AF_INET || answer->h_length != 4 ||
      answer->h_addr_list == nullptr || answer->h_addr_list[0] == nullptr)
    return false;
  // The bytes stay in network order, as connect_socket puts them into sin_addr unchanged.
  std::memcpy(address, answer->h_addr_list[0], 4);
  return true;
}

bool parse_dotted(const char* text, std::uint32_t* address) {
  const unsigned long a = inet_addr(text);
  if (a == INADDR_NONE) return false;
  *address = static_cast<std::uint32_t>(a);
  return true;
}

// Connects in non-blocking mode so that select can bound the wait, then restores blocking mode.
// The socket stays open whatever the result, and closing it is left to the caller.
ConnectResult connect_socket(SocketHandle socket, std::uint32_t address, int port, int milliseconds) {
  // Without this check the cast to 16 bits would wrap: 65536 would become port 0.
  if (port < 0 || port > 65535) return ConnectResult::failed;
  sockaddr_in to;
  std::memset(&to, 0, sizeof to);
  to.sin_family = AF_INET;
  to.sin_port = htons(static_cast<u_short>(port));
  to.sin_addr.s_addr = address;
  const SOCKET s = handle_of(socket);
  u_long on = 1;
  if (ioctlsocket(s, FIONBIO, &on) != 0) return ConnectResult::failed;
  ConnectResult result = ConnectResult::connected;
  if (connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to) != 0) {
    result = ConnectResult::failed;
    // WSAEWOULDBLOCK means the attempt is under way, not that it failed; other errors are final.
    if (WSAGetLastError() == WSAEWOULDBLOCK) {
      // Writable: connected; in the exception set: refused.
      if (milliseconds < 0) milliseconds = 0;
      fd_set writable;
      fd_set failed;
      FD_ZERO(&writable);
      FD_ZERO(&failed);
      FD_SET(s, &writable);
      FD_SET(s, &failed);
      timeval limit;
      limit.tv_sec = milliseconds / 1000;
      limit.tv_usec = (milliseconds % 1000) * 1000;
      const int ready = select(0, nullptr, &writable, &failed, &limit);
      // SO_ERROR holds the outcome of the finished attempt. If select itself fails, or the option
      // can't be read, the result stays failed.
      int error = 0;
      int size = sizeof error;
      if (ready == 0) {
        result = ConnectResult::timed_out;
      } else if (ready > 0 && getsockopt(s, SOL_SOCKET, SO_ERROR, reinterpret_cast<char*>(&error), &size) == 0) {
        result = error == 0 && FD_ISSET(s, &writable) && !FD_ISSET(s, &failed) ? ConnectResult::connected
                 : error == WSAECONNREFUSED || FD_ISSET(s, &failed)           ? ConnectResult::refused
                 : error == WSAETIMEDOUT                                      ? ConnectResult::timed_out
                                                                              : ConnectResult::failed;
      }
    } else if (WSAGetLastError() == WSAECONNREFUSED) {
      result = ConnectResult::refused;
    }
  }
  u_long off = 0;
  // send_all and receive_some expect a blocking socket, so failing to restore that mode turns even
  // a made connection into failed.
  if (ioctlsocket(s, FIONBIO, &off) != 0) return ConnectResult::failed;
  return result;
}

WaitResult wait_writable(SocketHandle socket, int milliseconds) { return wait_for(socket, true, milliseconds); }
WaitResult wait_readable(SocketHandle socket, int milliseconds) { return wait_for(socket, false, milliseconds); }

// One send may take only part of the data, so it repeats from the first unsent byte. An error
// gives -1 even if earlier bytes went out; a length of zero or less returns 0 without sending.
int send_all(SocketHandle socket, const char* data, int length) {
  int sent = 0;
  while (sent < length) {
    const int n = send(handle_of(socket), data + sent, length - sent, 0);
    if (n == SOCKET_ERROR || n <= 0) return -1;
    sent += n;
  }
  return sent;
}

// Returns as soon as some bytes are there, possibly fewer than room. With room above zero, 0 means
// the peer has ended its sending; -1 is an error.
int receive_some(SocketHandle socket, char* buffer, int room) {
  const int n = recv(handle_of(socket), buffer, room > 0 ? room : 0, 0);
  return n == SOCKET_ERROR ? -1 : n;
}

// The count drops unconditionally, so pass only sockets from open_stream_socket.
void close_socket(SocketHandle socket) {
  closesocket(handle_of(socket));
  --socket_probe.sockets;
}

}  // namespace platform
