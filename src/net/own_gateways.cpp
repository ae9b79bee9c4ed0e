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
#include "net/json_reader.h"

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Compares names without regard to ASCII case and counts an underscore as a blank, so "Mi_Casa"
// equals "mi casa". Gateway names, reserved headers and words such as "yes" or "json" go through
// here. Two gateways whose names differ only in these ways therefore count as the same one.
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

// Narrows the view without copying, so the result points into the caller's text and lives no
// longer than it. A text of blanks only comes out empty.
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
    // The last byte of the field is kept for the NUL. A longer value is cut here without a word,
    // which is why callers that must not lose bytes compare lengths beforehand.
    if (n + 1 >= N) break;
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) continue;
    field[n++] = c;
  }
  field[n] = '\0';
}

// The bytes of a value that copy_value keeps.
std::size_t kept_length(std::string_view value) {
  std::size_t n = 0;
  // Has to drop the same bytes as copy_value: the room checks rely on this count being what really
  // ends up in the field.
  for (char c : value) n += static_cast<unsigned char>(c) >= 0x20 && c != 0x7F;
  return n;
}

// A whole number in [low, high], digits only.
bool read_number(std::string_view value, int low, int high, int* out) {
  // Nine digits at most keeps the sum within an int: 999999999 still fits, so n cannot overflow
  // before the range is tested. Signs, blanks and the empty text are refused, and *out is left
  // untouched on failure.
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
  // The comparison ignores case, so "Content-Length" and "CONTENT-LENGTH" are refused alike.
  for (const char* reserved : {"host", "content-length", "transfer-encoding", "connection"}) {
    if (same_name(name, reserved)) return true;
  }
  return false;
}

// One entry as it is read; `why` is set on the first fault.
struct Entry {
  // The {} zeroes the gateway, so texts not given are empty and counts start at 0. The has_ flags
  // tell a key that was given from one left at its default, which the values alone cannot show.
  OwnGateway gateway{};
  bool has_kind = false, has_host = false, has_port = false, has_path = false;
  bool has_username = false, has_password = false;
  bool template_only = false;  // a key of the providers' interfaces was given
  // The blanks on both sides make a search match whole keys only: looking for " body " does not
  // hit " body_format ".
  std::string seen;  // keys given, each between blanks
  std::string why;
  int line = 0;
};

void fault(Entry& e, const std::string& why) {
  // Only the first fault is kept, since the lines after it are still read and may fail merely as a
  // consequence. check() later turns a non-empty why into the refusal of the whole entry.
  if (e.why.empty()) e.why = why;
}

// The placeholders every template has; a secret may not take their names.
constexpr const char* kPlaceholders[] = {"phone", "text", "from", "uuid", "part", "parts", "msisdn", "e164"};

bool is_builtin_placeholder(std::string_view name) {
  // The match is exact, case included: "phone" is a placeholder and "Phone" is not.
  for (const char* p : kPlaceholders) {
    if (name == p) return true;
  }
  return false;
}

bool is_name_char(char c) { return is_token_char(c); }

// A dotted path of member names and indices: no blank, no empty segment.
bool is_json_path(std::string_view path) {
  // Accepts paths such as "messages.0.id". With a dot at either end or two in a row there would be
  // an empty segment, so these are refused first and the loop only has to look at the characters.
  if (path.empty() || path.front() == '.' || path.back() == '.' || path.find("..") != std::string_view::npos) {
    return false;
  }
  for (char c : path) {
    if (!is_name_char(c) && c != '.') return false;
  }
  return true;
}

std::string utf8_of(std::string_view cp1252) {
  std::string out;
  char bytes[4];
  // The file's text was turned into Windows-1252 when it was read, while JSON strings are compared
  // as UTF-8. One byte may become several: 0xE9 turns into the two bytes 0xC3 0xA9.
  for (unsigned char c : cp1252) out.append(bytes, static_cast<std::size_t>(cp1252_to_utf8(c, bytes)));
  return out;
}

