// Loopback servers for the tests, over Windows Sockets 1.1. Each listener
// makes its own start-up and clean-up.
#include <winsock.h>

#include <cstring>

#include "platform/socket_testing.h"

namespace platform {
namespace {

SOCKET handle_of(SocketHandle socket) { return static_cast<SOCKET>(socket); }

// Port 0 lets the system pick a free port, which getsockname then reads back for the caller. Every
// failure after the start-up undoes it, so only a returned socket still owes a WSACleanup, made by
// close_listener.
SocketHandle bind_loopback(int* port, bool listening) {
  WSADATA data;
  if (WSAStartup(MAKEWORD(1, 1), &data) != 0) return kNoSocket;
  const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
  if (s == INVALID_SOCKET) {
    WSACleanup();
    return kNoSocket;
  }
  sockaddr_in at;
  std::memset(&at, 0, sizeof at);
  at.sin_family = AF_INET;
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  at.sin_port = 0;
  int size = sizeof at;
  if (bind(s, reinterpret_cast<const sockaddr*>(&at), sizeof at) != 0 ||
      (listening && listen(s, 16) != 0) ||
      getsockname(s, reinterpret_cast<sockaddr*>(&at), &size) != 0) {
    closesocket(s);
    WSACleanup();
    return kNoSocket;
  }
  *port = ntohs(at.sin_port);
  return static_cast<SocketHandle>(s);
}

}  // namespace

SocketHandle open_listener(int* port) { return bind_loopback(port, true); }
// The port is bound but never listens, so it stays reserved while connections to it are refused.
SocketHandle open_refusing_port(int* port) { return bind_loopback(port, false); }

void close_listener(SocketHandle listener) {
  closesocket(handle_of(listener));
  WSACleanup();
}

// Makes a port on which a further connect hangs: the shortest queue is asked for and then filled
// with connections nobody accepts. The fillers that connected stay open for the caller to close;
// unused entries hold kNoSocket.
SocketHandle open_stalled_port(int* port, SocketHandle (&fillers)[kStalledFillers]) {
  for (SocketHandle& f : fillers) f = kNoSocket;
  const SocketHandle listener = bind_loopback(port, false);
  if (listener == kNoSocket) return kNoSocket;
  if (listen(handle_of(listener), 0) != 0) {
    close_listener(listener);
    return kNoSocket;
  }
  sockaddr_in to;
  std::memset(&to, 0, sizeof to);
  to.sin_family = AF_INET;
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  to.sin_port = htons(static_cast<u_short>(*port));
  // Connect until one no longer completes: the queue is full from then on.
  for (SocketHandle& f : fillers) {
    const SOCKET s = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    if (s == INVALID_SOCKET) break;
    u_long on = 1;
    // Non-blocking, so that connect returns at once and the select below limits the wait to 200
    // ms.
    ioctlsocket(s, FIONBIO, &on);
    connect(s, reinterpret_cast<const sockaddr*>(&to), sizeof to);
    fd_set writable;
    FD_ZERO(&writable);
    FD_SET(s, &writable);
    timeval limit = {0, 200000};
    if (select(0, nullptr, &writable, nullptr, &limit) != 1) {
      closesocket(s);
      break;
    }
    f = static_cast<SocketHandle>(s);
  }
  return listener;
}

// Blocks until a client connects. TCP_NODELAY sends small writes at once instead of gathering
// them.
SocketHandle accept_peer(SocketHandle listener) {
  const SOCKET s = accept(handle_of(listener), nullptr, nullptr);
  if (s == INVALID_SOCKET) return kNoSocket;
  const int one = 1;
  setsockopt(s, IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
  return static_cast<SocketHandle>(s);
}

// The other end reads end of stream, while this side can still receive.
void shutdown_send(SocketHandle peer) { shutdown(handle_of(peer), 1 /* SD_SEND */); }
void close_peer(SocketHandle peer) { closesocket(handle_of(peer)); }

// Lingering for zero seconds makes closesocket drop unsent data and send a reset instead of the
// orderly close of close_peer.
void reset_peer(SocketHandle peer) {
  linger now;
  now.l_onoff = 1;
  now.l_linger = 0;
  setsockopt(handle_of(peer), SOL_SOCKET, SO_LINGER, reinterpret_cast<const char*>(&now), sizeof now);
  closesocket(handle_of(peer));
}

}  // namespace platform
