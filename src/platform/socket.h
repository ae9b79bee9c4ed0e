// Thin wrappers over the system's sockets: IPv4 stream sockets, name
// look-up, waits, sends and receives. No status lines here; the socket layer
// (net/socket_layer.h) turns failures into its texts.
#pragma once
#include <cstdint>

namespace platform {

using SocketHandle = std::intptr_t;
constexpr SocketHandle kNoSocket = -1;

// One sockets start-up (Windows Sockets 1.1) and its clean-up; they pair one
// to one. Nothing to do on POSIX but keep count.
bool sockets_startup();
void sockets_cleanup();

// A blocking IPv4 TCP socket, or kNoSocket.
SocketHandle open_stream_socket();
void set_reuse_address(SocketHandle socket);
// Whether SO_REUSEADDR is on (tests check that every connection gets it).
bool reuses_address(SocketHandle socket);
// The first IPv4 address a host-name look-up answers, in network order.
bool look_up_host(const char* name, std::uint32_t* address);
// A dotted IPv4 address, in network order.
bool parse_dotted(const char* text, std::uint32_t* address);
// How a connect ended.
enum class ConnectResult { connected, refused, timed_out, failed };
// port in host order, 0-65535. Gives up after milliseconds (a peer that
// never answers, a listener whose queue is full: timed_out); the socket is
// blocking again afterwards.
ConnectResult connect_socket(SocketHandle socket, std::uint32_t address, int port, int milliseconds);

// A wait that fails with an error counts as ready: the send or receive that
// follows reports the failure.
enum class WaitResult { ready, timed_out };
WaitResult wait_writable(SocketHandle socket, int milliseconds);
WaitResult wait_readable(SocketHandle socket, int milliseconds);

// Sends all length bytes, looping over partial writes: length, or -1.
int send_all(SocketHandle socket, const char* data, int length);
// One receive of at most room bytes: the count, 0 when the peer closed, -1.
int receive_some(SocketHandle socket, char* buffer, int room);
void close_socket(SocketHandle socket);

}  // namespace platform
