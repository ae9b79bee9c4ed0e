// Test helpers over the system's sockets: the counts and faults of the
// product's sockets, and loopback servers. Part of the testing library; the
// program never links it.
#pragma once
#include "platform/socket.h"

namespace platform {

// Start-ups without their clean-up and sockets from open_stream_socket not
// yet closed, process-wide. Tests check that failures leave nothing open.
struct SocketCounts {
  int startups;
  int sockets;
};
SocketCounts socket_counts();
// Test hooks: the next start-up, or the next socket creation, fails.
void fail_next_startup();
void fail_next_socket();

// Listening on 127.0.0.1 for loopback test servers; not counted above.
// open_listener picks a free port (*port) and makes its own start-up.
SocketHandle open_listener(int* port);
void close_listener(SocketHandle listener);
// A socket bound to a free loopback port (*port) that never listens:
// connections to that port are refused for as long as it is held, and no
// other test can take the port meanwhile. Closed with close_listener.
SocketHandle open_refusing_port(int* port);
// A listener on a free loopback port (*port) that never accepts, with its
// queue filled by connections of its own: a further connect is neither
// accepted nor refused, it waits. Up to kStalledFillers filler sockets go to
// fillers (the rest kNoSocket); close them with close_peer and the listener
// with close_listener.
constexpr int kStalledFillers = 8;
SocketHandle open_stalled_port(int* port, SocketHandle (&fillers)[kStalledFillers]);
// The next pending connection (wait_readable on the listener first), with
// Nagle's delay off so that small writes leave at once.
SocketHandle accept_peer(SocketHandle listener);
// Ends the sending side (the peer reads end of stream) and keeps receiving.
void shutdown_send(SocketHandle peer);
void close_peer(SocketHandle peer);
// Closes with a reset: the peer's next send or receive fails.
void reset_peer(SocketHandle peer);

}  // namespace platform
