// TLS through Schannel (secur32) with the certificate judged here through
// crypt32: the library's own validation is switched off, since some
// Schannel implementations accept any certificate with it. Any error status
// of the chain refuses, whatever the policy check says of it.
#include "platform/tls.h"

#include <winsock.h>
#define SECURITY_WIN32
#include <schannel.h>
#include <security.h>
#include <wincrypt.h>

#include <cstring>
#include <new>

#include "base/sha256.h"
#include "platform/clock.h"

namespace platform {

namespace {

// The policy check's flag for a root outside the system's (wininet's value).
constexpr DWORD kIgnoreUnknownCa = 0x100;
constexpr int kBufferSize = 40 * 1024;  // a whole record and more of the handshake
constexpr DWORD kContextFlags = ISC_REQ_SEQUENCE_DETECT | ISC_REQ_REPLAY_DETECT | ISC_REQ_CONFIDENTIALITY |
                                ISC_REQ_ALLOCATE_MEMORY | ISC_REQ_STREAM;

int left_of(std::int64_t deadline) {
  const std::int64_t left = deadline - monotonic_ms();
  return left > 0 ? static_cast<int>(left) : 0;
}

void set_detail(TlsFailure* failure, const char* text) {
  std::size_t n = 0;
  for (const char* p = text; *p != '\0' && n + 1 < sizeof failure->detail; ++p) {
    const unsigned char c = static_cast<unsigned char>(*p);
    failure->detail[n++] = c >= 0x20 && c < 0x7F ? static_cast<char>(c) : '?';
  }
  failure->detail[n] = '\0';
}

void fail_with(TlsFailure* failure, TlsResult result, const char* detail = "") {
  failure->result = result;
  set_detail(failure, detail);
}

bool is_dotted(const char* name) {
  if (*name == '\0') return false;
  for (const char* p = name; *p != '\0'; ++p) {
    if ((*p < '0' || *p > '9') && *p != '.') return false;
  }
  return true;
}

// Sends all bytes, waiting for room until deadline: true when all went.
bool send_by(SocketHandle socket, const char* data, int length, std::int64_t deadline, bool* timed_out) {
  if (length <= 0) return true;
  if (wait_writable(socket, left_of(deadline)) == WaitResult::timed_out) {
    *timed_out = true;
    return false;
  }
  return send_all(socket, data, length) == length;
}

}  // namespace

struct TlsStream {
  SocketHandle socket;
  CredHandle credentials;
  CtxtHandle context;
  SecPkgContext_StreamSizes sizes;
  char* incoming;  // records received, not yet decrypted
  int incoming_length;
  char* plain;     // decrypted bytes not yet handed out
  int plain_at;
  int plain_length;
  bool ended;      // the close notice came
};

namespace {

void free_stream(TlsStream* s) {
  DeleteSecurityContext(&s->context);
  FreeCredentialsHandle(&s->credentials);
  delete[] s->incoming;
  delete[] s->plain;
  delete s;
}

// More bytes of records from the socket into incoming, within deadline:
// 1, 0 when the peer closed, -1, or kTlsTimedOut.
int receive_more(TlsStream* s, std::int64_t deadline) {
  if (s->incoming_length >= kBufferSize) return -1;
  if (wait_readable(s->socket, left_of(deadline)) == WaitResult::timed_out) return kTlsTimedOut;
  const int n = receive_some(s->socket, s->incoming + s->incoming_length, kBufferSize - s->incoming_length);
  if (n <= 0) return n;
  s->incoming_length += n;
  return 1;
}

// Keeps the unread bytes an input buffer list reports as extra.
void keep_extra(TlsStream* s, const SecBuffer& extra) {
  if (extra.BufferType == SECBUFFER_EXTRA && extra.cbBuffer > 0 &&
      static_cast<int>(extra.cbBuffer) <= s->incoming_length) {
    std::memmove(s->incoming, s->incoming + (s->incoming_length - extra.cbBuffer), extra.cbBuffer);
    s->incoming_length = static_cast<int>(extra.cbBuffer);
  } else {
    s->incoming_length = 0;
  }
}

// Whether what the server sent, when the handshake failed, says it speaks
// only older versions: a hello below TLS 1.2, or a protocol-version alert.
// Some Schannel implementations give only an internal error then.
bool older_server(const TlsStream& s) {
  const unsigned char* r = reinterpret_cast<const unsigned char*>(s.incoming);
  if (s.incoming_length >= 11 && r[0] == 22 && r[5] == 2) return (r[9] << 8 | r[10]) < 0x0303;
  return s.incoming_length >= 7 && r[0] == 21 && r[6] == 70;
}

TlsResult handshake(TlsStream* s, const char* server_name, std::int64_t deadline) {
  // Schannel sends the name as SNI; a dotted address is no name to send.
  SEC_CHAR* target = is_dotted(server_name) ? nullptr : const_cast<SEC_CHAR*>(server_name);
  bool first = true;
  bool timed_out = false;
  for (;;) {
    SecBuffer in[2] = {{static_cast<unsigned long>(s->incoming_length), SECBUFFER_TOKEN, s->incoming},
                       {0, SECBUFFER_EMPTY, nullptr}};
    SecBufferDesc in_list = {SECBUFFER_VERSION, 2, in};
    SecBuffer out[1] = {{0, SECBUFFER_TOKEN, nullptr}};
    SecBufferDesc out_list = {SECBUFFER_VERSION, 1, out};
    DWORD flags = 0;
    const SECURITY_STATUS status =
        InitializeSecurityContextA(&s->credentials, first ? nullptr : &s->context, target, kContextFlags, 0, 0,
                                   first ? nullptr : &in_list, 0, first ? &s->context : nullptr, &out_list,
                                   &flags, nullptr);
    first = false;
    if (out[0].pvBuffer != nullptr) {
      const bool sent = send_by(s->socket, static_cast<const char*>(out[0].pvBuffer),
                                static_cast<int>(out[0].cbBuffer), deadline, &timed_out);
      FreeContextBuffer(out[0].pvBuffer);
      if (!sent) return timed_out ? TlsResult::timed_out : TlsResult::failed;
    }
    if (status == SEC_E_INCOMPLETE_MESSAGE || status == SEC_I_CONTINUE_NEEDED || status == SEC_E_OK ||
        status == SEC_I_INCOMPLETE_CREDENTIALS) {
      if (status != SEC_E_INCOMPLETE_MESSAGE) keep_extra(s, in[1]);
      if (status == SEC_E_OK) return TlsResult::ok;  // what stays in incoming is the first data
      if (status == SEC_I_INCOMPLETE_CREDENTIALS) continue;  // no certificate of ours: go on without
      // More of the server's flight is needed when nothing is left unread.
      if (status == SEC_E_INCOMPLETE_MESSAGE || s->incoming_length == 0) {
        const int got = receive_more(s, deadline);
        if (got == kTlsTimedOut) return TlsResult::timed_out;
        if (got <= 0) return TlsResult::failed;
      }
      continue;
    }
    if (status == SEC_E_ALGORITHM_MISMATCH || status == SEC_E_UNSUPPORTED_FUNCTION || older_server(*s)) {
      return TlsResult::no_common_version;
    }
    return TlsResult::failed;
  }
}

void name_of(PCCERT_CONTEXT cert, DWORD type, DWORD flags, TlsFailure* failure) {
  char text[sizeof failure->detail];
  text[0] = '\0';
  CertGetNameStringA(cert, type, flags, nullptr, text, sizeof text);
  set_detail(failure, text);
}

// Whether the chain's last certificate is the one of the CA file.
bool ends_in(PCCERT_CHAIN_CONTEXT chain, PCCERT_CONTEXT ca) {
  if (chain->cChain == 0 || chain->rgpChain[0]->cElement == 0) return false;
  const CERT_SIMPLE_CHAIN* simple = chain->rgpChain[0];
  return CertCompareCertificate(X509_ASN_ENCODING, simple->rgpElement[simple->cElement - 1]->pCertContext->pCertInfo,
                                ca->pCertInfo) != FALSE;
}

// The CA file's one certificate (PEM), or nullptr.
PCCERT_CONTEXT read_ca(const char* path) {
  HANDLE file = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return nullptr;
  static constexpr DWORD kMost = 64 * 1024;
  char* text = new (std::nothrow) char[kMost];
  DWORD read = 0;
  const bool ok = text != nullptr && ReadFile(file, text, kMost, &read, nullptr) != FALSE;
  CloseHandle(file);
  PCCERT_CONTEXT ca = nullptr;
  DWORD size = 0;
  if (ok && CryptStringToBinaryA(text, read, CRYPT_STRING_BASE64HEADER, nullptr, &size, nullptr, nullptr) &&
      size > 0) {
    BYTE* der = new (std::nothrow) BYTE[size];
    if (der != nullptr &&
        CryptStringToBinaryA(text, read, CRYPT_STRING_BASE64HEADER, der, &size, nullptr, nullptr)) {
      ca = CertCreateCertificateContext(X509_ASN_ENCODING, der, size);
    }
    delete[] der;
  }
  delete[] text;
  return ca;
}

// A dotted IPv4 address as its four bytes.
bool address_bytes(const char* name, BYTE out[4]) {
  int part = 0;
  for (const char* p = name; part < 4; ++part) {
    if (*p < '0' || *p > '9') return false;
    int value = 0;
    for (int digits = 0; *p >= '0' && *p <= '9'; ++p) {
      if (++digits > 3) return false;
      value = value * 10 + (*p - '0');
    }
    if (value > 255) return false;
    out[part] = static_cast<BYTE>(value);
    if (part < 3 && *p++ != '.') return false;
    if (part == 3 && *p != '\0') return false;
  }
  return true;
}

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_text(const char* a, const char* b, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A certificate's DNS name against the host: without regard to case, a
// trailing dot ignored, and "*" only as the whole left-most label standing
// for exactly one label, under a name of at least two labels.
bool name_matches(const char* pattern, const char* host) {
  std::size_t plen = std::strlen(pattern);
  std::size_t hlen = std::strlen(host);
  if (plen > 0 && pattern[plen - 1] == '.') --plen;
  if (hlen > 0 && host[hlen - 1] == '.') --hlen;
  if (plen == 0 || hlen == 0) return false;
  if (pattern[0] != '*') return plen == hlen && same_text(pattern, host, plen);
  if (plen < 2 || pattern[1] != '.') return false;
  const char* rest = pattern + 1;  // ".example.com"
  const std::size_t rlen = plen - 1;
  const void* inner = std::memchr(rest + 1, '.', rlen - 1);
  if (inner == nullptr || static_cast<const char*>(inner) == rest + rlen - 1) return false;
  const void* first_dot = std::memchr(host, '.', hlen);
  if (first_dot == nullptr || first_dot == host) return false;
  const std::size_t label = static_cast<std::size_t>(static_cast<const char*>(first_dot) - host);
  return hlen - label == rlen && same_text(host + label, rest, rlen);
}

// Whether the leaf is for the host: its subjectAltName's DNS (or IP) entries,
// and its common name only when it has no DNS entry at all.
bool host_matches(PCCERT_CONTEXT leaf, const char* host) {
  const bool dotted = is_dotted(host);
  BYTE address[4];
  if (dotted && !address_bytes(host, address)) return false;
  PCERT_EXTENSION extension = CertFindExtension(szOID_SUBJECT_ALT_NAME2, leaf->pCertInfo->cExtension,
                                                leaf->pCertInfo->rgExtension);
  bool any_dns = false;
  bool matched = false;
  if (extension != nullptr) {
    CERT_ALT_NAME_INFO* names = nullptr;
    DWORD size = 0;
    if (!CryptDecodeObjectEx(X509_ASN_ENCODING, X509_ALTERNATE_NAME, extension->Value.pbData,
                             extension->Value.cbData, CRYPT_DECODE_ALLOC_FLAG, nullptr, &names, &size) ||
        names == nullptr) {
      return false;
    }
    for (DWORD i = 0; i < names->cAltEntry && !matched; ++i) {
      const CERT_ALT_NAME_ENTRY& entry = names->rgAltEntry[i];
      if (entry.dwAltNameChoice == CERT_ALT_NAME_DNS_NAME) {
        any_dns = true;
        char text[256];
        const int n = WideCharToMultiByte(CP_UTF8, 0, entry.pwszDNSName, -1, text, sizeof text, nullptr, nullptr);
        matched = !dotted && n > 0 && name_matches(text, host);
      } else if (entry.dwAltNameChoice == CERT_ALT_NAME_IP_ADDRESS) {
        matched = dotted && entry.IPAddress.cbData == 4 && std::memcmp(entry.IPAddress.pbData, address, 4) == 0;
      }
    }
    LocalFree(names);
  }
  if (matched || any_dns || dotted) return matched;
  char common[256];
  common[0] = '\0';
  CertGetNameStringA(leaf, CERT_NAME_ATTR_TYPE, 0, const_cast<char*>(szOID_COMMON_NAME), common, sizeof common);
  return common[0] != '\0' && name_matches(common, host);
}

bool chain_trusted(PCCERT_CONTEXT leaf, const char* server_name, const TlsTrust& trust, TlsFailure* failure) {
  PCCERT_CONTEXT ca = nullptr;
  HCERTSTORE extra = leaf->hCertStore;  // what the server sent beside its certificate
  HCERTSTORE collection = nullptr;
  if (trust.kind == TlsTrustKind::ca_file) {
    ca = read_ca(trust.ca_file);
    if (ca == nullptr) {
      fail_with(failure, TlsResult::bad_ca_file);
      return false;
    }
    // The CA goes into a store of this check alone, never a system one.
    collection = CertOpenStore(CERT_STORE_PROV_COLLECTION, 0, 0, 0, nullptr);
    HCERTSTORE own = CertOpenStore(CERT_STORE_PROV_MEMORY, 0, 0, 0, nullptr);
    if (collection == nullptr || own == nullptr ||
        !CertAddCertificateContextToStore(own, ca, CERT_STORE_ADD_ALWAYS, nullptr) ||
        !CertAddStoreToCollection(collection, own, 0, 0) || !CertAddStoreToCollection(collection, extra, 0, 0)) {
      if (own != nullptr) CertCloseStore(own, 0);
      if (collection != nullptr) CertCloseStore(collection, 0);
      CertFreeCertificateContext(ca);
      fail_with(failure, TlsResult::failed);
      return false;
    }
    CertCloseStore(own, 0);  // the collection keeps it
    extra = collection;
  }
  CERT_CHAIN_PARA para;
  std::memset(&para, 0, sizeof para);
  para.cbSize = sizeof para;
  PCCERT_CHAIN_CONTEXT chain = nullptr;
  bool trusted = false;
  if (!CertGetCertificateChain(nullptr, leaf, nullptr, extra, &para, 0, nullptr, &chain) || chain == nullptr) {
    fail_with(failure, TlsResult::failed);
  } else {
    DWORD errors = chain->TrustStatus.dwErrorStatus;
    // Our own CA is no root of the system's: that one fault is the point,
    // provided the chain really ends in it; a chain to any other root,
    // the system's included, is not trusted here.
    if (ca != nullptr) {
      if (ends_in(chain, ca)) {
        errors &= ~static_cast<DWORD>(CERT_TRUST_IS_UNTRUSTED_ROOT);
      } else {
        errors |= CERT_TRUST_IS_UNTRUSTED_ROOT;
      }
    }
    if ((errors & CERT_TRUST_IS_NOT_TIME_VALID) != 0) {
      fail_with(failure, TlsResult::expired);
    } else if (errors != 0) {
      const CERT_SIMPLE_CHAIN* simple = chain->cChain > 0 ? chain->rgpChain[0] : nullptr;
      PCCERT_CONTEXT top = simple != nullptr && simple->cElement > 0
                               ? simple->rgpElement[simple->cElement - 1]->pCertContext
                               : leaf;
      failure->result = TlsResult::untrusted;
      name_of(top, CERT_NAME_SIMPLE_DISPLAY_TYPE, CERT_NAME_ISSUER_FLAG, failure);
    } else {
      // The chain is sound; the system's policy judges it for a server (no
      // name given: its name check may stand in for a chain fault under
      // some implementations), then the name is ours, after the chain, as
      // in the other build.
      SSL_EXTRA_CERT_CHAIN_POLICY_PARA ssl;
      std::memset(&ssl, 0, sizeof ssl);
      ssl.cbSize = sizeof ssl;
      ssl.dwAuthType = AUTHTYPE_SERVER;
      ssl.fdwChecks = ca != nullptr ? kIgnoreUnknownCa : 0;
      ssl.pwszServerName = nullptr;
      CERT_CHAIN_POLICY_PARA policy;
      std::memset(&policy, 0, sizeof policy);
      policy.cbSize = sizeof policy;
      policy.dwFlags = ca != nullptr ? CERT_CHAIN_POLICY_ALLOW_UNKNOWN_CA_FLAG : 0;
      policy.pvExtraPolicyPara = &ssl;
      CERT_CHAIN_POLICY_STATUS result;
      std::memset(&result, 0, sizeof result);
      result.cbSize = sizeof result;
      if (!CertVerifyCertificateChainPolicy(CERT_CHAIN_POLICY_SSL, chain, &policy, &result)) {
        fail_with(failure, TlsResult::failed);
      } else if (result.dwError == static_cast<DWORD>(CERT_E_EXPIRED)) {
        fail_with(failure, TlsResult::expired);
      } else if (result.dwError != 0) {
        failure->result = TlsResult::untrusted;
        name_of(leaf, CERT_NAME_SIMPLE_DISPLAY_TYPE, CERT_NAME_ISSUER_FLAG, failure);
      } else if (!host_matches(leaf, server_name)) {
        failure->result = TlsResult::name_mismatch;
        name_of(leaf, CERT_NAME_DNS_TYPE, 0, failure);
      } else {
        trusted = true;
      }
    }
    CertFreeCertificateChain(chain);
  }
  if (collection != nullptr) CertCloseStore(collection, 0);
  if (ca != nullptr) CertFreeCertificateContext(ca);
  return trusted;
}

bool peer_accepted(TlsStream* s, const char* server_name, const TlsTrust& trust, TlsFailure* failure) {
  if (trust.kind == TlsTrustKind::insecure) return true;
  PCCERT_CONTEXT leaf = nullptr;
  if (QueryContextAttributesA(&s->context, SECPKG_ATTR_REMOTE_CERT_CONTEXT, &leaf) != SEC_E_OK || leaf == nullptr) {
    fail_with(failure, TlsResult::failed);
    return false;
  }
  bool accepted = false;
  if (trust.kind == TlsTrustKind::pin) {
    unsigned char digest[32];
    sha256(leaf->pbCertEncoded, leaf->cbCertEncoded, digest);
    accepted = std::memcmp(digest, trust.pin, 32) == 0;
    if (!accepted) {
      char hex[65];
      digest_hex(digest, hex);
      fail_with(failure, TlsResult::pin_mismatch, hex);
    }
  } else {
    accepted = chain_trusted(leaf, server_name, trust, failure);
  }
  CertFreeCertificateContext(leaf);
  return accepted;
}

}  // namespace

TlsStream* tls_open(SocketHandle socket, const char* server_name, const TlsTrust& trust, int milliseconds,
                    TlsFailure* failure) {
  *failure = TlsFailure{};
  const std::int64_t deadline = monotonic_ms() + (milliseconds > 0 ? milliseconds : 0);
  // Small records leave at once, without Nagle's wait for an acknowledgement.
  const BOOL one = TRUE;
  setsockopt(static_cast<SOCKET>(socket), IPPROTO_TCP, TCP_NODELAY, reinterpret_cast<const char*>(&one), sizeof one);
  TlsStream* s = new (std::nothrow) TlsStream{};
  if (s != nullptr) {
    s->incoming = new (std::nothrow) char[kBufferSize];
    s->plain = new (std::nothrow) char[kBufferSize];
  }
  if (s == nullptr || s->incoming == nullptr || s->plain == nullptr) {
    if (s != nullptr) {
      delete[] s->incoming;
      delete[] s->plain;
      delete s;
    }
    fail_with(failure, TlsResult::failed);
    return nullptr;
  }
  s->socket = socket;
  SCHANNEL_CRED cred;
  std::memset(&cred, 0, sizeof cred);
  cred.dwVersion = SCHANNEL_CRED_VERSION;
  cred.grbitEnabledProtocols = SP_PROT_TLS1_2_CLIENT;
  cred.dwFlags = SCH_CRED_MANUAL_CRED_VALIDATION | SCH_CRED_NO_DEFAULT_CREDS;
  if (AcquireCredentialsHandleA(nullptr, const_cast<SEC_CHAR*>(UNISP_NAME_A), SECPKG_CRED_OUTBOUND, nullptr, &cred,
                                nullptr, nullptr, &s->credentials, nullptr) != SEC_E_OK) {
    delete[] s->incoming;
    delete[] s->plain;
    delete s;
    fail_with(failure, TlsResult::no_library);
    return nullptr;
  }
  const TlsResult shaken = handshake(s, server_name, deadline);
  if (shaken != TlsResult::ok) {
    fail_with(failure, shaken);
  } else if (QueryContextAttributesA(&s->context, SECPKG_ATTR_STREAM_SIZES, &s->sizes) != SEC_E_OK) {
    fail_with(failure, TlsResult::failed);
  } else if (peer_accepted(s, server_name, trust, failure)) {
    return s;
  }
  free_stream(s);
  return nullptr;
}

int tls_send(TlsStream* s, const char* data, int length, int milliseconds) {
  const std::int64_t deadline = monotonic_ms() + (milliseconds > 0 ? milliseconds : 0);
  const int header = static_cast<int>(s->sizes.cbHeader);
  const int trailer = static_cast<int>(s->sizes.cbTrailer);
  int most = static_cast<int>(s->sizes.cbMaximumMessage);
  if (most > kBufferSize - header - trailer) most = kBufferSize - header - trailer;
  char* record = new (std::nothrow) char[kBufferSize];
  if (record == nullptr) return -1;
  int sent = 0;
  bool timed_out = false;
  while (sent < length) {
    const int n = length - sent < most ? length - sent : most;
    std::memcpy(record + header, data + sent, static_cast<std::size_t>(n));
    SecBuffer parts[4] = {{static_cast<unsigned long>(header), SECBUFFER_STREAM_HEADER, record},
                          {static_cast<unsigned long>(n), SECBUFFER_DATA, record + header},
                          {static_cast<unsigned long>(trailer), SECBUFFER_STREAM_TRAILER, record + header + n},
                          {0, SECBUFFER_EMPTY, nullptr}};
    SecBufferDesc list = {SECBUFFER_VERSION, 4, parts};
    if (EncryptMessage(&s->context, 0, &list, 0) != SEC_E_OK ||
        !send_by(s->socket, record, static_cast<int>(parts[0].cbBuffer + parts[1].cbBuffer + parts[2].cbBuffer),
                 deadline, &timed_out)) {
      delete[] record;
      return timed_out ? kTlsTimedOut : -1;
    }
    sent += n;
  }
  delete[] record;
  return sent;
}

int tls_receive(TlsStream* s, char* buffer, int room, int milliseconds) {
  if (room <= 0) return 0;
  const std::int64_t deadline = monotonic_ms() + (milliseconds > 0 ? milliseconds : 0);
  while (s->plain_length == 0) {
    if (s->ended) return 0;
    if (s->incoming_length > 0) {
      SecBuffer parts[4] = {{static_cast<unsigned long>(s->incoming_length), SECBUFFER_DATA, s->incoming},
                            {0, SECBUFFER_EMPTY, nullptr},
                            {0, SECBUFFER_EMPTY, nullptr},
                            {0, SECBUFFER_EMPTY, nullptr}};
      SecBufferDesc list = {SECBUFFER_VERSION, 4, parts};
      const SECURITY_STATUS status = DecryptMessage(&s->context, &list, 0, nullptr);
      if (status == SEC_E_OK || status == SEC_I_CONTEXT_EXPIRED) {
        const SecBuffer* extra = nullptr;
        for (const SecBuffer& part : parts) {
          if (part.BufferType == SECBUFFER_DATA && part.cbBuffer > 0) {
            std::memcpy(s->plain, part.pvBuffer, part.cbBuffer);
            s->plain_at = 0;
            s->plain_length = static_cast<int>(part.cbBuffer);
          }
          if (part.BufferType == SECBUFFER_EXTRA) extra = &part;
        }
        if (extra != nullptr) {
          keep_extra(s, *extra);
        } else {
          s->incoming_length = 0;
        }
        if (status == SEC_I_CONTEXT_EXPIRED) s->ended = true;
        continue;
      }
      if (status != SEC_E_INCOMPLETE_MESSAGE) return -1;
    }
    const int got = receive_more(s, deadline);
    // A close without the close notice: whether the reply is whole is for
    // its own framing to say, so it is no end here.
    if (got <= 0) return got == kTlsTimedOut ? kTlsTimedOut : -1;
  }
  const int n = room < s->plain_length ? room : s->plain_length;
  std::memcpy(buffer, s->plain + s->plain_at, static_cast<std::size_t>(n));
  s->plain_at += n;
  s->plain_length -= n;
  return n;
}

void tls_close(TlsStream* stream) {
  if (stream != nullptr) free_stream(stream);
}

}  // namespace platform
