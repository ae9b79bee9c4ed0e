// gatewaysim: a loopback HTTP proxy that plays the ten SMS gateways.
//
// Every request is routed by its path alone (absolute-form targets with any
// host, or plain paths), so the program under test can be pointed at it as
// its proxy. Cookie pages set cookies, Movistar's page carries a hidden
// "nocache" value, and each form answers with its gateway's success phrase
// once the request looks like the one the gateway expects (method, fields in
// order, cookies, hidden value, Content-Length). It also serves the
// program's version file, whose answer an option chooses. Options make
// gateways fail, redirect their post, and record every request. Binds
// 127.0.0.1 only.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// ------------------------------------------------------------------ services

struct Service {
  // Used in page titles and recorded outcomes only. A gateway is identified by its position in
  // kServices, which also indexes the redirect option and the tables in number_of.
  const char* name;
  const char* method;        // of the form request
  // Compared with the whole request path, query removed, so "/sms/" and "/sms/entrega_sms.cfm" do
  // not catch each other.
  const char* form_path;
  const char* page_path;     // cookie / hidden-value page, or nullptr
  // Spliced into the reply as it stands, so each line must end with its own CR LF; "" sends none.
  const char* set_cookies;   // header lines the page sends
  // check_form reads this for POST requests only, so it may be nullptr for a GET service but must
  // start with "Cookie:" for a POST one. A bare "Cookie:" demands an empty value.
  const char* want_cookie;   // the form's Cookie line must read exactly this
  const char* phrase;        // put into the success page
  // Both the count and the order are checked, so an extra, missing or swapped field makes the form
  // a bad one.
  std::vector<const char*> fields;  // names in the order they must come
  const char* message_field;
  bool twice;                // the message is escaped twice
};

// The success pages use Windows-1252 bytes, like the real services.
const Service kServices[10] = {
    {"Navegalia", "GET", "/cgi-bin/cgi-nav", nullptr, "", nullptr,
     "Su mensaje ha sido enviado correctamente", {"tNumber", "nAddress", "mBody"}, "mBody", false},
    {"Lycos", "GET", "/cgi-bin/sms/send_sms3.cgi", nullptr, "", nullptr,
     "El tiempo de entrega del mensaje es de unos segundos",
     {"Len", "res", "ren", "msg", "prg", "SUBMIT.x", "SUBMIT.y"}, "msg", false},
    {"Terra", "POST", "/sms/entrega_sms.cfm", "/sms/",
     "Set-Cookie: CFID=4711; path=/\r\nSet-Cookie: CFTOKEN=80815; expires=Fri, 01-Jan-2038 00:00:00 GMT; path=/\r\n",
     "Cookie: HC=y; CFID=4711; CFTOKEN=80815", "Tu mensaje ha sido enviado correctamente",
     {"telefono", "fecha", "mensaje"}, "mensaje", false},
    {"Amena", "POST", "/websms/sendsms.html", "/websms/", "Set-cookie: JSESSIONID=a1b2c3\r\n",
     "Cookie: WEBSMS_TEST_COOKIE=testcookie; JSESSIONID=a1b2c3", "Mensaje enviado con \xE9xito",
     {"from", "cook", "numero", "msg"}, "msg", false},
    {"Movistar", "POST", "/confirmacion_envio.asp", "/enviar_mensajes.asp",
     "Set-Cookie: ASPSESSIONIDQQ=KLMNOP; path=/\r\n", "Cookie: ASPSESSIONIDQQ=KLMNOP",
     "Su mensaje ha sido enviado con \xE9xito",
     {"nocache", "confirmacion", "telefono", "email", "mensaje_texto"}, "mensaje_texto", false},
    {"Latinia", "GET", "/cgi-bin/unicgi/oracgi", nullptr, "", nullptr, "Gracias",
     {"app", "entity", "division", "flx", "q", "gsm", "message"}, "message", false},
    {"Gsmbox", "POST", "/freesms/conf_invio.gsmbox", nullptr, "", "Cookie:", "SMS enviado con \xE9xito",
     {"messaggio", "telefono", "prefisso", "pluto", "imageField3.x", "imageField3.y"}, "messaggio",
     false},
    {"Jumpy", "POST", "/servlet/SMensajes", nullptr, "", "Cookie:", "Ya hemos recibido tu mensaje",
     {"dirSalida", "prefisso", "numero", "messaggio", "ip"}, "messaggio", true},
    {"GSMnet", "POST", "/cgi-envios/encola.pl", nullptr, "", "Cookie:", "Tu mensaje ha sido puesto en cola",
     {"pref", "tel", "CharCount", "mensaje", "B1"}, "mensaje", false},
    {"Peoplecall", "POST", "/perl/encola.pl", nullptr, "", "Cookie:", "Tu mensaje ha sido puesto en cola",
     {"prefijo", "telefono", "CharCount", "tipo", "mensaje", "enviar"}, "mensaje", false},
};

// route accepts exactly one digit after this prefix, which is enough for gateways 0 to 9.
const char* kDonePath = "/gatewaysim/done/";  // redirect target: /gatewaysim/done/<index>

// The update server's version file, and the page its redirect leads to.
const char* kVersionPath = "/vorlixvr.txt";
// Answers with a page that mentions kOtherVersion, not with a bare version text, so a client that
// follows the redirect gets HTML.
const char* kVersionMovedPath = "/gatewaysim/version";
const char* kCurrentVersion = "Vorlix v2.0";
const char* kOtherVersion = "Vorlix v2.1";
// What the version file answers.
enum class VersionAnswer { equal, other, newline, missing, redirect };

