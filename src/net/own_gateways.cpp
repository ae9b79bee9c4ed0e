// The gateways file: sections "[name]" of "key = value" lines. A value is
// taken as written (blanks around it dropped, quotes kept); "#" and ";" start
// a comment only at the start of a line. An entry is refused whole when
// anything in it is wrong, so that nothing is ever sent half configured.
#include "net/own_gateways.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/list_item.h"
#include "base/sha256.h"
#include "base/text_encoding.h"
#include "net/gateway_table.h"

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const char x = a[i] == '_' ? ' ' : lower(a[i]);
    const char y = b[i] == '_' ? ' ' : lower(b[i]);
    if (x != y) return false;
  }
  return true;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// Copies a value into a field, cut to it; control bytes are dropped.
template <std::size_t N>
void copy_value(char (&field)[N], std::string_view value) {
  std::size_t n = 0;
  for (char c : value) {
    if (n + 1 >= N) break;
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) continue;
    field[n++] = c;
  }
  field[n] = '\0';
}

// The bytes of a value that copy_value keeps.
std::size_t kept_length(std::string_view value) {
  std::size_t n = 0;
  for (char c : value) n += static_cast<unsigned char>(c) >= 0x20 && c != 0x7F;
  return n;
}

// A whole number in [low, high], digits only.
bool read_number(std::string_view value, int low, int high, int* out) {
  if (value.empty() || value.size() > 9) return false;
  int n = 0;
  for (char c : value) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + (c - '0');
  }
  if (n < low || n > high) return false;
  *out = n;
  return true;
}

bool is_token_char(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_';
}

// A header we write ourselves may not come from the file: it would change
// how the request is framed or where it goes.
bool is_reserved_header(std::string_view name) {
  for (const char* reserved : {"host", "content-length", "transfer-encoding", "connection"}) {
    if (same_name(name, reserved)) return true;
  }
  return false;
}

// One entry as it is read; `why` is set on the first fault.
struct Entry {
  OwnGateway gateway{};
  bool has_kind = false, has_host = false, has_port = false, has_path = false;
  bool has_username = false, has_password = false;
  std::string seen;  // keys given, each between blanks
  std::string why;
  int line = 0;
};

void fault(Entry& e, const std::string& why) {
  if (e.why.empty()) e.why = why;
}

