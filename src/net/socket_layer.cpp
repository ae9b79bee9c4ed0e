/*
 * Opens, secures, uses and closes TCP connections, and reports failures as fixed or built lines
 * through the caller's callback. A Connection is the address of a heap Link that holds the socket
 * and, after secure_connection, a TLS stream; close_connection releases these along with the
 * sockets start-up made for them. connect_to and check_proxy share open_connection, while
 * check_direct_at works on bare sockets. Sends and receives choose the TLS or the plain path by
 * the Link's TLS pointer and give the same results and lines on both. The order is connect, secure
 * if wanted, send and receive, then close once.
 */
#include "net/socket_layer.h"

#include <cstdint>

#include <new>

#include "net/direct_check.h"
#include "platform/clock.h"
#include "platform/socket.h"

namespace {

using platform::kNoSocket;
using platform::SocketHandle;

constexpr const char* kStartupFailed = "Error en la inicialización de Winsock";
constexpr const char* kHostUnreachable = "Host no accesible";
constexpr const char* kConnectRefused = "Conexion rechazada";
// Taken from the header's constant, so the line posted here and the one callers know stay the
// same.
constexpr const char* kSendTimedOut = kSendTimedOutLine;
constexpr const char* kSendFailed = "Error en la conexion";
constexpr const char* kReceiveTimedOut = kReceiveTimedOutLine;
constexpr const char* kReceiveFailed = "Error en la recepcion";

// What a Connection stands for: the socket and, once secured, its TLS stream.
struct Link {
  SocketHandle socket;
  // nullptr means plain TCP; this pointer alone decides which path a send or receive takes.
  platform::TlsStream* tls;
};

// The handle is the Link's address as an integer. kNoConnection is not an address, so callers rule
// it out before they use the result.
Link* link_of(Connection connection) { return reinterpret_cast<Link*>(connection); }

int to_milliseconds(int seconds) {
  // Zero or a negative number of seconds becomes a wait of 0.
  if (seconds <= 0) return 0;
  constexpr int kMostSeconds = 2000000;  // keeps seconds * 1000 inside an int
  // 2,000,000 seconds give 2,000,000,000 ms, still below the int limit of 2,147,483,647; 3,000,000
  // seconds are cut to the same value.
  return (seconds < kMostSeconds ? seconds : kMostSeconds) * 1000;
}

// One receive once the socket is readable within milliseconds.
int receive_within(Connection connection, char* buffer, int room, int milliseconds, StatusLine status) {
  const Link* link = link_of(connection);
  if (link->tls != nullptr) {
    const int received = platform::tls_receive(link->tls, buffer, room, milliseconds);
    // 0 is a result too, the peer's close, and posts nothing.
    if (received >= 0) return received;
    status(received == platform::kTlsTimedOut ? kReceiveTimedOut : kReceiveFailed);
    return -1;
  }
  const SocketHandle s = link->socket;
  // Only a time-out ends here. Any other outcome of the wait goes on to the receive, which then
  // reports an error of its own.
  if (platform::wait_readable(s, milliseconds) == platform::WaitResult::timed_out) {
    status(kReceiveTimedOut);
    return -1;
  }
  const int received = platform::receive_some(s, buffer, room);
  if (received < 0) {
    status(kReceiveFailed);
    return -1;
  }
  return received;
}

// Posts text and, for a caller that asked, says which line it was.
void post_failure(const char* text, const char** failure_line, StatusLine status) {
  status(text);
  // Stores the pointer, not a copy, so text must outlive the call, as the constant lines do.
  if (failure_line != nullptr) *failure_line = text;
}

// Start-up, socket and SO_REUSEADDR. On failure nothing stays open.
SocketHandle open_socket(const char** failure_line, StatusLine status) {
  if (!platform::sockets_startup()) {
    post_failure(kStartupFailed, failure_line, status);
    return kNoSocket;
  }
  const SocketHandle s = platform::open_stream_socket();
  if (s == kNoSocket) {
    // The start-up already succeeded, so it is undone here; a caller that gets kNoSocket has
    // nothing to close.
    platform::sockets_cleanup();
    return kNoSocket;
  }
  platform::set_reuse_address(s);
  return s;
}

// Closes what was opened, then posts why.
Connection give_up(SocketHandle s, const char* text, const char** failure_line, StatusLine status) {
  // The socket goes before the start-up it depends on is ended.
  platform::close_socket(s);
  platform::sockets_cleanup();
  // With nullptr as text this is a quiet close, which check_direct_at uses after a success and
  // between addresses.
  if (text != nullptr) post_failure(text, failure_line, status);
  return kNoConnection;
}

// The name look-up answers dotted addresses too; the dotted parse is the fallback.
bool resolve(const char* host, std::uint32_t* address) {
  return platform::look_up_host(host, address) || platform::parse_dotted(host, address);
}

// The caller chooses the lines for a failed look-up and a failed connect, which is how check_proxy
// words them differently from connect_to. On success the returned Link takes over the socket and
// its start-up.
Connection open_connection(const char* host, int port, const char* unresolved, const char* refused,
                           const char** failure_line, int connect_seconds, StatusLine status,
                           ConnectFailure* failure) {
  ConnectFailure why = ConnectFailure::other;
  // Pointing at a local spares the steps below a null test.
  if (failure == nullptr) failure = &why;
  *failure = ConnectFailure::other;
  const SocketHandle s = open_socket(failure_line, status);
  if (s == kNoSocket) return kNoConnection;
  std::uint32_t address = 0;
  if (!resolve(host, &address)) {
    *failure = ConnectFailure::no_name;
    return give_up(s, unresolved, failure_line, status);
  }
  switch (platform::connect_socket(s, address, port, to_milliseconds(connect_seconds))) {
    case platform::ConnectResult::connected: *failure = ConnectFailure::none; break;
    case platform::ConnectResult::refused: *failure = ConnectFailure::refused; break;
    case platform::ConnectResult::timed_out: *failure = ConnectFailure::timed_out; break;
    // *failure keeps the value other, set at the start.
    case platform::ConnectResult::failed: break;
  }
  // The refused line also covers time-outs and other connect failures; only *failure tells them
  // apart.
  if (*failure != ConnectFailure::none) return give_up(s, refused, failure_line, status);
  Link* link = new (std::nothrow) Link{s, nullptr};
  if (link == nullptr) {
    // The null text leaves the out-of-memory line as the only one posted.
    give_up(s, nullptr, failure_line, status);
    post_out_of_memory();
    return kNoConnection;
  }
  return reinterpret_cast<Connection>(link);
}

}  // namespace