// Stores one named secret, reached both from "token" and from "secret.name" lines. Everything is
// tested before the slot is taken, so a refused secret leaves secret_count as it was. The refusals
// quote the name and not the value, because they are shown to the user.
void take_secret(Entry& e, std::string_view name, std::string_view value) {
  OwnGateway& g = e.gateway;
  if (name.empty() || name.size() > static_cast<std::size_t>(kOwnSecretNameLength)) return fault(e, "secret sin nombre o demasiado largo");
  for (char c : name) {
    if (!is_name_char(c)) return fault(e, "secret con nombre no valido");
  }
  if (is_builtin_placeholder(name)) return fault(e, "secret con nombre reservado: " + std::string(name));
  // The repeated-key test in take_value sees "token" and "secret.token" as different keys; both
  // arrive here as the name "token", and this loop catches the pair.
  for (int i = 0; i < g.secret_count; ++i) {
    if (name == g.secrets[i].name) return fault(e, "secret repetido: " + std::string(name));
  }
  if (value.empty() || value.size() >= sizeof g.secrets[0].value) return fault(e, std::string(name) + " vacio o demasiado largo");
  if (g.secret_count >= kOwnMaxSecrets) return fault(e, "demasiados secret");
  OwnSecret& secret = g.secrets[g.secret_count++];
  copy_value(secret.name, name);
  copy_value(secret.value, value);
}

// Reads a comma-separated list, one piece per turn. For "200, 202" the first turn takes "200" and
// drops four bytes, the second trims " 202" and finds no further comma, so it ends. A trailing
// comma leaves an empty piece, which read_number refuses.
void take_success_status(Entry& e, std::string_view value) {
  OwnGateway& g = e.gateway;
  while (true) {
    const std::size_t comma = value.find(',');
    int code = 0;
    if (!read_number(trimmed(value.substr(0, comma)), 100, 599, &code) || g.success_status_count >= kOwnMaxStatuses) {
      // The codes already taken are dropped too, so no half-read list stays behind.
      g.success_status_count = 0;
      return fault(e, "success_status no valido");
    }
    g.success_statuses[g.success_status_count++] = code;
    if (comma == std::string_view::npos) return;
    value.remove_prefix(comma + 1);
  }
}

void take_success_json(Entry& e, std::string_view value) {
  OwnGateway& g = e.gateway;
  const std::size_t equals = value.find('=');
  if (equals == std::string_view::npos) return fault(e, "success_json sin = ni !=");
  // The split is at the first equals sign, and the byte before it decides the sense. In state !=
  // "failed" the sign is at index 7 and index 6 holds the exclamation mark, so the path is cut at
  // 6 and trimmed to "state". The test on equals > 0 keeps the look back inside the text.
  const bool negated = equals > 0 && value[equals - 1] == '!';
  const std::string_view path = trimmed(value.substr(0, negated ? equals - 1 : equals));
  const std::string wanted = utf8_of(trimmed(value.substr(equals + 1)));
  if (!is_json_path(path) || path.size() >= sizeof g.json_tests[0].path) return fault(e, "success_json: camino no valido");
  if (g.json_test_count >= kOwnMaxJsonTests) return fault(e, "demasiados success_json");
  // The slot is filled in place but counted only at the very end, so a refusal halfway leaves an
  // uncounted slot that the next test would overwrite.
  JsonTest& test = g.json_tests[g.json_test_count];
  JsonValue literal;
  if (json_find(wanted, "", &literal) != JsonFind::found || literal.kind == JsonKind::object ||
      literal.kind == JsonKind::array) {
    return fault(e, "success_json: valor no valido (\"texto\", numero, true, false o null)");
  }
  // Remembers whether the wanted value was written in quotes, which keeps the text "1" apart from
  // the number 1. A quoted value is stored decoded, without quotes or escapes; the others are
  // stored as they were written.
  test.quoted = literal.kind == JsonKind::string;
  const int length = test.quoted ? json_string_utf8(wanted, test.value, sizeof test.value)
                                 : static_cast<int>(wanted.size());
  // This has to come before the copy below: it guarantees that the value and its NUL fit, since
  // the copy takes wanted.size() + 1 bytes.
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof test.value) return fault(e, "success_json: valor demasiado largo");
  if (!test.quoted) std::memcpy(test.value, wanted.data(), wanted.size() + 1);
  // The decoded value is compared byte for byte; a zero in it could never match.
  if (std::strlen(test.value) != static_cast<std::size_t>(length)) return fault(e, "success_json: valor no valido");
  copy_value(test.path, path);
  test.negated = negated;
  ++g.json_test_count;
}

void take_id_json(Entry& e, std::string_view value) {
  if (!is_json_path(value) || value.size() >= sizeof e.gateway.id_json) return fault(e, "id_json: camino no valido");
  copy_value(e.gateway.id_json, value);
}