// ------------------------------------------------------------------ options

enum class Mode { none, status, nophrase, close, delay };
// Which of a gateway's two requests a rule applies to. A page rule has an effect only for services
// with a page_path, since no others reach serve_page.
enum class Stage { form, page };

// One failure rule for one gateway and stage. parse_failure creates these and failure_for picks
// among them; the atomic counter makes the type non-copyable, which is why the options hold
// pointers.
struct Failure {
  int gateway;     // 0-9
  Stage stage;
  Mode mode;
  int argument;    // status code or milliseconds
  // With @3 this is 3 and requests one to three are hit. With @2+ it is 2, after is set, and the
  // hits start at the third request.
  int times;       // how many requests it hits; -1 for all
  bool after;      // hits every request after the first `times` instead
  // Counts the requests tested against this rule, whether hit or not. Atomic because each
  // connection has its own thread. Rules without a limit leave it at zero.
  std::atomic<int> used{0};
};

// Filled by main before the first connection thread starts and only read afterwards, which is why
// it needs no lock. The exception is the counter inside each Failure, which is atomic.
struct Options {
  int port = 0;
  std::string port_file;
  std::string log_file;      // every request, raw
  std::string summary_file;  // one line per form request
  bool print = false;
  int lifetime = 900;        // seconds before it stops by itself
  // Indexed by gateway number.
  int redirect[10] = {};     // 0 none, 1 absolute Location, 2 relative
  VersionAnswer version = VersionAnswer::equal;
  // Kept in the order of the --fail options, which matters because failure_for stops at the first
  // rule that hits. The objects live until the process ends.
  std::vector<Failure*> failures;
};

Options g_options;
// Keeps the records of concurrent connections from mixing in the log, the summary and standard
// output, and guards g_issued_nocache.
std::mutex g_record_lock;
std::atomic<int> g_request_number{0};
std::atomic<int> g_nocache_serial{0};
// Set by the signal handler and polled by the accept loop in main.
std::atomic<bool> g_stop{false};
// Only the newest value is kept: each Movistar page served replaces it, and a form that carries an
// earlier one is refused by check_form.
std::string g_issued_nocache;  // under g_record_lock

// Printed on standard output for --help and on standard error after a bad option.
void usage(std::FILE* out) {
  std::fprintf(out,
               "Usage: gatewaysim [options]\n"
               "A loopback HTTP proxy that plays the ten SMS gateways by request path.\n"
               "\n"
               "  --port N            listen on 127.0.0.1:N (default 0: any free port)\n"
               "  --port-file FILE    write the chosen port to FILE once listening\n"
               "  --log FILE          append every request received, raw, to FILE\n"
               "  --summary FILE      append one line per form request:\n"
               "                      gateway<TAB>outcome<TAB>number<TAB>decoded message\n"
               "  --print             print every request on standard output\n"
               "  --fail RULE         make a gateway fail; RULE is G[.page]:MODE[:ARG][@N[+]]\n"
               "                      G: index 0-9, a range such as 2-6, or 'all'; .page:\n"
               "                      its cookie/hidden-value page instead of its form;\n"
               "                      MODE: status:CODE, nophrase,\n"
               "                      close (no reply), delay:MS (answer late, then normally);\n"
               "                      @N: only the first N such requests (default all);\n"
               "                      @N+: every such request after the first N\n"
               "  --redirect G[:relative]  answer gateway G's form with a 302 to a page\n"
               "                      holding its phrase (absolute Location by default)\n"
               "  --version-file MODE the version file /vorlixvr.txt answers with:\n"
               "                      equal (\"Vorlix v2.0\", the default), other\n"
               "                      (\"Vorlix v2.1\"), newline (\"Vorlix v2.0\" and a line\n"
               "                      break), 404, or redirect (a 302 to a page)\n"
               "  --lifetime S        stop after S seconds (default 900)\n"
               "  --help              this text\n"
               "\n"
               "Gateways: 0 Navegalia, 1 Lycos, 2 Terra, 3 Amena, 4 Movistar, 5 Latinia,\n"
               "6 Gsmbox, 7 Jumpy, 8 GSMnet, 9 Peoplecall.\n");
}

// Accepts a whole decimal number from 0 to 1000000000, a range that fits an int. Empty text,
// trailing characters such as "12x" and negative numbers return false and leave *value untouched.
bool parse_int(const char* text, int* value) {
  char* end = nullptr;
  const long v = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || v < 0 || v > 1000000000) return false;
  *value = static_cast<int>(v);
  return true;
}

