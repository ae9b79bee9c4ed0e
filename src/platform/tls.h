// A TLS client stream over a connected socket: the system's TLS library
// does the records and the handshake, our own code judges the peer's
// certificate before any byte of the caller's goes out. No status lines
// here; the socket layer (net/socket_layer.h) turns failures into its texts.
#pragma once
#include <cstdint>

#include "platform/socket.h"

namespace platform {

// What makes a peer trusted.
enum class TlsTrustKind {
  system,    // a chain to one of the system's roots, and the name
  ca_file,   // a chain to the one CA in a PEM file (no other), and the name
  pin,       // exactly the certificate whose SHA-256 is given; nothing else
  insecure,  // anything
};
struct TlsTrust {
  TlsTrustKind kind = TlsTrustKind::system;
  const char* ca_file = nullptr;  // ca_file
  unsigned char pin[32] = {};     // pin: SHA-256 of the certificate's DER bytes
};

enum class TlsResult {
  ok,
  no_library,         // the TLS library could not be loaded
  bad_ca_file,        // the CA file could not be read as a PEM certificate
  untrusted,          // no chain to a trusted root (detail: the issuer)
  name_mismatch,      // detail: a name the certificate holds
  expired,            // or not yet valid
  pin_mismatch,       // detail: the fingerprint found, 64 hex digits
  no_common_version,  // the server speaks no TLS version we do
  timed_out,          // the handshake did not end in time
  failed,             // any other failure of the handshake
};
struct TlsFailure {
  TlsResult result = TlsResult::ok;
  char detail[160] = {};  // printable ASCII, cut to fit
};

struct TlsStream;

// The handshake on a connected socket for server_name (sent as SNI unless it
// is a dotted address, and the name checked), ended within milliseconds,
// then the checks of trust. nullptr with *failure filled on any failure; the
// socket stays the caller's either way and is never closed here.
TlsStream* tls_open(SocketHandle socket, const char* server_name, const TlsTrust& trust, int milliseconds,
                    TlsFailure* failure);

constexpr int kTlsTimedOut = -2;
// Sends all length bytes within milliseconds: length, -1, or kTlsTimedOut.
int tls_send(TlsStream* stream, const char* data, int length, int milliseconds);
// One receive of at most room bytes within milliseconds: the count; 0 when
// the peer ended the stream with its close notice; -1 on a failure or a
// close without that notice (the reply's own framing must then say whether
// all of it came); kTlsTimedOut.
int tls_receive(TlsStream* stream, char* buffer, int room, int milliseconds);
// Frees the stream (no close notice is waited for); the socket stays open.
void tls_close(TlsStream* stream);

}  // namespace platform
