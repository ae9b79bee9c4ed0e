// Requests for the user's own gateways. Every value that comes from the
// message, the number or the file reaches the request escaped for its place
// (query, form, JSON) or, in a header, without any control byte, so no
// input can add a line, a header or a parameter.
#include "net/own_gateway_request.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/status_line.h"
#include "base/text_encoding.h"
#include "net/http_client.h"

namespace {

constexpr const char kHex[] = "0123456789ABCDEF";
constexpr std::size_t kReplyLineLength = 60;

const char* or_empty(const char* text) { return text != nullptr ? text : ""; }

bool is_unreserved(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '.' || c == '_' || c == '~';
}

// Percent-escapes every byte but the unreserved ones.
void append_escaped(std::string& out, std::string_view bytes) {
  for (unsigned char c : bytes) {
    if (is_unreserved(c)) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 15]);
    }
  }
}

std::string utf8_of(std::string_view cp1252) {
  std::string out;
  out.reserve(cp1252.size());
  char bytes[4];
  for (unsigned char c : cp1252) out.append(bytes, static_cast<std::size_t>(cp1252_to_utf8(c, bytes)));
  return out;
}

void append_json_escaped(std::string& out, std::string_view cp1252) {
  char hex[16];
  for (unsigned char c : cp1252) {
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c == '\n') {
      out.append("\\n");
    } else if (c == '\r') {
      out.append("\\r");
    } else if (c == '\t') {
      out.append("\\t");
    } else if (c >= 0x20 && c < 0x7F) {
      out.push_back(static_cast<char>(c));
    } else {
      long code = c < 0x80 ? c : cp1252_code_point(c);
      if (code < 0) code = kNoCp1252Form;
      std::snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(code & 0xFFFF));
      out.append(hex);
    }
  }
}

void append_plain(std::string& out, std::string_view cp1252) {
  for (char c : utf8_of(cp1252)) {
    const unsigned char u = static_cast<unsigned char>(c);
    if (u >= 0x20 && u != 0x7F) out.push_back(c);
  }
}

std::string phone_of(const OwnPartRequest& part) {
  return std::string(part.gateway.prefix) + or_empty(part.phone);
}

// Replaces each placeholder in text by its value, escaped by `put`; every
// other byte of the text as `literal` puts it.
template <typename Put, typename Literal>
std::string expand(std::string_view text, const OwnPartRequest& part, Put put, Literal literal) {
  const std::string phone = phone_of(part);
  const struct {
    const char* name;
    std::string_view value;
  } places[] = {{"{phone}", phone}, {"{text}", or_empty(part.part)}, {"{from}", part.gateway.from}};
  std::string out;
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size();) {
    bool matched = false;
    for (const auto& place : places) {
      const std::size_t n = std::strlen(place.name);
      if (text.compare(i, n, place.name) == 0) {
        literal(out, text.substr(run, i - run));
        put(out, place.value);
        i += n;
        run = i;
        matched = true;
        break;
      }
    }
    if (!matched) ++i;
  }
  literal(out, text.substr(run));
  return out;
}

// A path as the file wrote it, with every character beyond ASCII
// percent-escaped in UTF-8: a request line carries no raw 8-bit byte.
void append_path_literal(std::string& out, std::string_view cp1252) {
  char bytes[4];
  for (unsigned char c : cp1252) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      append_escaped(out, std::string_view(bytes, static_cast<std::size_t>(cp1252_to_utf8(c, bytes))));
    }
  }
}
void append_utf8_literal(std::string& out, std::string_view text) { out.append(utf8_of(text)); }

void append_query_value(std::string& out, std::string_view cp1252) { append_escaped(out, utf8_of(cp1252)); }

// The "host:port" the Host header and an absolute target name.
std::string authority(const OwnGateway& g) { return std::string(g.host) + ":" + std::to_string(g.port); }

// Through a proxy a plain request names its whole address; an HTTPS one goes
// inside the tunnel, as to the host itself.
std::string target_for(const OwnPartRequest& part, const std::string& path) {
  return uses_proxy(part.proxy_host) && !part.gateway.tls ? "http://" + authority(part.gateway) + path : path;
}

void add_parameter(std::string& query, const char* name, std::string_view value) {
  if (!query.empty()) query.push_back('&');
  query.append(name);
  query.push_back('=');
  append_escaped(query, value);
}