// Parses one --fail rule from the outside in: first the @ count, then the colon parts, then the
// .page suffix and the gateway range. "2-6.page:status:503@3" becomes five rules, for the pages of
// gateways 2 to 6, each hitting three requests. Nothing is added to the options unless the whole
// rule is valid.
bool parse_failure(const std::string& shape) {
  std::string rest = shape;
  int times = -1;
  bool after = false;
  const std::size_t at = rest.find('@');
  if (at != std::string::npos) {
    std::string count = rest.substr(at + 1);
    // The plus sign must go before parse_int sees the count, since that refuses trailing
    // characters. "@+" leaves an empty count and is refused too.
    if (!count.empty() && count.back() == '+') {
      after = true;
      count.pop_back();
    }
    if (!parse_int(count.c_str(), &times)) return false;
    rest = rest.substr(0, at);
  }
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The text after the last colon is added below the loop, so a rule without a colon gives one
  // part and fails the size test.
  for (std::size_t colon; (colon = rest.find(':', start)) != std::string::npos; start = colon + 1) {
    parts.push_back(rest.substr(start, colon - start));
  }
  parts.push_back(rest.substr(start));
  if (parts.size() < 2) return false;
  std::string who = parts[0];
  Stage stage = Stage::form;
  // The length test demands at least one character before ".page", so a bare ".page" is not taken
  // as a suffix.
  if (who.size() > 5 && who.compare(who.size() - 5, 5, ".page") == 0) {
    stage = Stage::page;
    who = who.substr(0, who.size() - 5);
  }
  int first = 0;
  int last = 9;
  if (who != "all") {
    const std::size_t dash = who.find('-');
    if (dash == std::string::npos) {
      if (!parse_int(who.c_str(), &first) || first > 9) return false;
      // A single index is a range of one, so the loop at the end serves both forms.
      last = first;
    } else if (!parse_int(who.substr(0, dash).c_str(), &first) ||
               !parse_int(who.substr(dash + 1).c_str(), &last) || last > 9 || first > last) {
      return false;
    }
  }
  Mode mode;
  int argument = 0;
  // The argument is parsed inside the condition, so "status:abc" or a missing argument falls
  // through to the refusal at the end of the chain. Likewise nophrase and close are refused if
  // given an argument.
  if (parts[1] == "status" && parts.size() == 3 && parse_int(parts[2].c_str(), &argument)) {
    mode = Mode::status;
  } else if (parts[1] == "delay" && parts.size() == 3 && parse_int(parts[2].c_str(), &argument)) {
    mode = Mode::delay;
  } else if (parts[1] == "nophrase" && parts.size() == 2) {
    mode = Mode::nophrase;
  } else if (parts[1] == "close" && parts.size() == 2) {
    mode = Mode::close;
  } else {
    return false;
  }
  // Each gateway gets its own rule and so its own counter: "all:close@1" closes the first form of
  // every gateway, not just the first form overall.
  for (int g = first; g <= last; ++g) {
    Failure* f = new Failure;
    f->gateway = g;
    f->stage = stage;
    f->mode = mode;
    f->argument = argument;
    f->times = times;
    f->after = after;
    g_options.failures.push_back(f);
  }
  return true;
}

// The failure that hits this request, counting it as used.
const Failure* failure_for(int gateway, Stage stage) {
  // The first rule that hits wins, so a delay and a status rule never combine on one request. A
  // rule that does not hit has still counted the request, and the search goes on to the next one.
  for (Failure* f : g_options.failures) {
    if (f->gateway != gateway || f->stage != stage) continue;
    if (f->times < 0) return f;
    // fetch_add returns the count before this request. With @3 it gives 0, 1, 2 for the requests
    // that are early; the fourth gets 3 and passes. Taking the number atomically gives concurrent
    // requests different places in the count.
    const bool early = f->used.fetch_add(1) < f->times;
    // Early requests are hit by a plain @N, late ones by @N+, so a hit is exactly when the two
    // flags differ.
    if (early != f->after) return f;
  }
  return nullptr;
}

// ------------------------------------------------------------------ requests

struct Request {
  // Goes to the log as received. It can be longer than headers and body together, as it also holds
  // bytes that came after the body.
  std::string raw;      // every byte received
  std::string method;
  std::string target;   // as sent
  std::string path;     // without scheme, host and query
  std::string query;
  // Ends before the blank line, without its last CR LF; header_lines relies on the request line
  // being there to skip.
  std::string headers;  // header text, request line included
  std::string body;     // Content-Length bytes
  bool absolute = false;
};

// One header line: its name as sent and its value without the blanks
// around it (a proxy may leave "Cookie: " for an empty "Cookie:").
struct HeaderLine {
  std::string name;
  std::string value;
};

// Splits the header text into lines in the order received, which check_header_order depends on.
// The search starts at the first CR LF, so the request line is passed over. The last line has no
// CR LF of its own and runs to the end of the text. Lines without a colon are dropped.
std::vector<HeaderLine> header_lines(const std::string& headers) {
  std::vector<HeaderLine> lines;
  std::size_t line = headers.find("\r\n");
  while (line != std::string::npos) {
    const std::size_t start = line + 2;
    const std::size_t end = headers.find("\r\n", start);
    const std::string text = headers.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::size_t colon = text.find(':');
    if (colon != std::string::npos) {
      std::size_t first = colon + 1;
      std::size_t last = text.size();
      while (first < last && (text[first] == ' ' || text[first] == '\t')) ++first;
      while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
      lines.push_back({text.substr(0, colon), text.substr(first, last - first)});
    }
    line = end;
  }
  return lines;
}