// The keys a template has for providers' interfaces, one row each; a key
// given in more than one line is marked.
struct KeyRow {
  const char* key;
  bool repeats;
  void (*take)(Entry& e, std::string_view value);
};
// take_value looks a key up here before its own chain of names. A new provider key needs only a
// row, and any row also marks the entry as template-only. "token" is a short way to write a secret
// of that name.
const KeyRow kTemplateKeys[] = {
    {"token", false, [](Entry& e, std::string_view v) { take_secret(e, "token", v); }},
    {"success_status", false, take_success_status},
    {"success_json", true, take_success_json},
    {"id_json", false, take_id_json},
};

// Files one "key = value" line into the entry. The key is lowered first, so keys are accepted in
// any case and secret names are stored in small letters, which own_secret relies on. The steps
// then go from general to particular: repeated key, value too long for its field, and last the
// branch that reads the value.
void take_value(Entry& e, std::string_view key_text, std::string_view value) {
  std::string key(key_text);
  for (char& c : key) c = lower(c);
  const KeyRow* row = nullptr;
  for (const KeyRow& r : kTemplateKeys) {
    if (key == r.key) row = &r;
  }
  // Keys that may stand on several lines skip the test and are not noted in seen: "header" and the
  // rows marked as repeating.
  if (key != "header" && (row == nullptr || !row->repeats)) {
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
  // Measures the bytes that would be kept, not the raw length, so dropped control bytes do not
  // count against the limit. Keys missing from this table, such as host, ca, prefix and header,
  // test their length in their own branch.
  for (const auto& room : kRooms) {
    if (key == room.key && kept_length(value) > room.room) {
      return fault(e, key + " demasiado largo (mas de " + std::to_string(room.room) + ")");
    }
  }
  if (row != nullptr) {
    // Set whether or not the value turns out good; check() uses it to refuse these keys in a
    // sendsms entry, where they have no place.
    e.template_only = true;
    row->take(e, value);
  } else if (key.compare(0, 7, "secret.") == 0) {
    e.template_only = true;
    take_secret(e, key.substr(7), value);
  } else if (key == "kind") {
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
    // An empty prefix is allowed and means none. The number itself is thrown away: read_number
    // serves only to prove that the text is all digits, and the text is what gets stored, leading
    // zeros included.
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
    // Split at the first colon only, so a value may hold more of them: in "X-Time: 10:30" the name
    // is "X-Time" and the value "10:30". The header is rebuilt below with one colon and one blank,
    // however it was spaced in the file.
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
    // "insecure = no" changes nothing here, so it does not undo a ca or pin line given earlier.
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

// "" when every "{name}" in the text is a placeholder or one of the secrets,
// else the refusal naming the first that is not.
std::string unknown_placeholder(const OwnGateway& g, std::string_view text) {
  // Braces that hold no plain name are left alone, so that a JSON body can be written as it is. In
  // {"to":"{phone}"} the first brace is followed by a quote and skipped; the search goes on one
  // byte further and finds {phone}. Likewise "{a b}" stays ordinary text, because the name stops
  // at the blank.
  for (std::size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
    std::size_t end = open + 1;
    while (end < text.size() && is_name_char(text[end])) ++end;
    if (end == open + 1 || end >= text.size() || text[end] != '}') continue;
    const std::string_view name = text.substr(open + 1, end - open - 1);
    bool known = is_builtin_placeholder(name);
    // Secrets are looked up without regard to case, unlike the built-in names above: {TOKEN} finds
    // the secret "token", but {PHONE} is refused unless a secret has that name.
    known = known || own_secret(g, name) != nullptr;
    if (!known) return "marcador sin secret: {" + std::string(name.substr(0, 30)) + "}";
  }
  return "";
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
  // The key alone is enough for the refusal: even "insecure = no" is refused in an entry without
  // tls.
  if ((checks > 0 || e.seen.find(" insecure ") != std::string::npos) && !g.tls) return "ca, pin e insecure piden tls = yes";
  // An HTTPS gateway may leave the port out and gets 443, the standard one. Without tls there is
  // no default and the port must be given.
  if (!e.has_port && g.tls) g.port = 443;
  if (!e.has_port && !g.tls) return "falta port";
  if (g.kind == OwnKind::sendsms) {
    if (!e.has_username || !e.has_password) return "faltan username y password";
    // These keys are found through seen and not through their fields, since a field may hold its
    // default and would not show that the user wrote the key.
    for (const char* key : {"method", "body", "body_format", "success"}) {
      if (e.seen.find(std::string(" ") + key + " ") != std::string::npos) {
        return std::string("clave solo de template: ") + key;
      }
    }
    if (g.header_count > 0) return "clave solo de template: header";
    if (e.template_only) return "clave solo de template: token, secret, success_status, success_json o id_json";
    if (!e.has_path) copy_value(g.path, "/cgi-bin/sendsms");
  } else {
    if (!e.has_path) copy_value(g.path, "/");
    if (e.has_password && !e.has_username) return "password sin username";
    // Path, body and headers are the texts searched for placeholders. This waits until the end of
    // the entry because a secret may be defined on a line below the one that uses it.
    for (const char* text : {static_cast<const char*>(g.path), static_cast<const char*>(g.body)}) {
      const std::string why = unknown_placeholder(g, text);
      if (!why.empty()) return why;
    }
    for (int i = 0; i < g.header_count; ++i) {
      const std::string why = unknown_placeholder(g, g.headers[i]);
      if (!why.empty()) return why;
    }
  }
  // Compares only with entries already accepted, so a refused entry does not block a later one of
  // the same name. Of two good ones the first in the file wins.
  if (find_own_gateway(done, g.name) != nullptr) return "nombre repetido";
  // A row of the servers panel is found by its key: the ten's are theirs.
  for (const GatewayName& ten : kGatewayNames) {
    if (same_name(ten.web_address, g.name)) return "nombre repetido";
  }
  if (std::strcmp(g.name, "-") == 0) return "sin nombre";  // stands for one of the ten in the order file
  // Keeps the list within its array: parse_own_gateways writes to items[count] without a test of
  // its own.
  if (done.count >= kMaxOwnGateways) return "demasiadas pasarelas";
  return "";
}

void report(Callback<void(const char*)>& refused, const char* name, const std::string& why) {
  const std::string line = std::string("Pasarela ") + (name[0] != '\0' ? name : "?") + " no valida: " + why;
  refused(line.c_str());
}

// A secret of a few letters also stands inside ordinary words of a reply:
// it is masked only as a word of its own, and the user is told.
void warn_short_secrets(Callback<void(const char*)>& refused, const OwnGateway& g) {
  const auto warn = [&](const char* what, const char* value) {
    const std::size_t n = std::strlen(value);
    // An empty value means the password was not given, so there is nothing to hide and no warning.
    if (n == 0 || n >= static_cast<std::size_t>(kOwnShortSecret)) return;
    const std::string line = std::string("Pasarela ") + g.name + ": " + what + " de menos de " +
                             std::to_string(kOwnShortSecret) + " caracteres, solo se oculta como palabra suelta";
    refused(line.c_str());
  };
  warn("password", g.password);
  for (int i = 0; i < g.secret_count; ++i) warn(g.secrets[i].name, g.secrets[i].value);
}

}  // namespace

int parse_own_gateways(std::string_view bytes, OwnGateways* gateways,
                       Callback<void(const char* line)> refused) {
  // Starts the list afresh: gateways from an earlier reading stop counting even when the new text
  // holds none.
  gateways->count = 0;
  std::string utf8;
  // From here bytes may point into utf8, so that string has to live as long as bytes is read.
  if (utf16_file_to_utf8(bytes, &utf8)) bytes = utf8;
  std::string text(bytes.size() + 1, '\0');
  text.resize(text_file_to_cp1252(bytes, text.data(), text.size()));

  int refusals = 0;
  Entry entry;
  bool open = false;
  // Ends the entry being read: it joins the list or is reported and counted as refused. Called at
  // each new "[" line and once after the last line, as nothing else marks the end of an entry. The
  // open flag makes the call harmless before the first entry.
  const auto close = [&] {
    if (!open) return;
    const std::string why = check(entry, *gateways);
    if (why.empty()) {
      gateways->items[gateways->count++] = entry.gateway;
      warn_short_secrets(refused, entry.gateway);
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
    // Takes CR LF, a lone LF or a lone CR as one line end, so the line numbers come out right for
    // files of any system. Testing CR first is what keeps CR LF from counting as two.
    if (at < text.size() && text[at] == '\r') ++at;
    if (at < text.size() && text[at] == '\n') ++at;
    ++line_number;
    if (line.empty() || line[0] == '#' || line[0] == ';') continue;
    if (line[0] == '[') {
      // The previous entry must be judged before the next statement overwrites it.
      close();
      entry = Entry{};
      entry.line = line_number;
      // Set even when the header line is faulty, so that the lines below it are read as part of
      // this refused entry and are not reported as stray.
      open = true;
      entry.gateway.max_chars = kOwnDefaultMaxChars;
      entry.gateway.body_format = BodyFormat::text;
      if (line.back() != ']') fault(entry, "falta ]");
      // The size test covers a line that is just "[": size() - 2 would wrap around to a huge
      // length there.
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
        // All stray lines together count as one refusal, matching the single message.
        ++refusals;
      }
      continue;
    }
    if (equals == std::string_view::npos) {
      fault(entry, "linea sin =");
      continue;
    }
    // Only the first equals sign separates key from value, so values may contain more: from
    // success_json = status="ok" the key is "success_json" and the value status="ok".
    take_value(entry, trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)));
  }
  close();
  return refusals;
}