std::string sendsms_request(const OwnPartRequest& part) {
  const OwnGateway& g = part.gateway;
  std::string query;
  add_parameter(query, "username", g.username);
  add_parameter(query, "password", g.password);
  add_parameter(query, "to", phone_of(part));
  add_parameter(query, "text", or_empty(part.part));  // Windows-1252 bytes, as the charset says
  if (g.from[0] != '\0') add_parameter(query, "from", g.from);
  query.append("&charset=windows-1252");
  if (part.ucs2) query.append("&coding=2");
  std::string path;
  append_path_literal(path, g.path);
  path += (std::strchr(g.path, '?') != nullptr ? "&" : "?") + query;
  return "GET " + target_for(part, path) + " HTTP/1.1\r\nHost: " + authority(g) +
         "\r\nConnection: close\r\n\r\n";
}

const char* default_content_type(BodyFormat format) {
  switch (format) {
    case BodyFormat::json: return "application/json; charset=utf-8";
    case BodyFormat::form: return "application/x-www-form-urlencoded";
    case BodyFormat::text: break;
  }
  return "text/plain; charset=utf-8";
}

bool has_header(const OwnGateway& g, const char* name) {
  const std::size_t n = std::strlen(name);
  for (int i = 0; i < g.header_count; ++i) {
    bool same = std::strlen(g.headers[i]) > n && g.headers[i][n] == ':';
    for (std::size_t k = 0; same && k < n; ++k) {
      char c = g.headers[i][k];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      same = c == name[k];
    }
    if (same) return true;
  }
  return false;
}

std::string template_request(const OwnPartRequest& part) {
  const OwnGateway& g = part.gateway;
  const std::string path = expand(g.path, part, append_query_value, append_path_literal);
  std::string request = std::string(g.post ? "POST " : "GET ") + target_for(part, path) + " HTTP/1.1\r\n";
  request += "Host: " + authority(g) + "\r\n";
  if (g.username[0] != '\0') request += "Authorization: Basic " + basic_token(g) + "\r\n";
  for (int i = 0; i < g.header_count; ++i) {
    // The file's lines hold no control byte; a header still gets none.
    std::string line;
    append_plain(line, g.headers[i]);
    request += line + "\r\n";
  }
  std::string body;
  if (g.post) {
    switch (g.body_format) {
      case BodyFormat::json: body = expand(g.body, part, append_json_escaped, append_utf8_literal); break;
      case BodyFormat::form:
        body = expand(g.body, part, append_query_value, append_utf8_literal);
        break;
      case BodyFormat::text: body = expand(g.body, part, append_plain, append_utf8_literal); break;
    }
    if (!has_header(g, "content-type")) request += std::string("Content-Type: ") + default_content_type(g.body_format) + "\r\n";
    request += "Content-Length: " + std::to_string(body.size()) + "\r\n";
  }
  request += "Connection: close\r\n\r\n" + body;
  return request;
}

// The HTTP status of a reply's header, or 0.
int status_of(const char* header, int length) {
  if (length < 12 || std::strncmp(header, "HTTP/", 5) != 0) return 0;
  const char* space = static_cast<const char*>(std::memchr(header, ' ', static_cast<std::size_t>(length)));
  if (space == nullptr || space + 4 > header + length) return 0;
  int status = 0;
  for (int i = 1; i <= 3; ++i) {
    if (space[i] < '0' || space[i] > '9') return 0;
    status = status * 10 + (space[i] - '0');
  }
  return status;
}