// Header names are compared as HTTP does, whatever their capitals.
bool same_name(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// Returns the first match. The pointer leads into the caller's vector, so it must not outlive that
// vector.
const HeaderLine* find_header(const std::vector<HeaderLine>& lines, const char* name) {
  for (const HeaderLine& line : lines) {
    if (same_name(line.name, name)) return &line;
  }
  return nullptr;
}

// Returns a copy because the parsed lines are local. A missing header and an empty one both give
// "", so callers that must tell them apart use find_header.
std::string header_value(const std::string& headers, const char* name) {
  const std::vector<HeaderLine> lines = header_lines(headers);
  const HeaderLine* line = find_header(lines, name);
  return line != nullptr ? line->value : std::string();
}

// Reads one request; false when the peer closed or sent something unusable.
bool read_request(int fd, Request* r) {
  char buffer[4096];
  std::size_t header_end = std::string::npos;
  std::size_t length = 0;
  for (;;) {
    // Four bytes are the blank line's CR LF CR LF. With the header text ending at offset 100 and a
    // Content-Length of 20, reading goes on until 124 bytes are there.
    if (header_end != std::string::npos && r->raw.size() >= header_end + 4 + length) break;
    pollfd p{fd, POLLIN, 0};
    // The 30 seconds apply to each wait for more bytes, not to the whole request.
    if (poll(&p, 1, 30000) <= 0) return false;
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) return false;
    r->raw.append(buffer, static_cast<std::size_t>(n));
    if (r->raw.size() > 1 << 20) return false;
    if (header_end == std::string::npos) {
      // Searches the whole text again, because the blank line may be split between two reads.
      header_end = r->raw.find("\r\n\r\n");
      if (header_end != std::string::npos) {
        r->headers = r->raw.substr(0, header_end);
        const std::string cl = header_value(r->headers, "Content-Length");
        length = cl.empty() ? 0 : static_cast<std::size_t>(std::strtoul(cl.c_str(), nullptr, 10));
        // Refuses a body over 1 MiB as soon as the headers declare it, without waiting for its
        // bytes.
        if (length > 1 << 20) return false;
      }
    }
  }
  // Cut to the declared length, so bytes behind the body stay in raw but are not parsed as form
  // fields.
  r->body = r->raw.substr(header_end + 4, length);
  // Whatever the client sent right behind the request (the form's closing
  // blank line) is recorded with it; nothing is waited for.
  for (;;) {
    const ssize_t n = recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n <= 0) break;
    r->raw.append(buffer, static_cast<std::size_t>(n));
  }
  const std::size_t line_end = r->headers.find("\r\n");
  const std::string line = r->headers.substr(0, line_end);
  // The target lies between the first and the last space. A line with no space or only one, such
  // as "GET /", is refused.
  const std::size_t s1 = line.find(' ');
  const std::size_t s2 = line.rfind(' ');
  if (s1 == std::string::npos || s2 == s1) return false;
  r->method = line.substr(0, s1);
  r->target = line.substr(s1 + 1, s2 - s1 - 1);
  std::string path = r->target;
  if (path.compare(0, 7, "http://") == 0) {
    r->absolute = true;
    const std::size_t slash = path.find('/', 7);
    path = slash == std::string::npos ? "/" : path.substr(slash);
  }
  const std::size_t q = path.find('?');
  if (q != std::string::npos) {
    r->query = path.substr(q + 1);
    path = path.substr(0, q);
  }
  r->path = path;
  return true;
}

// Accepts both cases. The -1 for other characters lets form_decode recognise a broken escape.
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// Undoes form escaping: "a+b%2Bc" becomes "a b+c". An incomplete or invalid escape is copied as it
// stands. The result is bytes in whatever encoding the sender used; nothing is converted.
std::string form_decode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '+') {
      out += ' ';
    } else if (text[i] == '%' && i + 2 < text.size() && hex_value(text[i + 1]) >= 0 &&
               hex_value(text[i + 2]) >= 0) {
      out += static_cast<char>(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2]));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

struct Field {
  std::string name;
  std::string value;  // still escaped
};

// Splits at each ampersand and then at the first equals sign, so a value may contain further ones.
// Values stay escaped, so an escaped ampersand cannot be mistaken for a separator.
std::vector<Field> split_fields(const std::string& text) {
  std::vector<Field> fields;
  std::size_t start = 0;
  // Running while start equals the size keeps empty pieces: "a=1&" gives two fields, the second
  // without a name, and empty text gives one. check_form's field count therefore notices a stray
  // separator.
  while (start <= text.size()) {
    std::size_t amp = text.find('&', start);
    if (amp == std::string::npos) amp = text.size();
    const std::string pair = text.substr(start, amp - start);
    const std::size_t eq = pair.find('=');
    fields.push_back(eq == std::string::npos ? Field{pair, ""} : Field{pair.substr(0, eq), pair.substr(eq + 1)});
    start = amp + 1;
  }
  return fields;
}

// First match by exact, case-sensitive name, or nullptr. The pointer is valid only as long as the
// vector is.
const std::string* field_value(const std::vector<Field>& fields, const char* name) {
  for (const Field& f : fields) {
    if (f.name == name) return &f.value;
  }
  return nullptr;
}

// ------------------------------------------------------------------ replies

void send_all(int fd, const std::string& data) {
  std::size_t done = 0;
  while (done < data.size()) {
    // send may take only part of the data, hence the loop. On an error or a closed peer the rest
    // is dropped. MSG_NOSIGNAL turns a broken connection into an error return instead of a
    // SIGPIPE.
    const ssize_t n = send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return;
    done += static_cast<std::size_t>(n);
  }
}

std::string page(const std::string& title, const std::string& body) {
  return "<html>\r\n<head><title>" + title + "</title></head>\r\n<body>\r\n" + body +
         "\r\n</body>\r\n</html>\r\n";
}