void take_value(Entry& e, std::string_view key_text, std::string_view value) {
  std::string key(key_text);
  for (char& c : key) c = lower(c);
  if (key != "header") {
    if (e.seen.find(" " + key + " ") != std::string::npos) return fault(e, "clave repetida: " + key.substr(0, 30));
    e.seen += " " + key + " ";
  }
  OwnGateway& g = e.gateway;
  // A value cut to its field would send something else: it is refused.
  static constexpr struct {
    const char* key;
    std::size_t room;  // bytes kept, without the NUL
  } kRooms[] = {{"path", sizeof g.path - 1},         {"username", sizeof g.username - 1},
                {"password", sizeof g.password - 1}, {"from", sizeof g.from - 1},
                {"body", sizeof g.body - 1},         {"success", sizeof g.success - 1}};
  for (const auto& room : kRooms) {
    if (key == room.key && kept_length(value) > room.room) {
      return fault(e, key + " demasiado largo (mas de " + std::to_string(room.room) + ")");
    }
  }
  if (key == "kind") {
    e.has_kind = true;
    if (same_name(value, "sendsms")) {
      g.kind = OwnKind::sendsms;
    } else if (same_name(value, "template")) {
      g.kind = OwnKind::templated;
    } else {
      fault(e, "kind desconocido");
    }
  } else if (key == "host") {
    e.has_host = true;
    if (value.empty() || value.size() >= sizeof g.host) return fault(e, "host vacio o demasiado largo");
    for (char c : value) {
      if (!is_token_char(c) && c != '.') return fault(e, "host no valido");
    }
    copy_value(g.host, value);
  } else if (key == "port") {
    e.has_port = true;
    if (!read_number(value, 1, 65535, &g.port)) fault(e, "port no valido");
  } else if (key == "max") {
    if (!read_number(value, kOwnMinMaxChars, kOwnMaxCharsLimit, &g.max_chars)) fault(e, "max no valido");
  } else if (key == "path") {
    e.has_path = true;
    if (value.empty() || value[0] != '/') return fault(e, "path debe empezar por /");
    for (char c : value) {
      // The request line breaks at a blank; placeholders put in escaped values.
      if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7F) return fault(e, "path con blancos");
    }
    copy_value(g.path, value);
  } else if (key == "username") {
    e.has_username = true;
    copy_value(g.username, value);
  } else if (key == "password") {
    e.has_password = true;
    copy_value(g.password, value);
  } else if (key == "from") {
    copy_value(g.from, value);
  } else if (key == "prefix") {
    int unused = 0;
    if (value.size() >= sizeof g.prefix || (!value.empty() && !read_number(value, 0, 99999999, &unused))) {
      return fault(e, "prefix no valido");
    }
    copy_value(g.prefix, value);
  } else if (key == "method") {
    if (same_name(value, "get")) {
      g.post = false;
    } else if (same_name(value, "post")) {
      g.post = true;
    } else {
      fault(e, "method no valido");
    }
  } else if (key == "header") {
    const std::size_t colon = value.find(':');
    const std::string_view name = colon == std::string_view::npos ? value : trimmed(value.substr(0, colon));
    if (colon == std::string_view::npos || name.empty()) return fault(e, "header sin nombre");
    for (char c : name) {
      if (!is_token_char(c)) return fault(e, "header no valido");
    }
    if (is_reserved_header(name)) return fault(e, "header reservado: " + std::string(name.substr(0, 30)));
    if (g.header_count >= kOwnMaxHeaders) return fault(e, "demasiados header");
    const std::string line = std::string(name) + ": " + std::string(trimmed(value.substr(colon + 1)));
    if (kept_length(line) >= sizeof g.headers[0]) {
      return fault(e, "header demasiado largo (mas de " + std::to_string(sizeof g.headers[0] - 1) + ")");
    }
    copy_value(g.headers[g.header_count++], line);
  } else if (key == "body") {
    copy_value(g.body, value);
  } else if (key == "body_format") {
    if (same_name(value, "json")) {
      g.body_format = BodyFormat::json;
    } else if (same_name(value, "form")) {
      g.body_format = BodyFormat::form;
    } else if (same_name(value, "text")) {
      g.body_format = BodyFormat::text;
    } else {
      fault(e, "body_format no valido");
    }
  } else if (key == "success") {
    copy_value(g.success, value);
  } else if (key == "tls" || key == "insecure") {
    const bool yes = same_name(value, "yes") || same_name(value, "si");
    if (!yes && !same_name(value, "no")) return fault(e, key + " debe ser yes o no");
    if (key == "tls") g.tls = yes;
    if (key == "insecure" && yes) g.check = TlsCheck::insecure;
  } else if (key == "ca") {
    if (value.empty() || value.size() >= sizeof g.ca) return fault(e, "ca vacio o demasiado largo");
    copy_value(g.ca, value);
    g.check = TlsCheck::ca;
  } else if (key == "pin") {
    if (!parse_digest_hex(std::string(value).c_str(), g.pin)) return fault(e, "pin debe ser la huella SHA-256 en hexadecimal");
    g.check = TlsCheck::pin;
  } else {
    fault(e, "clave desconocida: " + key.substr(0, 30));
  }
}

