// Requests for the user's own gateways. Every value that comes from the
// message, the number or the file reaches the request escaped for its place
// (query, form, JSON) or, in a header, without any control byte, so no
// input can add a line, a header or a parameter.
#include "net/own_gateway_request.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "base/status_line.h"
#include "base/text_encoding.h"
#include "net/http_client.h"
#include "net/json_reader.h"
#include "platform/clock.h"

namespace {

constexpr const char kHex[] = "0123456789ABCDEF";
constexpr std::size_t kReplyLineLength = 60;
// How much of a reply a line is read from before it is masked and cut.
constexpr std::size_t kLineScanLimit = 1024;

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

// The number as the international form wants it: the prefix (34 when the
// section gives none) before it, no "+".
std::string msisdn_of(const OwnPartRequest& part) {
  return std::string(part.gateway.prefix[0] != '\0' ? part.gateway.prefix : "34") + or_empty(part.phone);
}

// The value of the placeholder "{name}"; false when it is none (the text is
// then kept as it is: the loader refused every unknown one).
bool placeholder_value(const OwnPartRequest& part, std::string_view name, std::string* value) {
  const OwnGateway& g = part.gateway;
  if (name == "phone") {
    *value = phone_of(part);
  } else if (name == "text") {
    *value = or_empty(part.part);
  } else if (name == "from") {
    *value = g.from;
  } else if (name == "msisdn") {
    *value = msisdn_of(part);
  } else if (name == "e164") {
    *value = "+" + msisdn_of(part);
  } else if (name == "uuid") {
    *value = or_empty(part.uuid);
  } else if (name == "part") {
    *value = std::to_string(part.part_number);
  } else if (name == "parts") {
    *value = std::to_string(part.part_count);
  } else if (const OwnSecret* secret = own_secret(g, name)) {
    *value = secret->value;
  } else {
    return false;
  }
  return true;
}

bool is_name_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

// Replaces each placeholder in text by its value, escaped by `put`; every
// other byte of the text as `literal` puts it.
template <typename Put, typename Literal>
std::string expand(std::string_view text, const OwnPartRequest& part, Put put, Literal literal) {
  std::string out;
  std::string value;
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '{') continue;
    std::size_t end = i + 1;
    while (end < text.size() && is_name_char(text[end])) ++end;
    if (end == i + 1 || end >= text.size() || text[end] != '}') continue;
    if (!placeholder_value(part, text.substr(i + 1, end - i - 1), &value)) continue;
    literal(out, text.substr(run, i - run));
    put(out, value);
    run = end + 1;
    i = end;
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
    // The file's lines hold no control byte; a header still gets none, nor
    // from a placeholder's value.
    request += expand(g.headers[i], part, append_plain, append_plain) + "\r\n";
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

// A reply's first line with text (blanks before it dropped), whole.
std::string first_line_of(std::string_view text) {
  while (!text.empty()) {
    const std::size_t end = std::min(text.find_first_of("\r\n"), text.size());
    std::string_view candidate = text.substr(0, end);
    while (!candidate.empty() && (candidate.front() == ' ' || candidate.front() == '\t')) candidate.remove_prefix(1);
    if (!candidate.empty()) return std::string(candidate.substr(0, kLineScanLimit));
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  return "";
}

// The names under which providers put their words beside a refusal.
constexpr const char* kWordNames =
    "error-text error_text errorText error_message errorMessage message description detail reason text error";

// "name: words" from a JSON reply, looked for beside the path first; "".
std::string provider_words(std::string_view page, std::string_view path) {
  std::string_view name;
  JsonValue value;
  if (!json_find_words(page, path, kWordNames, &name, &value)) return "";
  char words[kLineScanLimit];
  json_string_utf8(value.raw, words, sizeof words);
  return std::string(name) + ": " + words;
}

bool status_accepted(const OwnGateway& g, int status) {
  if (g.success_status_count == 0) return status >= 200 && status < 300;
  for (int i = 0; i < g.success_status_count; ++i) {
    if (g.success_statuses[i] == status) return true;
  }
  return false;
}

// Whether the test holds; *why says what the reply held when it does not.
bool json_test_holds(const JsonTest& test, std::string_view page, std::string* why) {
  JsonValue value;
  const JsonFind found = json_find(page, test.path, &value);
  if (found == JsonFind::not_json) {
    *why = "la respuesta no es JSON";
    return false;
  }
  if (found == JsonFind::missing) {
    *why = std::string("falta ") + test.path;
    return false;
  }
  bool same;
  if (test.quoted) {
    char text[sizeof test.value];
    const int length = json_string_utf8(value.raw, text, sizeof text);
    same = length >= 0 && static_cast<std::size_t>(length) == std::strlen(test.value) &&
           std::memcmp(text, test.value, static_cast<std::size_t>(length)) == 0;
  } else {
    same = value.kind != JsonKind::string && value.raw == test.value;
  }
  if (same != test.negated) return true;
  *why = std::string(test.path) + " es " + std::string(value.raw.substr(0, kLineScanLimit));
  return false;
}

// The gateway's id from an accepted reply: "id VALUE", or "".
std::string accepted_id(const OwnGateway& g, std::string_view page) {
  JsonValue value;
  if (g.id_json[0] == '\0' || json_find(page, g.id_json, &value) != JsonFind::found) return "";
  char id[kLineScanLimit];
  if (json_string_utf8(value.raw, id, sizeof id) < 0) {
    if (value.kind != JsonKind::number) return "";
    return "id " + std::string(value.raw.substr(0, sizeof id - 1));
  }
  return std::string("id ") + id;
}

// Masked, turned into the program's own text, masked again in that form,
// then cut: a cut never leaves part of a secret unmasked.
std::string finished_line(const OwnGateway& g, std::string line) {
  mask_secrets(g, &line);
  std::string text(line.size() + 1, '\0');
  text.resize(text_file_to_cp1252(line, text.data(), text.size()));
  mask_secrets(g, &text);
  std::string out;
  for (char c : std::string_view(text).substr(0, kReplyLineLength)) {
    out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c);
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// Every form of one secret that the program itself writes when it sends it.
void add_forms_of(std::string_view secret, std::vector<std::string>* forms) {
  if (secret.empty()) return;
  const std::string utf8 = utf8_of(secret);
  forms->emplace_back(secret);
  forms->push_back(utf8);
  for (const std::string* bytes : {&utf8, static_cast<const std::string*>(nullptr)}) {
    const std::string raw = bytes != nullptr ? *bytes : std::string(secret);
    for (const char* hex : {"0123456789ABCDEF", "0123456789abcdef"}) {
      std::string percent, plus;
      for (unsigned char c : raw) {
        if (is_unreserved(c)) {
          percent.push_back(static_cast<char>(c));
          plus.push_back(static_cast<char>(c));
          continue;
        }
        const char escaped[] = {'%', hex[c >> 4], hex[c & 15], '\0'};
        percent += escaped;
        plus += c == ' ' ? std::string("+") : std::string(escaped);
      }
      forms->push_back(percent);
      forms->push_back(plus);
    }
  }
  std::string json;
  append_json_escaped(json, secret);
  forms->push_back(json);
  std::string small_hex = json;
  for (std::size_t at = small_hex.find("\\u"); at != std::string::npos; at = small_hex.find("\\u", at + 2)) {
    for (std::size_t k = at + 2; k < at + 6 && k < small_hex.size(); ++k) {
      if (small_hex[k] >= 'A' && small_hex[k] <= 'F') small_hex[k] = static_cast<char>(small_hex[k] - 'A' + 'a');
    }
  }
  forms->push_back(small_hex);
  // A JSON reply may also carry the UTF-8 as it is, with only its quotes,
  // backslashes and slashes escaped.
  std::string json_utf8;
  for (char c : utf8) {
    if (c == '"' || c == '\\' || c == '/') json_utf8.push_back('\\');
    json_utf8.push_back(c);
  }
  forms->push_back(json_utf8);
}

bool is_word_char(unsigned char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c >= 0x80;
}

// Each occurrence of form in text as asterisks; a short form only where it
// stands between characters that are no letters or digits.
void mask_all(std::string* text, const std::string& form) {
  if (form.empty()) return;
  const bool whole_word = form.size() < static_cast<std::size_t>(kOwnShortSecret);
  for (std::size_t at = text->find(form); at != std::string::npos; at = text->find(form, at + 1)) {
    if (whole_word) {
      const std::size_t end = at + form.size();
      const bool alone = (at == 0 || !is_word_char(static_cast<unsigned char>((*text)[at - 1]))) &&
                         (end >= text->size() || !is_word_char(static_cast<unsigned char>((*text)[end])));
      if (!alone) continue;
    }
    text->replace(at, form.size(), form.size(), '*');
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
  std::vector<std::string> forms;
  add_forms_of(gateway.password, &forms);
  for (int i = 0; i < gateway.secret_count; ++i) add_forms_of(gateway.secrets[i].value, &forms);
  if (gateway.username[0] != '\0' || gateway.password[0] != '\0') add_forms_of(basic_token(gateway), &forms);
  // The longest first, so that a form inside a longer one leaves none of it.
  std::sort(forms.begin(), forms.end(), [](const std::string& a, const std::string& b) { return a.size() > b.size(); });
  for (const std::string& form : forms) mask_all(text, form);
}

OwnVerdict judge_own_reply(const OwnGateway& g, int status, std::string_view status_line, std::string_view page) {
  const bool ok_status = status >= 200 && status < 300;
  const std::string first = first_line_of(page);
  const std::string plain = first.empty() ? std::string(status_line) : first;
  if (g.kind == OwnKind::sendsms) {
    const bool sent = ok_status && (page.substr(0, 2) == "0:" || page.substr(0, 2) == "3:");
    return {sent ? kPartSent : kPartRejected, sent ? std::string() : finished_line(g, plain)};
  }
  if (!status_accepted(g, status)) {
    // A JSON refusal is told by its words; any other by its first line.
    const std::string words = provider_words(page, "");
    return {kPartRejected, finished_line(g, words.empty() ? plain : "HTTP " + std::to_string(status) + "; " + words)};
  }
  if (g.success[0] != '\0' && page.find(g.success) == std::string_view::npos) {
    return {kPartRejected, finished_line(g, plain)};
  }
  for (int i = 0; i < g.json_test_count; ++i) {
    std::string why;
    if (json_test_holds(g.json_tests[i], page, &why)) continue;
    const std::string words = provider_words(page, g.json_tests[i].path);
    return {kPartRejected, finished_line(g, words.empty() ? why : why + "; " + words)};
  }
  return {kPartSent, finished_line(g, accepted_id(g, page))};
}

int build_own_request(const OwnPartRequest& part, std::string* request) {
  try {
    *request = part.gateway.kind == OwnKind::sendsms ? sendsms_request(part) : template_request(part);
    return 0;
  } catch (const std::bad_alloc&) {
    return post_out_of_memory();
  }
}

namespace {

// Why an attempt got no verdict, in the words the user reads after the
// gateway's name. An HTTPS gateway's tunnel and handshake failures are told
// in their own words (secure_own_connection), before any of these.
enum class NoVerdict {
  name_not_found, refused, connect_timed_out, no_connection,
  proxy_not_found, proxy_refused, proxy_timed_out,
  send_timed_out, send_failed, reply_timed_out, no_reply, reply_cut, reply_unreadable, no_memory,
};

const char* words_of(NoVerdict why) {
  switch (why) {
    case NoVerdict::name_not_found: return "nombre de host no encontrado";
    case NoVerdict::refused: return "conexion rechazada";
    case NoVerdict::connect_timed_out: return "tiempo agotado al conectar";
    case NoVerdict::no_connection: return "no se ha podido conectar";
    case NoVerdict::proxy_not_found: return "proxy no encontrado";
    case NoVerdict::proxy_refused: return "el proxy rechaza la conexion";
    case NoVerdict::proxy_timed_out: return "tiempo agotado al conectar con el proxy";
    case NoVerdict::send_timed_out: return "tiempo agotado al enviar la peticion";
    case NoVerdict::send_failed: return "no se ha podido enviar la peticion";
    case NoVerdict::reply_timed_out: return "tiempo agotado esperando la respuesta";
    case NoVerdict::no_reply: return "conexion cerrada sin respuesta";
    case NoVerdict::reply_cut: return "respuesta cortada";
    case NoVerdict::reply_unreadable: return "respuesta no valida";
    case NoVerdict::no_memory: return "memoria insuficiente";
  }
  return "";
}

NoVerdict connect_words(ConnectFailure failure, bool proxy) {
  switch (failure) {
    case ConnectFailure::no_name: return proxy ? NoVerdict::proxy_not_found : NoVerdict::name_not_found;
    case ConnectFailure::refused: return proxy ? NoVerdict::proxy_refused : NoVerdict::refused;
    case ConnectFailure::timed_out: return proxy ? NoVerdict::proxy_timed_out : NoVerdict::connect_timed_out;
    case ConnectFailure::none:
    case ConnectFailure::other: break;
  }
  return proxy ? NoVerdict::proxy_refused : NoVerdict::no_connection;
}

// The job's status line, and whether the socket layer said a wait ran out.
struct HeardStatus {
  StatusLine status;
  bool timed_out = false;
};
void hear(HeardStatus& heard, const char* line) {
  heard.timed_out = std::strcmp(line, kReceiveTimedOutLine) == 0 || std::strcmp(line, kSendTimedOutLine) == 0;
  heard.status(line);
}

// One attempt; *page_kept says whether a reply's page went to the reply
// page file.
int attempt_own_part(const OwnPartRequest& part, const ProcedureSettings& settings, std::string* reply_line,
                     bool* page_kept) {
  reply_line->clear();
  *page_kept = false;
  const auto fail = [&](NoVerdict why) {
    *reply_line = words_of(why);
    return kPartFailed;
  };
  std::string request;
  if (build_own_request(part, &request) != 0) return fail(NoVerdict::no_memory);
  HeardStatus heard{part.status};
  // One deadline for the whole attempt, as for the ten.
  HttpWaits waits = start_attempt(settings.waits);
  waits.status = bind_callback<hear>(heard);
  const OwnGateway& g = part.gateway;
  const int connect_seconds = attempt_seconds_left(waits, waits.connect_seconds);
  const bool proxy = uses_proxy(part.proxy_host);
  ConnectFailure connect_failure = ConnectFailure::none;
  const Connection connection =
      proxy ? connect_to(part.proxy_host, part.proxy_port, connect_seconds, waits.status, &connect_failure)
            : connect_to(g.host, g.port, connect_seconds, waits.status, &connect_failure);
  if (connection == kNoConnection) return fail(connect_words(connect_failure, proxy));
  // The tunnel's and the handshake's failures say their own words.
  if (g.tls && secure_own_connection(connection, part, waits, reply_line) != 0) {
    close_connection(connection);
    return kPartFailed;
  }
  heard.timed_out = false;
  char* buffer = send_for_reply(connection, request, waits);
  if (buffer == nullptr) return fail(heard.timed_out ? NoVerdict::send_timed_out : NoVerdict::send_failed);
  ReplyText reply;
  heard.timed_out = false;
  const int read =
      read_reply(connection, buffer, &reply, waits.receive_seconds, waits.reply_seconds, waits.attempt_deadline_ms, waits.status);
  close_connection(connection);
  int result = kPartFailed;
  NoVerdict why = reply.received == 0 ? (heard.timed_out ? NoVerdict::reply_timed_out : NoVerdict::no_reply)
                  : read != 0        ? (heard.timed_out ? NoVerdict::reply_timed_out : NoVerdict::reply_cut)
                                     : NoVerdict::reply_unreadable;
  // A reply cut short after its header (a reset, a length never reached, a
  // connection kept open) is judged on what arrived, as a whole one: the
  // gateway may well have taken the message, which a retry would post again.
  // A TLS stream closed without its notice is no whole reply: its framing
  // alone would have to say so.
  const bool header_came = read == 0 || (!g.tls && reply.body != reply.header);
  if (header_came && take_interims(&reply) == 0) {
    const int status = reply_status(reply.header, reply.header_length);
    const std::string_view header(reply.header, static_cast<std::size_t>(reply.header_length));
    try {
      // The status line is read before the page may move over the header.
      const std::string status_line(header.substr(0, std::min(header.find_first_of("\r\n"), header.size())));
      const char* page = reply_page(buffer, reply);
      std::string saved = page != nullptr ? page : "";
      const OwnVerdict verdict = judge_own_reply(g, status, status_line, saved);
      // Without a status there was no reply to keep: the caller says why.
      if (status != 0) {
        mask_secrets(g, &saved);
        *page_kept = true;
        save_reply_page(settings.reply_page_path, saved.c_str(), waits.status);
        result = verdict.result;
        *reply_line = verdict.line;
      }
    } catch (const std::bad_alloc&) {
      post_out_of_memory();
      result = kPartFailed;
      why = NoVerdict::no_memory;
    }
  }
  release_reply_buffer(buffer);
  if (result == kPartFailed) return fail(why);
  return result;
}

void add_escaped(std::string* out, const char* text) {
  for (; *text != '\0'; ++text) {
    switch (*text) {
      case '<': *out += "&lt;"; break;
      case '>': *out += "&gt;"; break;
      case '&': *out += "&amp;"; break;
      case '"': *out += "&quot;"; break;
      default: out->push_back(*text);
    }
  }
}

// The page kept for an attempt that got none: which gateway, when, why.
std::string no_reply_page(const OwnGateway& gateway, const platform::LocalTime& when, const std::string& why) {
  char date[32];
  std::snprintf(date, sizeof date, "%02d/%02d/%04d %02d:%02d:%02d", when.day, when.month, when.year, when.hour,
                when.minute, when.second);
  std::string page = "<html><body><p>No ha llegado respuesta de ";
  add_escaped(&page, gateway.name);
  page += " (";
  add_escaped(&page, gateway.host);
  page += ":" + std::to_string(gateway.port) + ") el " + date + ": ";
  add_escaped(&page, why.c_str());
  page += ".</p></body></html>";
  return page;
}

}  // namespace

int send_own_part_with(const OwnPartRequest& part, const ProcedureSettings& settings, std::string* reply_line) {
  bool page_kept = false;
  const int result = attempt_own_part(part, settings, reply_line, &page_kept);
  // An older attempt's page left in place would read as this one's reply.
  if (!page_kept) {
    try {
      std::string why = *reply_line;
      mask_secrets(part.gateway, &why);
      const std::string page = no_reply_page(part.gateway, platform::local_time(platform::now_seconds()), why);
      save_reply_page(settings.reply_page_path, page.c_str(), part.status);
    } catch (const std::bad_alloc&) {
      post_out_of_memory();
    }
  }
  return result;
}

int send_own_part(const OwnPartRequest& part, std::string* reply_line) {
  return send_own_part_with(part, kProductProcedure, reply_line);
}