// What a refusal says: the body's first line with text, else the status line.
std::string reply_line_of(const char* header, int header_length, const char* body) {
  std::string_view line;
  if (body != nullptr) {
    std::string_view rest(body);
    while (!rest.empty()) {
      const std::size_t end = std::min(rest.find_first_of("\r\n"), rest.size());
      std::string_view candidate = rest.substr(0, end);
      while (!candidate.empty() && (candidate.front() == ' ' || candidate.front() == '\t')) candidate.remove_prefix(1);
      if (!candidate.empty()) {
        line = candidate;
        break;
      }
      rest.remove_prefix(std::min(end + 1, rest.size()));
    }
  }
  if (line.empty()) {
    const std::string_view all(header, static_cast<std::size_t>(header_length));
    line = all.substr(0, std::min(all.find_first_of("\r\n"), all.size()));
  }
  std::string out;
  for (char c : line.substr(0, kReplyLineLength)) {
    out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

bool judged_sent(const OwnGateway& g, int status, const char* body) {
  const bool ok_status = status >= 200 && status < 300;
  if (g.kind == OwnKind::sendsms) {
    return ok_status && body != nullptr && (std::strncmp(body, "0:", 2) == 0 || std::strncmp(body, "3:", 2) == 0);
  }
  if (g.success[0] == '\0') return ok_status;
  return body != nullptr && std::strstr(body, g.success) != nullptr;
}

void mask_all(std::string* text, const std::string& secret) {
  if (secret.empty()) return;
  for (std::size_t at = text->find(secret); at != std::string::npos; at = text->find(secret, at + secret.size())) {
    text->replace(at, secret.size(), secret.size(), '*');
  }
}

platform::TlsTrust trust_of(const OwnGateway& g) {
  platform::TlsTrust trust;
  switch (g.check) {
    case TlsCheck::system: trust.kind = platform::TlsTrustKind::system; break;
    case TlsCheck::ca:
      trust.kind = platform::TlsTrustKind::ca_file;
      trust.ca_file = g.ca;
      break;
    case TlsCheck::pin:
      trust.kind = platform::TlsTrustKind::pin;
      std::memcpy(trust.pin, g.pin, sizeof trust.pin);
      break;
    case TlsCheck::insecure: trust.kind = platform::TlsTrustKind::insecure; break;
  }
  return trust;
}

// The tunnel through the proxy when there is one, then TLS with the
// gateway's host as the name, within the connect's time.
// The reason of a failure goes to *why, as a refusal's words do.
int secure_own_connection(Connection connection, const OwnPartRequest& part, const HttpWaits& waits,
                          std::string* why) {
  const OwnGateway& g = part.gateway;
  if (uses_proxy(part.proxy_host) && open_tunnel(connection, g.host, g.port, waits, why) != 0) return -1;
  return secure_connection(connection, g.host, trust_of(g), attempt_seconds_left(waits, waits.connect_seconds),
                           waits.status, why);
}

}  // namespace

std::string basic_token(const OwnGateway& gateway) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const std::string plain = utf8_of(std::string(gateway.username) + ":" + gateway.password);
  std::string out;
  for (std::size_t i = 0; i < plain.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, plain.size() - i);
    unsigned long bits = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      bits = (bits << 8) | (k < n ? static_cast<unsigned char>(plain[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      out.push_back(k <= n ? kAlphabet[(bits >> (18 - 6 * k)) & 63] : '=');
    }
  }
  return out;
}

void mask_secrets(const OwnGateway& gateway, std::string* text) {
  mask_all(text, gateway.password);
  if (gateway.username[0] != '\0' || gateway.password[0] != '\0') mask_all(text, basic_token(gateway));
}

int build_own_request(const OwnPartRequest& part, std::string* request) {
  try {
    *request = part.gateway.kind == OwnKind::sendsms ? sendsms_request(part) : template_request(part);
    return 0;
  } catch (const std::bad_alloc&) {
    return post_out_of_memory();
  }
}

int send_own_part_with(const OwnPartRequest& part, const ProcedureSettings& settings, std::string* reply_line) {
  reply_line->clear();
  std::string request;
  if (build_own_request(part, &request) != 0) return kPartFailed;
  // One deadline for the whole attempt, as for the ten.
  HttpWaits waits = start_attempt(settings.waits);
  waits.status = part.status;
  const OwnGateway& g = part.gateway;
  const int connect_seconds = attempt_seconds_left(waits, waits.connect_seconds);
  const Connection connection = uses_proxy(part.proxy_host)
                                    ? connect_to(part.proxy_host, part.proxy_port, connect_seconds, waits.status)
                                    : connect_to(g.host, g.port, connect_seconds, waits.status);
  if (connection == kNoConnection) return kPartFailed;
  if (g.tls && secure_own_connection(connection, part, waits, reply_line) != 0) {
    close_connection(connection);
    return kPartFailed;
  }
  char* buffer = send_for_reply(connection, request, waits);
  if (buffer == nullptr) return kPartFailed;
  ReplyText reply;
  const int read =
      read_reply(connection, buffer, &reply, waits.receive_seconds, waits.reply_seconds, waits.attempt_deadline_ms, waits.status);
  close_connection(connection);
  int result = kPartFailed;
  if (read == 0 && take_interims(&reply) == 0) {
    const int status = status_of(reply.header, reply.header_length);
    const char* header = reply.header;
    const int header_length = reply.header_length;
    try {
      // The status line is read before the page may move over the header.
      const std::string status_line = reply_line_of(header, header_length, nullptr);
      const char* page = reply_page(buffer, reply);
      std::string saved = page != nullptr ? page : "";
      mask_secrets(g, &saved);
      save_reply_page(settings.reply_page_path, saved.c_str());
      if (status != 0) {
        result = judged_sent(g, status, page) ? kPartSent : kPartRejected;
        if (result == kPartRejected) {
          std::string said = page != nullptr && page[0] != '\0' ? reply_line_of("", 0, page) : status_line;
          if (said.empty()) said = status_line;
          mask_secrets(g, &said);
          *reply_line = said;
        }
      }
    } catch (const std::bad_alloc&) {
      post_out_of_memory();
      result = kPartFailed;
    }
  }
  release_reply_buffer(buffer);
  return result;
}

int send_own_part(const OwnPartRequest& part, std::string* reply_line) {
  return send_own_part_with(part, kProductProcedure, reply_line);
}