// The entry's last checks; "" when it is good.
std::string check(Entry& e, const OwnGateways& done) {
  OwnGateway& g = e.gateway;
  if (!e.why.empty()) return e.why;
  if (g.name[0] == '\0') return "sin nombre";
  if (!e.has_kind) return "falta kind";
  if (!e.has_host) return "falta host";
  const int checks = (e.seen.find(" ca ") != std::string::npos) + (e.seen.find(" pin ") != std::string::npos) +
                     (g.check == TlsCheck::insecure);
  if (checks > 1) return "solo una de ca, pin e insecure";
  if ((checks > 0 || e.seen.find(" insecure ") != std::string::npos) && !g.tls) return "ca, pin e insecure piden tls = yes";
  if (!e.has_port && g.tls) g.port = 443;
  if (!e.has_port && !g.tls) return "falta port";
  if (g.kind == OwnKind::sendsms) {
    if (!e.has_username || !e.has_password) return "faltan username y password";
    for (const char* key : {"method", "body", "body_format", "success"}) {
      if (e.seen.find(std::string(" ") + key + " ") != std::string::npos) {
        return std::string("clave solo de template: ") + key;
      }
    }
    if (g.header_count > 0) return "clave solo de template: header";
    if (!e.has_path) copy_value(g.path, "/cgi-bin/sendsms");
  } else {
    if (!e.has_path) copy_value(g.path, "/");
    if (e.has_password && !e.has_username) return "password sin username";
  }
  if (find_own_gateway(done, g.name) != nullptr) return "nombre repetido";
  // A row of the servers panel is found by its key: the ten's are theirs.
  for (const char* entry : gateway_table) {
    if (same_name(item_key(entry), g.name)) return "nombre repetido";
  }
  if (std::strcmp(g.name, "-") == 0) return "sin nombre";  // stands for one of the ten in the order file
  if (done.count >= kMaxOwnGateways) return "demasiadas pasarelas";
  return "";
}

void report(Callback<void(const char*)>& refused, const char* name, const std::string& why) {
  const std::string line = std::string("Pasarela ") + (name[0] != '\0' ? name : "?") + " no valida: " + why;
  refused(line.c_str());
}

}  // namespace

int parse_own_gateways(std::string_view bytes, OwnGateways* gateways,
                       Callback<void(const char* line)> refused) {
  gateways->count = 0;
  std::string utf8;
  if (utf16_file_to_utf8(bytes, &utf8)) bytes = utf8;
  std::string text(bytes.size() + 1, '\0');
  text.resize(text_file_to_cp1252(bytes, text.data(), text.size()));

  int refusals = 0;
  Entry entry;
  bool open = false;
  const auto close = [&] {
    if (!open) return;
    const std::string why = check(entry, *gateways);
    if (why.empty()) {
      gateways->items[gateways->count++] = entry.gateway;
    } else {
      report(refused, entry.gateway.name, why);
      ++refusals;
    }
    open = false;
  };

  std::size_t at = 0;
  int line_number = 0;
  bool stray_reported = false;
  while (at < text.size()) {
    std::size_t end = at;
    while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
    const std::string_view line = trimmed(std::string_view(text).substr(at, end - at));
    at = end;
    if (at < text.size() && text[at] == '\r') ++at;
    if (at < text.size() && text[at] == '\n') ++at;
    ++line_number;
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[') {
      close();
      entry = Entry{};
      entry.line = line_number;
      open = true;
      entry.gateway.max_chars = kOwnDefaultMaxChars;
      entry.gateway.body_format = BodyFormat::text;
      if (line.back() != ']') fault(entry, "falta ]");
      const std::string_view name = trimmed(line.substr(1, line.size() >= 2 ? line.size() - 2 : 0));
      if (name.size() > static_cast<std::size_t>(kOwnNameLength)) fault(entry, "nombre demasiado largo");
      copy_value(entry.gateway.name, name);
      continue;
    }
    const std::size_t equals = line.find('=');
    if (!open) {
      // Lines before the first entry belong to none: said once.
      if (!stray_reported) {
        char said[96];
        std::snprintf(said, sizeof said, "Pasarelas: linea %d fuera de una pasarela", line_number);
        refused(said);
        stray_reported = true;
        ++refusals;
      }
      continue;
    }
    if (equals == std::string_view::npos) {
      fault(entry, "linea sin =");
      continue;
    }
    take_value(entry, trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)));
  }
  close();
  return refusals;
}