Connection connect_to(const char* host, int port, int seconds, StatusLine status, ConnectFailure* failure) {
  return open_connection(host, port, kHostUnreachable, kConnectRefused, nullptr, seconds, status, failure);
}

void close_connection(Connection connection) {
  // No connection has no start-up to end either.
  if (connection == kNoConnection) return;
  Link* link = link_of(connection);
  // The TLS stream runs over the socket, so it is closed while the socket is still open; the Link
  // goes last because both are read from it.
  platform::tls_close(link->tls);
  platform::close_socket(link->socket);
  platform::sockets_cleanup();
  delete link;
}

platform::SocketHandle connection_socket(Connection connection) { return link_of(connection)->socket; }

int send_with_timeout(Connection connection, const char* data, int length, int seconds, StatusLine status) {
  const Link* link = link_of(connection);
  if (link->tls != nullptr) {
    const int sent = platform::tls_send(link->tls, data, length, to_milliseconds(seconds));
    if (sent >= 0) return sent;
    status(sent == platform::kTlsTimedOut ? kSendTimedOut : kSendFailed);
    return -1;
  }
  const SocketHandle s = link->socket;
  // As in receive_within, only a time-out stops here; other trouble shows up in send_all.
  if (platform::wait_writable(s, to_milliseconds(seconds)) == platform::WaitResult::timed_out) {
    status(kSendTimedOut);
    return -1;
  }
  const int sent = platform::send_all(s, data, length);
  if (sent < 0) {
    status(kSendFailed);
    return -1;
  }
  return sent;
}

int receive_with_timeout(Connection connection, char* buffer, int room, int seconds, StatusLine status) {
  return receive_within(connection, buffer, room, to_milliseconds(seconds), status);
}

int receive_by_deadline(Connection connection, char* buffer, int room, int seconds, std::int64_t deadline_ms,
                        StatusLine status) {
  const std::int64_t left = deadline_ms - platform::monotonic_ms();
  // Once the deadline has passed, even bytes that have already arrived are left unread.
  if (left <= 0) {
    status(kReceiveTimedOut);
    return -1;
  }
  const int wait = to_milliseconds(seconds);
  // The shorter wait wins: with 100 seconds allowed and 30,000 ms left it waits 30,000, with
  // 150,000 left it waits 100,000. The cast cannot overflow, as left is then below an int.
  return receive_within(connection, buffer, room, left < wait ? static_cast<int>(left) : wait, status);
}

