// TLS through the system's OpenSSL, loaded on the first secured connection:
// a command line that sends no HTTPS never pays for the library, and a
// system without it still runs everything else. The library's own
// verification stays off; the chain, the name and the pin are judged here,
// after the handshake and before the caller sends anything.
#include "platform/tls.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <new>
#include <type_traits>

#include "base/sha256.h"
#include "platform/clock.h"

namespace platform {
namespace {

// The library's records stay opaque; only the calls below touch them.
using Ssl = void;
using X509 = void;

// One general name of a certificate's alternative names.
struct GeneralName {
  // The two fields must keep the layout of OpenSSL's GENERAL_NAME, since a_name_of reads the
  // library's own records through this struct.
  int type;  // 2: a DNS name, 7: an IP address
  void* value;
};

constexpr int kSslErrorWantRead = 2;
constexpr int kSslErrorWantWrite = 3;
constexpr int kSslErrorZeroReturn = 6;
constexpr int kCtrlSetHostName = 55;  // SSL_CTRL_SET_TLSEXT_HOSTNAME
constexpr int kCtrlSetMinVersion = 123;
constexpr long kTls12 = 0x0303;
constexpr int kNidCommonName = 13;
constexpr int kNidSubjectAltName = 85;
constexpr int kErrNotYetValid = 9;
constexpr int kErrExpired = 10;
constexpr int kPurposeServer = 2;  // X509_PURPOSE_SSL_SERVER: a certificate for clients only is no server's

// Each entry pairs a library function with its pointer type. The list is expanded twice, into the
// members of Library and into the lookups of load_library, so a call added here is declared and
// loaded together. A wrong type still compiles, since no OpenSSL header is included to contradict
// it.
#define VORLIX_SSL_CALLS(X)                                                        \
  X(TLS_client_method, const void* (*)())                                         \
  X(SSL_CTX_new, void* (*)(const void*))                                          \
  X(SSL_CTX_free, void (*)(void*))                                                \
  X(SSL_CTX_ctrl, long (*)(void*, int, long, void*))                              \
  X(SSL_new, Ssl* (*)(void*))                                                     \
  X(SSL_free, void (*)(Ssl*))                                                     \
  X(SSL_set_fd, int (*)(Ssl*, int))                                               \
  X(SSL_ctrl, long (*)(Ssl*, int, long, void*))                                   \
  X(SSL_connect, int (*)(Ssl*))                                                   \
  X(SSL_read, int (*)(Ssl*, void*, int))                                          \
  X(SSL_write, int (*)(Ssl*, const void*, int))                                   \
  X(SSL_get_error, int (*)(const Ssl*, int))                                      \
  X(SSL_get_peer_cert_chain, void* (*)(const Ssl*))                               \
  X(X509_free, void (*)(X509*))                                                   \
  X(X509_STORE_new, void* (*)())                                                  \
  X(X509_STORE_free, void (*)(void*))                                             \
  X(X509_STORE_set_default_paths, int (*)(void*))                                 \
  X(X509_STORE_load_locations, int (*)(void*, const char*, const char*))          \
  X(X509_STORE_CTX_new, void* (*)())                                              \
  X(X509_STORE_CTX_free, void (*)(void*))                                         \
  X(X509_STORE_CTX_init, int (*)(void*, void*, X509*, void*))                     \
  X(X509_STORE_CTX_get_error, int (*)(void*))                                     \
  X(X509_STORE_CTX_get_current_cert, X509* (*)(void*))                            \
  X(X509_verify_cert, int (*)(void*))                                             \
  X(X509_STORE_CTX_set_purpose, int (*)(void*, int))                              \
  X(X509_get_issuer_name, void* (*)(const X509*))                                 \
  X(X509_get_subject_name, void* (*)(const X509*))                                \
  X(X509_NAME_oneline, char* (*)(const void*, char*, int))                        \
  X(X509_NAME_get_text_by_NID, int (*)(void*, int, char*, int))                   \
  X(X509_check_host, int (*)(X509*, const char*, std::size_t, unsigned, char**))  \
  X(X509_check_ip_asc, int (*)(X509*, const char*, unsigned))                     \
  X(X509_digest, int (*)(const X509*, const void*, unsigned char*, unsigned*))    \
  X(X509_get_ext_d2i, void* (*)(const X509*, int, int*, int*))                    \
  X(GENERAL_NAMES_free, void (*)(void*))                                          \
  X(OPENSSL_sk_num, int (*)(const void*))                                         \
  X(OPENSSL_sk_value, void* (*)(const void*, int))                                \
  X(ASN1_STRING_get0_data, const unsigned char* (*)(const void*))                 \
  X(ASN1_STRING_length, int (*)(const void*))                                     \
  X(EVP_sha256, const void* (*)())                                                \
  X(ERR_get_error, unsigned long (*)())                                           \
  X(ERR_clear_error, void (*)())

struct Library {
// type_identity_t lets a function pointer type passed as a macro argument declare a member; void
// (*)(void*) followed by a name would not parse.
#define VORLIX_MEMBER(name, type) std::type_identity_t<type> name = nullptr;
  VORLIX_SSL_CALLS(VORLIX_MEMBER)
#undef VORLIX_MEMBER
  X509* (*peer_certificate)(const Ssl*) = nullptr;  // its name changed between versions
  void* context = nullptr;                          // one client context for the process
  bool loaded = false;
};

Library g_library;
std::once_flag g_load_once;

void load_library() {
  void* handle = nullptr;
  for (const char* name : {"libssl.so.3", "libssl.so.1.1", "libssl.so"}) {
    // RTLD_NOW makes an unresolved symbol fail here and not in the middle of a connection;
    // RTLD_LOCAL keeps the library's symbols out of later lookups by other libraries.
    handle = ::dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (handle != nullptr) break;
  }
  if (handle == nullptr) return;
  Library& l = g_library;
  bool all = true;
// dlsym on this handle also searches the libraries it depends on, which is how the X509 and EVP
// calls of libcrypto are found. A single missing name leaves loaded false.
#define VORLIX_LOAD(name, type)                                        \
  l.name = reinterpret_cast<type>(::dlsym(handle, #name));              \
  all = all && l.name != nullptr;
  VORLIX_SSL_CALLS(VORLIX_LOAD)
#undef VORLIX_LOAD
  void* peer = ::dlsym(handle, "SSL_get1_peer_certificate");
  // Under either name the caller gets its own reference to the certificate, which peer_accepted
  // gives back with X509_free.
  if (peer == nullptr) peer = ::dlsym(handle, "SSL_get_peer_certificate");
  l.peer_certificate = reinterpret_cast<X509* (*)(const Ssl*)>(peer);
  if (!all || l.peer_certificate == nullptr) return;
  l.context = l.SSL_CTX_new(l.TLS_client_method());
  if (l.context == nullptr) return;
  // Nothing older than TLS 1.2 is spoken.
  l.SSL_CTX_ctrl(l.context, kCtrlSetMinVersion, kTls12, nullptr);
  l.loaded = true;
}

const Library* library() {
  // Threads that arrive during the first load wait for it. A failed load is not tried again: later
  // calls get null at once.
  std::call_once(g_load_once, load_library);
  return g_library.loaded ? &g_library : nullptr;
}

int left_of(std::int64_t deadline) {
  const std::int64_t left = deadline - monotonic_ms();
  // Past the deadline this is 0, and a wait of 0 still polls once, so data already there is not
  // missed.
  return left > 0 ? static_cast<int>(left) : 0;
}

// Copies text into detail as printable ASCII, cut to fit.
void set_detail(TlsFailure* failure, const char* text, std::size_t length) {
  std::size_t n = 0;
  // n + 1 keeps a byte for the terminator. The text can come from the peer's certificate, so
  // control bytes are replaced: a newline between a and b gives "a?b".
  for (std::size_t i = 0; i < length && n + 1 < sizeof failure->detail; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    failure->detail[n++] = c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  failure->detail[n] = '\0';
}

void fail_with(TlsFailure* failure, TlsResult result, const char* detail = "") {
  failure->result = result;
  set_detail(failure, detail, std::strlen(detail));
}

bool is_dotted(const char* name) {
  if (*name == '\0') return false;
  for (const char* p = name; *p != '\0'; ++p) {
    if ((*p < '0' || *p > '9') && *p != '.') return false;
  }
  return true;
}

// A name's common name, else its whole one-line form.
void name_text(const Library& l, void* name, char* out, int size) {
  out[0] = '\0';
  if (name == nullptr) return;
  if (l.X509_NAME_get_text_by_NID(name, kNidCommonName, out, size) <= 0) l.X509_NAME_oneline(name, out, size);
}

// The first DNS name the certificate holds, else its subject's common name.
void a_name_of(const Library& l, X509* cert, TlsFailure* failure) {
  void* names = l.X509_get_ext_d2i(cert, kNidSubjectAltName, nullptr, nullptr);
  if (names != nullptr) {
    const int count = l.OPENSSL_sk_num(names);
    for (int i = 0; i < count; ++i) {
      const auto* general = static_cast<const GeneralName*>(l.OPENSSL_sk_value(names, i));
      if (general != nullptr && general->type == 2) {
        // The string is counted, so its length goes along and a null byte inside shows as '?'. The
        // copy must come before the list is freed, as the list owns the string.
        set_detail(failure, reinterpret_cast<const char*>(l.ASN1_STRING_get0_data(general->value)),
                   static_cast<std::size_t>(l.ASN1_STRING_length(general->value)));
        l.GENERAL_NAMES_free(names);
        return;
      }
    }
    l.GENERAL_NAMES_free(names);
  }
  char text[160];
  name_text(l, l.X509_get_subject_name(cert), text, sizeof text);
  set_detail(failure, text, std::strlen(text));
}

// The chain against the system's roots or the one CA file.
bool chain_trusted(const Library& l, Ssl* ssl, X509* leaf, const TlsTrust& trust, TlsFailure* failure) {
  void* store = l.X509_STORE_new();
  void* context = l.X509_STORE_CTX_new();
  bool trusted = false;
  if (store == nullptr || context == nullptr) {
    fail_with(failure, TlsResult::failed);
  } else if (trust.kind == TlsTrustKind::ca_file
                 ? l.X509_STORE_load_locations(store, trust.ca_file, nullptr) != 1
                 : l.X509_STORE_set_default_paths(store) != 1) {
    fail_with(failure, trust.kind == TlsTrustKind::ca_file ? TlsResult::bad_ca_file : TlsResult::failed);
  } else if (l.X509_STORE_CTX_init(context, store, leaf, l.SSL_get_peer_cert_chain(ssl)) != 1 ||
             l.X509_STORE_CTX_set_purpose(context, kPurposeServer) != 1) {
    fail_with(failure, TlsResult::failed);
  } else if (l.X509_verify_cert(context) == 1) {
    trusted = true;
  } else {
    const int error = l.X509_STORE_CTX_get_error(context);
    // The dates of any certificate in the chain count here, not only the leaf's.
    if (error == kErrExpired || error == kErrNotYetValid) {
      fail_with(failure, TlsResult::expired);
    } else {
      // The certificate at which the check stopped, or the leaf if there is none. When a leaf's
      // signer is unknown, the detail thus names that signer. It is read before the context that
      // holds it is freed.
      X509* at = l.X509_STORE_CTX_get_current_cert(context);
      char issuer[160];
      name_text(l, l.X509_get_issuer_name(at != nullptr ? at : leaf), issuer, sizeof issuer);
      fail_with(failure, TlsResult::untrusted, issuer);
    }
  }
  // The context refers to the store without owning it, so it goes first.
  if (context != nullptr) l.X509_STORE_CTX_free(context);
  if (store != nullptr) l.X509_STORE_free(store);
  return trusted;
}

bool peer_accepted(const Library& l, Ssl* ssl, const char* server_name, const TlsTrust& trust,
                   TlsFailure* failure) {
  // Nothing about the peer is judged in this mode, not even whether it sent a certificate.
  if (trust.kind == TlsTrustKind::insecure) return true;
  X509* leaf = l.peer_certificate(ssl);
  if (leaf == nullptr) {
    fail_with(failure, TlsResult::failed);
    return false;
  }
  bool accepted = false;
  // The pin is the SHA-256 of the whole leaf certificate and takes the place of chain, dates and
  // name. A renewed certificate no longer matches, even with the same key. The digest found goes
  // into the detail as hex.
  if (trust.kind == TlsTrustKind::pin) {
    unsigned char digest[32];
    unsigned length = 0;
    if (l.X509_digest(leaf, l.EVP_sha256(), digest, &length) == 1 && length == 32) {
      accepted = std::memcmp(digest, trust.pin, 32) == 0;
      char hex[65];
      digest_hex(digest, hex);
      if (!accepted) fail_with(failure, TlsResult::pin_mismatch, hex);
    } else {
      fail_with(failure, TlsResult::failed);
    }
  } else if (chain_trusted(l, ssl, leaf, trust, failure)) {
    // Addresses and host names sit in different entries of a certificate, and X509_check_host does
    // not look at the address entries. Both calls can return negative values on errors, hence the
    // comparison with 1.
    const bool matches = is_dotted(server_name)
                             ? l.X509_check_ip_asc(leaf, server_name, 0) == 1
                             : l.X509_check_host(leaf, server_name, std::strlen(server_name), 0, nullptr) == 1;
    if (matches) {
      accepted = true;
    } else {
      // Set directly, because a_name_of fills in the detail alone.
      failure->result = TlsResult::name_mismatch;
      a_name_of(l, leaf, failure);
    }
  }
  l.X509_free(leaf);
  return accepted;
}

// The library's reason for a failed handshake that says the versions did
// not meet: unsupported protocol, a protocol-version alert, no protocols
// available, a version too low.
bool versions_did_not_meet(unsigned long error) {
  const unsigned long reason = error & 0x7FFFFF;
  return reason == 258 || reason == 1070 || reason == 191 || reason == 396;
}

}  // namespace

// Owns ssl but only borrows the library and the socket: tls_close frees the first and leaves the
// descriptor open for the caller to close.
struct TlsStream {
  const Library* library;
  Ssl* ssl;
  SocketHandle socket;
};

namespace {

// One call of the library, repeated while it waits for the socket, until
// deadline: its positive result, 0 (the close notice), -1 or kTlsTimedOut.
template <typename Call>
int drive(TlsStream& s, std::int64_t deadline, Call call, unsigned long* error = nullptr) {
  for (;;) {
    // SSL_get_error looks at the thread's error queue as well as at the result, so an old entry
    // left there would turn a plain wait into a failure.
    s.library->ERR_clear_error();
    const int r = call();
    if (r > 0) return r;
    const int kind = s.library->SSL_get_error(s.ssl, r);
    WaitResult waited;
    // The wait follows what the library asks for, not what the caller is doing: a handshake does
    // both, and a read may have to write first.
    if (kind == kSslErrorWantRead) {
      waited = wait_readable(s.socket, left_of(deadline));
    } else if (kind == kSslErrorWantWrite) {
      waited = wait_writable(s.socket, left_of(deadline));
    } else {
      if (error != nullptr) *error = s.library->ERR_get_error();
      // A connection that ends without the close notice gives -1, so the caller can tell a cut-off
      // transfer from a finished one.
      return kind == kSslErrorZeroReturn ? 0 : -1;
    }
    if (waited == WaitResult::timed_out) return kTlsTimedOut;
  }
}

}  // namespace

TlsStream* tls_open(SocketHandle socket, const char* server_name, const TlsTrust& trust, int milliseconds,
                    TlsFailure* failure) {
  *failure = TlsFailure{};
  const Library* l = library();
  if (l == nullptr) {
    fail_with(failure, TlsResult::no_library);
    return nullptr;
  }
  // One deadline covers every wait of the handshake: with 5000 ms, a first wait of 3000 leaves
  // 2000 for the rest.
  const std::int64_t deadline = monotonic_ms() + (milliseconds > 0 ? milliseconds : 0);
  const int fd = static_cast<int>(socket);
  // Small records leave at once: Nagle's delay against the peer's delayed
  // acknowledgement would cost each handshake flight tens of milliseconds.
  const int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  const int flags = ::fcntl(fd, F_GETFL);
  Ssl* ssl = l->SSL_new(l->context);
  // On a blocking socket SSL_connect would wait inside the library and pass the deadline. The
  // socket stays non-blocking afterwards, as tls_send and tls_receive need the same.
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0 || ssl == nullptr || l->SSL_set_fd(ssl, fd) != 1) {
    if (ssl != nullptr) l->SSL_free(ssl);
    fail_with(failure, TlsResult::failed);
    return nullptr;
  }
  // Server names in the handshake are for host names, so an address sends none. This must come
  // before SSL_connect, whose first message carries the name.
  if (!is_dotted(server_name)) l->SSL_ctrl(ssl, kCtrlSetHostName, 0, const_cast<char*>(server_name));
  // From here on tls_close frees ssl together with the stream; the failures before that free ssl
  // alone.
  TlsStream* stream = new (std::nothrow) TlsStream{l, ssl, socket};
  if (stream == nullptr) {
    l->SSL_free(ssl);
    fail_with(failure, TlsResult::failed);
    return nullptr;
  }
  unsigned long error = 0;
  const int shaken = drive(*stream, deadline, [&] { return l->SSL_connect(ssl); }, &error);
  if (shaken == kTlsTimedOut) {
    fail_with(failure, TlsResult::timed_out);
  } else if (shaken <= 0) {
    fail_with(failure, versions_did_not_meet(error) ? TlsResult::no_common_version : TlsResult::failed);
  } else if (peer_accepted(*l, ssl, server_name, trust, failure)) {
    return stream;
  }
  tls_close(stream);
  return nullptr;
}

int tls_send(TlsStream* stream, const char* data, int length, int milliseconds) {
  const std::int64_t deadline = monotonic_ms() + (milliseconds > 0 ? milliseconds : 0);
  int sent = 0;
  while (sent < length) {
    // A write that had to wait must be repeated with the same data and length. That holds because
    // sent changes only after drive returns.
    const int n = drive(*stream, deadline,
                        [&] { return stream->library->SSL_write(stream->ssl, data + sent, length - sent); });
    if (n == kTlsTimedOut) return n;
    if (n <= 0) return -1;
    sent += n;
  }
  return sent;
}

int tls_receive(TlsStream* stream, char* buffer, int room, int milliseconds) {
  // Nothing asked for: a full buffer reads as an end, as a plain receive does.
  if (room <= 0) return 0;
  const std::int64_t deadline = monotonic_ms() + (milliseconds > 0 ? milliseconds : 0);
  // The library may still hold decrypted bytes while the socket has nothing to read. drive
  // therefore calls SSL_read first and waits only when asked to; waiting first could time out with
  // data at hand.
  return drive(*stream, deadline, [&] { return stream->library->SSL_read(stream->ssl, buffer, room); });
}

void tls_close(TlsStream* stream) {
  if (stream == nullptr) return;
  stream->library->SSL_free(stream->ssl);
  delete stream;
}

}  // namespace platform