// Builds a complete response. extra_headers must be empty or consist of whole lines, each with its
// CR LF, because it is inserted unchanged. Content-Length is the body's size in bytes, and
// Connection: close matches serve, which handles one request per connection.
std::string reply(int status, const char* reason, const std::string& extra_headers, const std::string& body,
                  const char* type = "text/html") {
  return "HTTP/1.1 " + std::to_string(status) + " " + reason + "\r\nServer: gatewaysim\r\n" + extra_headers +
         "Content-Type: " + type + "\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

void record(const Request& r, const std::string& outcome) {
  const int number = ++g_request_number;
  // Held across both outputs, so a request's heading and its raw bytes stay together when several
  // threads record at once.
  std::lock_guard<std::mutex> guard(g_record_lock);
  // The byte count tells a reader of the log where the raw request ends, even when it contains
  // blank lines or text that looks like a heading.
  const std::string head = "----- request " + std::to_string(number) + " " + std::to_string(r.raw.size()) +
                           " bytes: " + outcome + "\n";
  if (!g_options.log_file.empty()) {
    // Opened and closed for each request, so the entry is handed to the system before the reply is
    // sent. A log that cannot be opened is passed over and the request is still answered.
    if (std::FILE* f = std::fopen(g_options.log_file.c_str(), "ab")) {
      std::fwrite(head.data(), 1, head.size(), f);
      std::fwrite(r.raw.data(), 1, r.raw.size(), f);
      std::fputs("\n", f);
      std::fclose(f);
    }
  }
  if (g_options.print) {
    std::fwrite(head.data(), 1, head.size(), stdout);
    std::fwrite(r.raw.data(), 1, r.raw.size(), stdout);
    std::fputs("\n", stdout);
    std::fflush(stdout);
  }
}

// Appends one tab-separated line per form request, bad ones included. number and message arrive
// already decoded.
void summarise(int gateway, const std::string& outcome, const std::string& number, const std::string& message) {
  if (g_options.summary_file.empty()) return;
  std::lock_guard<std::mutex> guard(g_record_lock);
  if (std::FILE* f = std::fopen(g_options.summary_file.c_str(), "ab")) {
    const std::string line = std::to_string(gateway) + "\t" + outcome + "\t" + number + "\t" + message + "\n";
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
  }
}

// The headers the program's forms carry, in its order.
const char* const kGetFormHeaders[] = {"Accept",  "Accept-Language", "Accept-Encoding", "User-Agent",
                                       "Referer", "Host",            "Connection"};
// Cookie is listed, so a POST form must always carry that header, even with an empty value.
const char* const kPostFormHeaders[] = {"Accept",     "Referer", "Accept-Language", "Content-Type",
                                        "Accept-Encoding", "User-Agent", "Host", "Content-Length",
                                        "Connection", "Cookie"};

// What a proxy on the way adds.
bool added_by_proxy(const std::string& name) {
  // The third test compares 12 characters, the length of "X-Forwarded-", so X-Forwarded-For,
  // X-Forwarded-Proto and their like all match.
  return same_name(name, "Via") || same_name(name, "Forwarded") || strncasecmp(name.c_str(), "X-Forwarded-", 12) == 0;
}
// What a proxy replaces or moves: the hop's own headers, and Host, which it
// may put first.
bool placed_by_proxy(const std::string& name) {
  return same_name(name, "Host") || same_name(name, "Connection") || same_name(name, "Proxy-Connection") ||
         same_name(name, "Keep-Alive");
}

// What is wrong with the request's header names and their order, or "".
// Straight from the program they must be exactly `want`; through a proxy
// (one that says so with Via or X-Forwarded-For) the headers it adds are
// passed over and Host, Connection and the like may stand anywhere.
template <std::size_t N>
std::string check_header_order(const std::vector<HeaderLine>& lines, const char* const (&want)[N]) {
  bool proxied = false;
  // Needs a pass of its own, because the header that reveals the proxy may come after the Host or
  // Connection line whose treatment depends on it.
  for (const HeaderLine& line : lines) proxied = proxied || added_by_proxy(line.name);
  std::string got;
  std::string wanted;
  for (const HeaderLine& line : lines) {
    // The same names are left out of the wanted list below. Through a proxy both sides lose Host
    // and Connection, and the rest must still match in order.
    if (added_by_proxy(line.name) || (proxied && placed_by_proxy(line.name))) continue;
    got += (got.empty() ? "" : ",") + line.name;
  }
  for (const char* name : want) {
    if (proxied && placed_by_proxy(name)) continue;
    wanted += std::string(wanted.empty() ? "" : ",") + name;
  }
  // Comparing the joined names catches a missing, extra, repeated or misplaced header in one test,
  // whatever the capitals. The list received becomes the message, so the recorded outcome shows
  // what came.
  if (strcasecmp(got.c_str(), wanted.c_str()) != 0) return "headers " + got;
  if (proxied) {
    // Host was left out of the comparison in this case, so its presence is checked here: none, or
    // more than one, is an error.
    int hosts = 0;
    for (const HeaderLine& line : lines) hosts += same_name(line.name, "Host") ? 1 : 0;
    if (hosts != 1) return "Host lines " + std::to_string(hosts);
  }
  return "";
}

// What is wrong with a form request, or "" when it is as the gateway wants.
std::string check_form(int g, const Service& s, const Request& r, const std::vector<Field>& fields) {
  if (r.method != s.method) return "method " + r.method;
  const std::vector<HeaderLine> lines = header_lines(r.headers);
  const std::string order = r.method == "POST" ? check_header_order(lines, kPostFormHeaders)
                                               : check_header_order(lines, kGetFormHeaders);
  if (!order.empty()) return order;
  // Comparing the counts first keeps the index in the loop below valid for both lists.
  if (fields.size() != s.fields.size()) return "field count " + std::to_string(fields.size());
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].name != s.fields[i]) return "field " + std::to_string(i) + " is " + fields[i].name;
  }
  if (r.method == "POST") {
    // The two dereferences rely on the header check above having matched kPostFormHeaders, which
    // lists Content-Length and Cookie. Keep this after that check.
    const std::string cl = find_header(lines, "Content-Length")->value;
    // Compared as text, so a value such as "020" for 20 bytes is refused although it is
    // numerically right.
    if (cl != std::to_string(r.body.size())) return "Content-Length " + cl;
    // want_cookie is the whole line as the program writes it.
    const std::string cookie = find_header(lines, "Cookie")->value;
    // Skips the name and then one space, because header_lines has already trimmed the received
    // value: "Cookie: HC=y" is compared as "HC=y", and a bare "Cookie:" as an empty value.
    std::string want = s.want_cookie + std::strlen("Cookie:");
    if (!want.empty() && want[0] == ' ') want.erase(0, 1);
    if (cookie != want) return "cookie line 'Cookie: " + cookie + "'";
  }
  // Movistar alone: the form must return the value that serve_page issued last. The value is
  // copied out under the lock, which is released before the comparison.
  if (g == 4) {
    std::string issued;
    {
      std::lock_guard<std::mutex> guard(g_record_lock);
      issued = g_issued_nocache;
    }
    const std::string* nocache = field_value(fields, "nocache");
    if (nocache == nullptr || *nocache != issued) return "nocache '" + (nocache ? *nocache : "") + "'";
  }
  return "";
}