int load_own_gateways(const char* path, OwnGateways* gateways, Callback<void(const char* line)> refused) {
  gateways->count = 0;
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return 0;
  // Read whole, never cut: a value cut at the end of what was read
  // ("prefix = 34" read as "3") would send elsewhere.
  std::string bytes;
  char chunk[16 * 1024];
  std::size_t got = 0;
  while (bytes.size() <= kOwnGatewaysFileLimit && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
    bytes.append(chunk, got);
  }
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) return 0;
  if (bytes.size() > kOwnGatewaysFileLimit) {
    const std::string said = "Pasarelas: " + std::string(path).substr(0, 80) + " pasa de " +
                             std::to_string(kOwnGatewaysFileLimit) + " bytes y no se ha leido";
    refused(said.c_str());
    return 1;
  }
  const int refusals = parse_own_gateways(bytes, gateways, refused);
  // A CA file named without a folder lies beside the gateways file.
  const char* slash = std::strrchr(path, '/');
  const char* backslash = std::strrchr(path, '\\');
  if (backslash != nullptr && (slash == nullptr || backslash > slash)) slash = backslash;
  const std::string folder(path, slash != nullptr ? static_cast<std::size_t>(slash - path + 1) : 0);
  for (int i = 0; i < gateways->count; ++i) {
    char* ca = gateways->items[i].ca;
    const bool absolute = ca[0] == '/' || ca[0] == '\\' || (ca[0] != '\0' && ca[1] == ':');
    if (ca[0] == '\0' || absolute || folder.empty()) continue;
    copy_value(gateways->items[i].ca, folder + ca);
  }
  return refusals;
}

const OwnGateway* find_own_gateway(const OwnGateways& gateways, const char* name) {
  const int index = own_gateway_index(gateways, name);
  return index >= 0 ? &gateways.items[index] : nullptr;
}

int own_gateway_index(const OwnGateways& gateways, const char* name) {
  for (int i = 0; i < gateways.count; ++i) {
    if (same_name(gateways.items[i].name, name)) return i;
  }
  return -1;
}

namespace {

// Windows-1252 bytes of the GSM 7-bit alphabet's characters beyond ASCII,
// and the ASCII it lacks.
constexpr const char kGsmLatin[] =
    "\xA3\xA5\xE8\xE9\xF9\xEC\xF2\xC7\xD8\xF8\xC5\xE5\xC6\xE6\xDF\xC9\xA4\xA1\xC4\xD6\xD1\xDC\xA7\xBF"
    "\xE4\xF6\xF1\xFC\xE0\x80";

bool in_gsm_alphabet(unsigned char c) {
  if (c == '\n' || c == '\r') return true;
  if (c >= 0x20 && c < 0x7F) return c != '`';
  return c >= 0x80 && std::strchr(kGsmLatin, static_cast<char>(c)) != nullptr;
}

bool is_gsm_extension(unsigned char c) { return c == 0x80 || std::strchr("[]{}\\^~|", c) != nullptr; }

}  // namespace

int gsm_septets(std::string_view text) {
  int septets = 0;
  for (unsigned char c : text) septets += c != 0 && is_gsm_extension(c) ? 2 : 1;
  return septets;
}

int chars_in_septets(std::string_view text, int room, bool from_end) {
  int used = 0;
  int chars = 0;
  const int length = static_cast<int>(text.size());
  for (; chars < length; ++chars) {
    const unsigned char c = static_cast<unsigned char>(from_end ? text[length - 1 - chars] : text[chars]);
    const int cost = c != 0 && is_gsm_extension(c) ? 2 : 1;
    if (used + cost > room) break;
    used += cost;
  }
  return chars == 0 && length > 0 ? 1 : chars;
}

bool counts_septets(const OwnGateway& gateway, const char* text) {
  return gateway.kind == OwnKind::sendsms && !needs_ucs2(text);
}

bool needs_ucs2(const char* text) {
  for (const char* p = text; *p != '\0'; ++p) {
    if (!in_gsm_alphabet(static_cast<unsigned char>(*p))) return true;
  }
  return false;
}

int own_max_chars(const OwnGateway& gateway, const char* text) {
  if (gateway.kind == OwnKind::sendsms && needs_ucs2(text) && gateway.max_chars > kOwnUcs2MaxChars) {
    return kOwnUcs2MaxChars;
  }
  return gateway.max_chars;
}

const char* own_unchecked_note(const OwnGateway& gateway) {
  return gateway.tls && gateway.check == TlsCheck::insecure ? "sin comprobar el certificado (insecure = yes)" : nullptr;
}

void own_display_text(const OwnGateway& gateway, char* out, std::size_t size) {
  std::snprintf(out, size, "%s (%d)", gateway.name, gateway.max_chars);
}
