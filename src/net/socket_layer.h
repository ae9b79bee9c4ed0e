// TCP connections with a time-out on every send and receive, and the two
// reachability checks run before any request. Every failure posts one line
// to the caller's status callback (the process-wide status line unless one
// is handed down) and gives -1; nothing is retried and no state is kept
// between calls.
#pragma once
#include <cstdint>
#include <string>

#include "base/callback.h"
#include "base/status_line.h"
#include "platform/tls.h"

// Where the socket layer's failure lines go.
using StatusLine = Callback<void(const char* line)>;
constexpr StatusLine kProcessStatus = plain_callback<post_status>();

// One IPv4 stream socket together with the sockets start-up made for it,
// and its TLS stream once secure_connection put one on it.
// -1 is no connection. Whoever gets one from connect_to closes it with
// close_connection, exactly once.
using Connection = std::intptr_t;
constexpr Connection kNoConnection = -1;

constexpr int kSendTimeout = 10;      // seconds, every request
constexpr int kReceiveTimeout = 100;  // seconds, every chunk of a reply
// Bounds that keep every attempt finite, whatever the peer does.
constexpr int kConnectTimeout = 20;   // seconds, every connect
constexpr int kReplyDeadline = 200;   // seconds, one whole reply however it drips
constexpr int kAttemptDeadline = 200; // seconds, one attempt: all its replies, redirects and connects

// The lines of a send or receive whose wait ran out.
constexpr const char* kSendTimedOutLine = "Send timeout";
constexpr const char* kReceiveTimedOutLine = "Receive timeout";

// Why a connect failed, for callers that tell the user more than the
// status line's words.
enum class ConnectFailure { none, no_name, refused, timed_out, other };
// host: a host name or a dotted IPv4 address (the name look-up runs first,
// "Host no accesible"); port in host byte order. A connect that has not
// succeeded within seconds fails ("Conexion rechazada"). *failure, when
// given, tells which.
Connection connect_to(const char* host, int port, int seconds = kConnectTimeout,
                      StatusLine status = kProcessStatus, ConnectFailure* failure = nullptr);
void close_connection(Connection connection);
// The socket under a connection (tests check its options).
platform::SocketHandle connection_socket(Connection connection);

// The TLS handshake on a connection and the checks of its certificate, for
// server_name, ended within seconds; from then on its sends and receives go
// through TLS. 0, or -1 with the reason posted (and put in *failure_line
// when given), before any byte of the caller's was sent. The connection
// stays the caller's to close either way.
int secure_connection(Connection connection, const char* server_name, const platform::TlsTrust& trust, int seconds,
                      StatusLine status = kProcessStatus, std::string* failure_line = nullptr);
// The line that says why a handshake or its checks failed.
std::string tls_failure_line(const platform::TlsFailure& failure, const char* ca_file);

// Sends all length bytes once the socket is writable within seconds.
// The count sent, or -1 ("Send timeout" / "Error en la conexion").
int send_with_timeout(Connection connection, const char* data, int length, int seconds,
                      StatusLine status = kProcessStatus);
// One receive of at most room bytes once the socket is readable within
// seconds. The count (0: the peer closed), or -1 ("Receive timeout" /
// "Error en la recepcion"). The bytes are not terminated.
int receive_with_timeout(Connection connection, char* buffer, int room, int seconds,
                         StatusLine status = kProcessStatus);
// The same, but the wait also ends at deadline_ms (platform::monotonic_ms);
// a deadline already passed is a time-out without a receive.
int receive_by_deadline(Connection connection, char* buffer, int room, int seconds,
                        std::int64_t deadline_ms, StatusLine status = kProcessStatus);

// The checks post their failure line and, when failure_line is given, also
// point it at that line (nullptr when none was posted), for callers whose
// user does not see the status line.
// The line of a proxy that cannot be used.
constexpr const char* kProxyUnreachable = "Proxy no accesible, revise la configuración proxy o desactivelo";
// 0 when the proxy accepts a TCP connection (closed at once, no byte sent).
int check_proxy(const char* proxy_host, int proxy_port, const char** failure_line = nullptr,
                StatusLine status = kProcessStatus);
// 0 when one of the fixed public addresses (direct_check.h) accepts a TCP
// connection on port 80. No name look-up, no byte sent.
int check_direct(const char** failure_line = nullptr, StatusLine status = kProcessStatus);
// check_direct against numeric addresses and a port of the caller's choosing,
// tried in order until one accepts.
int check_direct_at(const char* const* numeric_addresses, int count, int port,
                    const char** failure_line = nullptr, StatusLine status = kProcessStatus);