int load_own_gateways(const char* path, OwnGateways* gateways, Callback<void(const char* line)> refused) {
  gateways->count = 0;
  std::FILE* file = std::fopen(path, "rb");
  // A file that cannot be opened is no refusal: the list is simply empty and nothing is reported.
  if (file == nullptr) return 0;
  // Read whole, never cut: a value cut at the end of what was read
  // ("prefix = 34" read as "3") would send elsewhere.
  std::string bytes;
  char chunk[16 * 1024];
  std::size_t got = 0;
  // Reading stops as soon as the limit is passed, so a huge file costs at most one chunk more than
  // the limit. That excess is also what tells a file that is too long from one exactly at the
  // limit.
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
  // Either kind of slash may end the folder, so the one further right counts.
  if (backslash != nullptr && (slash == nullptr || backslash > slash)) slash = backslash;
  // The slash stays in the folder, so the CA name can be appended directly: "conf/gateways.ini"
  // gives "conf/". A path without any slash gives an empty folder, and the CA names then stay as
  // written.
  const std::string folder(path, slash != nullptr ? static_cast<std::size_t>(slash - path + 1) : 0);
  for (int i = 0; i < gateways->count; ++i) {
    char* ca = gateways->items[i].ca;
    const bool absolute = ca[0] == '/' || ca[0] == '\\' || (ca[0] != '\0' && ca[1] == ':');
    if (ca[0] == '\0' || absolute || folder.empty()) continue;
    copy_value(gateways->items[i].ca, folder + ca);
  }
  return refusals;
}