// Puts the recipient's number together from the form, still escaped. A gateway has either one
// field for the whole number (kWhole) or two that are joined (kPrefix and kRest); each index needs
// an entry in the first table or in both others. Missing fields count as empty, since this also
// runs for forms that check_form refuses.
std::string number_of(int g, const std::vector<Field>& fields) {
  static const char* const kWhole[10] = {"tNumber", nullptr, "telefono", "numero", "telefono",
                                         "gsm",     nullptr, nullptr,    nullptr,  nullptr};
  static const char* const kPrefix[10] = {nullptr, "res", nullptr, nullptr, nullptr,
                                          nullptr, "prefisso", "prefisso", "pref", "prefijo"};
  static const char* const kRest[10] = {nullptr, "ren", nullptr, nullptr, nullptr,
                                        nullptr, "telefono", "numero", "tel", "telefono"};
  if (kWhole[g] != nullptr) {
    const std::string* v = field_value(fields, kWhole[g]);
    return v ? *v : "";
  }
  const std::string* p = field_value(fields, kPrefix[g]);
  const std::string* rest = field_value(fields, kRest[g]);
  std::string prefix = p ? *p : "";
  // Lycos sends its prefix with a country mark: "ES-0600" and "123456" give "600123456".
  if (g == 1 && prefix.compare(0, 4, "ES-0") == 0) prefix = prefix.substr(4);
  return prefix + (rest ? *rest : "");
}

std::string failed_page() {
  return page("Error", "Servicio no disponible en este momento. Int\xE9ntalo m\xE1s tarde.");
}

// What one request gets: the reply (empty: the connection is closed without
// one), a delay before it, and the outcome recorded.
struct Answer {
  std::string reply;
  int delay_ms = 0;
  // Written to the record heading; for forms the gateway's name is put in front after the summary
  // line is written.
  std::string outcome;
};

// Applies a failure; true when it decides the answer.
bool apply_failure(const Failure* f, Answer* a) {
  if (f == nullptr) return false;
  switch (f->mode) {
    case Mode::delay:
      a->delay_ms = f->argument;
      // A delay does not decide the answer: the caller goes on to build its normal reply, and
      // serve waits before sending it.
      return false;
    case Mode::status:
      a->reply = reply(f->argument, "Error", "", page("Error", "Error " + std::to_string(f->argument)));
      a->outcome = "status " + std::to_string(f->argument);
      return true;
    case Mode::nophrase:
      a->reply = reply(200, "OK", "", failed_page());
      a->outcome = "nophrase";
      return true;
    case Mode::close:
      // The reply stays empty, which serve takes as the sign to close without sending.
      a->outcome = "closed";
      return true;
    case Mode::none:
      break;
  }
  return false;
}

Answer serve_page(int g) {
  Answer a;
  a.outcome = "page";
  // Tested before a token is made, so a page that fails leaves the previously issued value in
  // force.
  if (apply_failure(failure_for(g, Stage::page), &a)) return a;
  std::string body;
  if (g == 4) {
    // The hidden value: its second mention has value="token=<value>;exp=0".
    const std::string token = "NC" + std::to_string(100000 + ++g_nocache_serial);
    {
      std::lock_guard<std::mutex> guard(g_record_lock);
      g_issued_nocache = token;
    }
    body = page("Env\xEDo de mensajes",
                "<script>var nocache = 1;</script>\r\n<form method=\"post\" action=\"/confirmacion_envio.asp\">\r\n"
                "<input type=\"hidden\" name=\"nocache\" value=\"token=" +
                    token + ";exp=0\">\r\n<input type=\"text\" name=\"telefono\">\r\n</form>");
  } else {
    body = page(kServices[g].name, "<form method=\"post\">SMS gratis</form>");
  }
  a.reply = reply(200, "OK", kServices[g].set_cookies, body);
  return a;
}