int check_proxy(const char* proxy_host, int proxy_port, const char** failure_line, StatusLine status) {
  // Cleared first, so that a line left from an earlier check is not taken for this one's.
  if (failure_line != nullptr) *failure_line = nullptr;
  // The same line serves a name that does not resolve and a refused connect, since the user's
  // remedy is the same.
  const Connection c = open_connection(proxy_host, proxy_port, kProxyUnreachable, kProxyUnreachable, failure_line,
                                       kConnectTimeout, status, nullptr);
  if (c == kNoConnection) return -1;
  close_connection(c);
  return 0;
}

int check_direct(const char** failure_line, StatusLine status) {
  return check_direct_at(kDirectCheckAddresses, kDirectCheckAddressCount, kDirectCheckPort, failure_line, status);
}

int check_direct_at(const char* const* numeric_addresses, int count, int port, const char** failure_line,
                    StatusLine status) {
  if (failure_line != nullptr) *failure_line = nullptr;
  // Each round makes its own start-up and socket, because give_up ends both. Addresses that never
  // answer add up: three of them can take 3 x 20 = 60 seconds. A count of 0 gives -1 with no line.
  for (int i = 0; i < count; ++i) {
    const SocketHandle s = open_socket(failure_line, status);
    // Without a socket the next address would fare no better, so the loop ends at once.
    if (s == kNoSocket) return -1;
    std::uint32_t address = 0;
    // An address that does not parse skips the connect and counts as a failed one.
    if (platform::parse_dotted(numeric_addresses[i], &address) &&
        platform::connect_socket(s, address, port, to_milliseconds(kConnectTimeout)) ==
            platform::ConnectResult::connected) {
      // Used here just to close; its kNoConnection result is ignored.
      give_up(s, nullptr, failure_line, status);
      return 0;
    }
    // Only when the last address fails too is the network out of reach.
    give_up(s, i + 1 < count ? nullptr : kConnectRefused, failure_line, status);
  }
  return -1;
}

std::string tls_failure_line(const platform::TlsFailure& failure, const char* ca_file) {
  using platform::TlsResult;
  const std::string detail = failure.detail;
  switch (failure.result) {
    case TlsResult::ok: break;
    case TlsResult::no_library: return "No se encuentra la biblioteca TLS del sistema (libssl)";
    // Adding a null pointer to a std::string is undefined, hence the empty text when no file was
    // given.
    case TlsResult::bad_ca_file: return std::string("No se puede leer el certificado de ca: ") + (ca_file ? ca_file : "");
    case TlsResult::untrusted: return "Certificado no fiable, emitido por: " + detail;
    case TlsResult::name_mismatch: return "El certificado es de otro nombre: " + detail;
    case TlsResult::expired: return "Certificado caducado o aun no valido";
    case TlsResult::pin_mismatch: return "La huella del certificado no coincide: " + detail;
    case TlsResult::no_common_version: return "El servidor no habla ninguna version de TLS que conozcamos";
    case TlsResult::timed_out: return "La negociacion TLS no termino a tiempo";
    case TlsResult::failed: return "Fallo en la negociacion TLS";
  }
  // Reached for ok, which has no line. With no default in the switch, compilers can warn when
  // TlsResult gains a value.
  return "";
}

int secure_connection(Connection connection, const char* server_name, const platform::TlsTrust& trust, int seconds,
                      StatusLine status, std::string* failure_line) {
  Link* link = link_of(connection);
  platform::TlsFailure failure;
  // Storing the stream is what switches later sends and receives to TLS. Call this once per
  // connection: a second stream would overwrite the pointer to the first, and close_connection
  // would no longer reach it.
  link->tls = platform::tls_open(link->socket, server_name, trust, to_milliseconds(seconds), &failure);
  if (link->tls != nullptr) return 0;
  std::string line;
  // Building the line allocates, so running out of memory is caught and reported in its place.
  try {
    line = tls_failure_line(failure, trust.ca_file);
  } catch (const std::bad_alloc&) {
    return post_out_of_memory();
  }
  // The text lives only until this function returns, so a callback that needs it longer must copy
  // it; *failure_line gets its own copy.
  status(line.c_str());
  if (failure_line != nullptr) *failure_line = line;
  return -1;
}