// The pointer leads into the list itself, so it is good only as long as that list is neither
// destroyed nor read again.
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
  // The range test must come before strchr, which would also find the closing NUL of the table if
  // asked for a zero byte.
  return c >= 0x80 && std::strchr(kGsmLatin, static_cast<char>(c)) != nullptr;
}

// These characters are sent as an escape plus a second code, so each takes two septets; 0x80 is
// the euro sign in Windows-1252. For a zero byte strchr finds the end of the string and the answer
// would be true, hence the c != 0 test in both callers.
bool is_gsm_extension(unsigned char c) { return c == 0x80 || std::strchr("[]{}\\^~|", c) != nullptr; }

}  // namespace

int gsm_septets(std::string_view text) {
  int septets = 0;
  // Example: "a{b" counts 1 + 2 + 1 = 4 septets.
  for (unsigned char c : text) septets += c != 0 && is_gsm_extension(c) ? 2 : 1;
  return septets;
}

// Tells how many whole characters fit in the room, counted from the start or from the end of the
// text. With "ab{c" and room 3, from the start a and b use 2 and the brace would make 4, so the
// answer is 2; from the end c and the brace use exactly 3, again 2 characters.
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
  // At least one character is returned for a text that is not empty, even when the room is too
  // small, so that a caller cutting a text piece by piece always moves forward.
  return chars == 0 && length > 0 ? 1 : chars;
}

// Septets matter only for a sendsms message that stays in the GSM alphabet. One character outside
// it turns the whole message to UCS-2, and a template gateway is counted in plain characters.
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
  // UCS-2 only ever lowers the limit: a gateway whose own max is already smaller keeps it.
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

const OwnSecret* own_secret(const OwnGateway& gateway, std::string_view name) {
  for (int i = 0; i < gateway.secret_count; ++i) {
    const std::string_view secret = gateway.secrets[i].name;
    bool same = secret.size() == name.size();
    // Only the name asked for is lowered; the stored one is already in small letters because
    // take_value lowers the whole key. A secret stored by another way with capitals would never be
    // found.
    for (std::size_t k = 0; same && k < name.size(); ++k) same = lower(name[k]) == secret[k];
    if (same) return &gateway.secrets[i];
  }
  return nullptr;
}