// Judges a form in a fixed order: a badly built request gets a 400, then a failure rule may
// decide, then comes the redirect or the success page. Number and message are extracted first, so
// the summary also shows what a refused form contained.
Answer serve_form(int g, const Request& r) {
  const Service& s = kServices[g];
  // A GET form carries its fields in the query, any other method in the body.
  const std::vector<Field> fields = split_fields(r.method == "GET" ? r.query : r.body);
  const std::string* message = field_value(fields, s.message_field);
  std::string text = message ? form_decode(*message) : "";
  // For a twice-escaped message "%252B" becomes "%2B" in the first pass and "+" here.
  if (s.twice) text = form_decode(text);
  const std::string number = form_decode(number_of(g, fields));
  Answer a;
  const std::string wrong = check_form(g, s, r, fields);
  if (!wrong.empty()) {
    a.outcome = "bad: " + wrong;
    a.reply = reply(400, "Bad Request", "", page("Error", "Formulario incorrecto: " + wrong));
  } else if (!apply_failure(failure_for(g, Stage::form), &a)) {
    // The redirect answer itself does not contain the success phrase; the client has to follow the
    // Location to route's done page to find it.
    if (g_options.redirect[g] != 0) {
      std::string location = std::string(kDonePath) + std::to_string(g);
      if (g_options.redirect[g] == 1) {
        // Repeats the host the client asked for, so the follow-up request takes the same way as
        // the first. A relative redirect leaves the Location as the bare path.
        std::string host = header_value(r.headers, "Host");
        location = "http://" + (host.empty() ? std::string("localhost") : host) + location;
      }
      a.reply = reply(302, "Found", "Location: " + location + "\r\n", page("Moved", "Redirigiendo..."));
      a.outcome = "redirect";
    } else {
      a.reply = reply(200, "OK", "", page(s.name, std::string("<p>") + s.phrase + ".</p>"));
      a.outcome = "sent";
    }
  }
  // Must come before the name is added below: the summary has the gateway number in its own column
  // and wants the bare outcome, such as "sent".
  summarise(g, a.outcome, number, text);
  a.outcome = std::string(s.name) + " form " + a.outcome;
  return a;
}

// Each value of the option has its own case, so a new VersionAnswer also needs one here; without
// it the reply would stay empty and the connection would be closed unanswered.
Answer serve_version(const Request& r) {
  Answer a;
  switch (g_options.version) {
    case VersionAnswer::equal:
      a.reply = reply(200, "OK", "", kCurrentVersion, "text/plain");
      a.outcome = "version file: equal";
      break;
    case VersionAnswer::other:
      a.reply = reply(200, "OK", "", kOtherVersion, "text/plain");
      a.outcome = "version file: other";
      break;
    case VersionAnswer::newline:
      // One byte longer than the equal answer, 12 instead of 11, and Content-Length grows with it.
      a.reply = reply(200, "OK", "", std::string(kCurrentVersion) + "\n", "text/plain");
      a.outcome = "version file: newline";
      break;
    case VersionAnswer::missing:
      a.reply = reply(404, "Not Found", "", page("404", "No existe"));
      a.outcome = "version file: 404";
      break;
    case VersionAnswer::redirect: {
      const std::string host = header_value(r.headers, "Host");
      const std::string location = "http://" + (host.empty() ? std::string("localhost") : host) + kVersionMovedPath;
      a.reply = reply(302, "Found", "Location: " + location + "\r\n", page("Moved", "Redirigiendo..."));
      a.outcome = "version file: redirect";
      break;
    }
  }
  return a;
}

// Chooses the answer by path, ignoring the host. It has side effects: it can use up failure rules,
// issue a hidden value and write the summary line, so it must run once per request.
Answer route(const Request& r) {
  if (r.path == kVersionPath && r.method == "GET") return serve_version(r);
  if (r.path == kVersionMovedPath && r.method == "GET") {
    Answer a;
    a.reply = reply(200, "OK", "", page("Vorlix", std::string("<p>Nueva versi\xF3n: ") + kOtherVersion + "</p>"));
    a.outcome = "version page";
    return a;
  }
  const std::size_t done_length = std::strlen(kDonePath);
  for (int g = 0; g < 10; ++g) {
    // The method is not tested here, so a form sent with the wrong one reaches check_form and is
    // reported as a bad form, not as an unknown path.
    if (r.path == kServices[g].form_path) return serve_form(g, r);
  }
  for (int g = 0; g < 10; ++g) {
    // Pages answer GET only; any other method on a page path ends in the 404 below.
    if (kServices[g].page_path != nullptr && r.path == kServices[g].page_path && r.method == "GET") {
      Answer a = serve_page(g);
      a.outcome = std::string(kServices[g].name) + " " + a.outcome;
      return a;
    }
  }
  Answer a;
  // The length test comes before the digit is read, so the index is valid, and it limits the
  // suffix to one character: "/gatewaysim/done/7" is Jumpy's page and "/gatewaysim/done/12" a 404.
  if (r.path.compare(0, done_length, kDonePath) == 0 && r.path.size() == done_length + 1 &&
      r.path[done_length] >= '0' && r.path[done_length] <= '9') {
    const Service& s = kServices[r.path[done_length] - '0'];
    a.reply = reply(200, "OK", "", page(s.name, std::string("<p>") + s.phrase + ".</p>"));
    a.outcome = std::string(s.name) + " redirect target";
  } else {
    a.reply = reply(404, "Not Found", "", page("404", "No existe"));
    a.outcome = "unknown path";
  }
  return a;
}

// Runs on its own thread, owns fd and closes it on every path. A request that could not be read is
// neither recorded nor answered.
void serve(int fd) {
  Request r;
  if (read_request(fd, &r)) {
    // Recorded before the reply goes out, so whoever reads the records after
    // the client has finished finds them there.
    const Answer a = route(r);
    record(r, a.outcome);
    // Holds up this connection alone; the others have their own threads.
    if (a.delay_ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(a.delay_ms));
    if (!a.reply.empty()) send_all(fd, a.reply);
  }
  // Let the client read the whole reply before the socket goes away.
  shutdown(fd, SHUT_WR);
  char sink[512];
  pollfd p{fd, POLLIN, 0};
  // Discards input until the client closes, an error occurs or two seconds pass in silence.
  // Closing a socket with unread input can make TCP send a reset, which could cost the client the
  // end of the reply.
  while (poll(&p, 1, 2000) > 0 && recv(fd, sink, sizeof sink, 0) > 0) {
  }
  close(fd);
}

// Does nothing but set the flag, as little else is allowed inside a signal handler; the loop in
// main does the stopping.
void on_signal(int) { g_stop = true; }

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool has_value = i + 1 < argc;
    if (a == "--help" || a == "-h") {
      usage(stdout);
      return 0;
    } else if (a == "--print") {
      // Options that need a value test and parse it within their condition, so a missing or bad
      // value falls through to the last branch, which prints the usage and exits with 2.
      g_options.print = true;
    } else if (a == "--port" && has_value && parse_int(argv[i + 1], &g_options.port) && g_options.port < 65536) {
      ++i;
    } else if (a == "--port-file" && has_value) {
      g_options.port_file = argv[++i];
    } else if (a == "--log" && has_value) {
      g_options.log_file = argv[++i];
    } else if (a == "--summary" && has_value) {
      g_options.summary_file = argv[++i];
    } else if (a == "--lifetime" && has_value && parse_int(argv[i + 1], &g_options.lifetime)) {
      ++i;
    } else if (a == "--fail" && has_value && parse_failure(argv[i + 1])) {
      // parse_failure has already stored the rule. The option may be repeated, and the rules add
      // up in the order given.
      ++i;
    } else if (a == "--redirect" && has_value) {
      std::string shape = argv[++i];
      // 1 is an absolute Location, 2 a relative one; 0 in the options means no redirect.
      int mode = 1;
      const std::size_t colon = shape.find(':');
      if (colon != std::string::npos) {
        if (shape.substr(colon + 1) != "relative") {
          std::fprintf(stderr, "gatewaysim: bad --redirect %s\n", argv[i]);
          return 2;
        }
        mode = 2;
        shape = shape.substr(0, colon);
      }
      int g = 0;
      if (!parse_int(shape.c_str(), &g) || g > 9) {
        std::fprintf(stderr, "gatewaysim: bad --redirect %s\n", argv[i]);
        return 2;
      }
      // A repeated option for the same gateway replaces the earlier choice.
      g_options.redirect[g] = mode;
    } else if (a == "--version-file" && has_value) {
      const std::string mode = argv[++i];
      if (mode == "equal") {
        g_options.version = VersionAnswer::equal;
      } else if (mode == "other") {
        g_options.version = VersionAnswer::other;
      } else if (mode == "newline") {
        g_options.version = VersionAnswer::newline;
      } else if (mode == "404") {
        g_options.version = VersionAnswer::missing;
      } else if (mode == "redirect") {
        g_options.version = VersionAnswer::redirect;
      } else {
        std::fprintf(stderr, "gatewaysim: bad --version-file %s\n", mode.c_str());
        return 2;
      }
    } else {
      std::fprintf(stderr, "gatewaysim: bad option %s\n", a.c_str());
      usage(stderr);
      return 2;
    }
  }

  const int listener = socket(AF_INET, SOCK_STREAM, 0);
  if (listener < 0) {
    std::perror("gatewaysim: socket");
    return 1;
  }
  const int one = 1;
  // Allows a restart on the same fixed port while connections of an earlier run are still in
  // TIME_WAIT.
  setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<uint16_t>(g_options.port));
  // A whole group of senders may connect at once.
  if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listener, SOMAXCONN) != 0) {
    std::perror("gatewaysim: bind 127.0.0.1");
    return 1;
  }
  socklen_t size = sizeof address;
  // With port 0 the system picks a free port at bind, so the real number has to be asked for here.
  getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size);
  const int port = ntohs(address.sin_port);
  if (!g_options.port_file.empty()) {
    // Written under a temporary name and then renamed, so a program waiting for the port file
    // never reads it half written. The listener is already open by then, so whoever finds the file
    // can connect at once.
    const std::string temp = g_options.port_file + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "w");
    if (f == nullptr || std::fprintf(f, "%d\n", port) < 0 || std::fclose(f) != 0 ||
        std::rename(temp.c_str(), g_options.port_file.c_str()) != 0) {
      std::perror("gatewaysim: port file");
      return 1;
    }
  }
  std::printf("gatewaysim listening on 127.0.0.1:%d\n", port);
  // Standard output is buffered when it is a pipe, so without the flush a parent process waiting
  // for this line would not see it.
  std::fflush(stdout);

  struct sigaction action {};
  action.sa_handler = on_signal;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
  // send_all guards its own sends. This covers the remaining writes, such as --print into a pipe
  // whose reader has gone, which would otherwise end the process.
  signal(SIGPIPE, SIG_IGN);

  // The steady clock is unaffected by changes of the system time. A lifetime of 0 ends the loop
  // before the first connection.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(g_options.lifetime);
  while (!g_stop && std::chrono::steady_clock::now() < deadline) {
    pollfd p{listener, POLLIN, 0};
    // The 200 ms limit bounds how long a stop signal or the deadline can go unnoticed when no
    // client connects. A signal that interrupts poll leads to the same new test of the loop
    // condition.
    if (poll(&p, 1, 200) <= 0) continue;
    const int fd = accept(listener, nullptr, nullptr);
    if (fd < 0) continue;
    // One thread per connection, so a delayed or slow client does not keep others waiting. The
    // threads are not joined: those still running when main returns end with the process.
    std::thread(serve, fd).detach();
  }
  close(listener);
  return 0;
}
