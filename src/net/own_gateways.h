// The user's own SMS gateways: what the gateways file defines beside the ten
// of the table. Each is either a sendsms gateway (the HTTP interface that
// SMS boxes offer and many providers copy) or a request template (the HTTP
// interfaces of phone apps and other services). The file is read once at
// start; the list never changes afterwards, so senders read it freely.
#pragma once
#include <cstddef>
#include <string_view>

#include "base/callback.h"

constexpr const char* kOwnGatewaysFileName = "pasarelas.txt";
constexpr int kMaxOwnGateways = 16;
constexpr int kOwnNameLength = 30;  // characters of a name
constexpr int kOwnDefaultMaxChars = 160;
constexpr int kOwnMinMaxChars = 20;  // room for the longest "(p/n)" and some text
constexpr int kOwnMaxCharsLimit = 1000;
constexpr int kOwnUcs2MaxChars = 70;  // characters of one part in UCS-2
constexpr int kOwnMaxHeaders = 8;
constexpr int kOwnMaxSecrets = 6;         // `token` and `secret.NAME` lines of one template
constexpr int kOwnSecretNameLength = 24;
constexpr int kOwnMaxStatuses = 8;        // codes of `success_status`
constexpr int kOwnMaxJsonTests = 4;       // `success_json` lines
// A secret shorter than this cannot be told from the reply's own words: it
// is masked only where it stands as a word of its own, and the load says so.
constexpr int kOwnShortSecret = 4;
// A larger file is refused whole (said once), never read in part.
constexpr std::size_t kOwnGatewaysFileLimit = 1024 * 1024;

enum class OwnKind { sendsms, templated };
enum class BodyFormat { text, form, json };
// system: the system's roots; ca: only the gateway's own CA; pin: only the
// certificate with that fingerprint; insecure: any certificate.
enum class TlsCheck { system, ca, pin, insecure };

// A named secret of a template: `token = ...` is the one named "token".
// Its value reaches the request through "{name}" and is masked like the
// password wherever the program writes.
struct OwnSecret {
  char name[kOwnSecretNameLength + 1];
  char value[200];  // refused when longer, never cut
};

// `success_json = PATH = VALUE` (or `!=`): the value at the path of a JSON
// reply must (or must not) be the value.
struct JsonTest {
  char path[100];
  bool negated;  // "!="
  bool quoted;   // a JSON string: value holds its characters in UTF-8
  char value[100];  // else a number, true, false or null as written
};

struct OwnGateway {
  char name[kOwnNameLength + 1];
  OwnKind kind;
  char host[64];  // a name or dotted address; refused when longer, never cut
  int port;
  int max_chars;          // most characters of one part
  char path[256];         // request target, starting with "/"; template: may hold placeholders
  char username[64];
  char password[64];      // never shown: masked wherever a reply could echo it
  char from[32];          // sendsms: the sender; template: the {from} placeholder
  char prefix[8];         // digits put before the number
  bool post;              // template: POST, else GET
  char headers[kOwnMaxHeaders][200];  // template: "Name: value", no line break
  int header_count;
  char body[1000];        // template, POST: with placeholders
  BodyFormat body_format; // how placeholders in the body are escaped
  char success[100];      // template: text the reply must hold; empty: a 2xx status
  bool tls;               // reached over HTTPS (port 443 unless given)
  TlsCheck check;         // how its certificate is judged
  char ca[260];           // check ca: the PEM file of the one CA trusted
  unsigned char pin[32];  // check pin: SHA-256 of the certificate
  OwnSecret secrets[kOwnMaxSecrets];
  int secret_count;
  int success_statuses[kOwnMaxStatuses];  // none: any 2xx status
  int success_status_count;
  JsonTest json_tests[kOwnMaxJsonTests];  // all must hold
  int json_test_count;
  char id_json[100];      // template: where an accepted reply holds the gateway's id; "" none
};

struct OwnGateways {
  OwnGateway items[kMaxOwnGateways];
  int count = 0;
};

// Reads the gateways in a file's bytes (Windows-1252, UTF-8 or UTF-16, as
// the message file) into *gateways: every good entry, in file order. Each
// refused entry is reported once through `refused` with its line
// ("Pasarela NAME no valida: why"). Returns how many were refused.
int parse_own_gateways(std::string_view bytes, OwnGateways* gateways,
                       Callback<void(const char* line)> refused);
// The same for the file at path, read whole; an absent or unreadable file
// defines none and reports nothing, one larger than kOwnGatewaysFileLimit
// defines none and is reported. A relative `ca` file is taken from path's
// folder.
int load_own_gateways(const char* path, OwnGateways* gateways,
                      Callback<void(const char* line)> refused);

// The gateway with the name, capitals not minding, "_" standing for a
// blank as well; nullptr when none has it.
const OwnGateway* find_own_gateway(const OwnGateways& gateways, const char* name);
// The template's secret of that name (capitals not minding), or nullptr.
const OwnSecret* own_secret(const OwnGateway& gateway, std::string_view name);
// Its index in the list, or -1.
int own_gateway_index(const OwnGateways& gateways, const char* name);

// Whether a Windows-1252 text holds a character outside the GSM 7-bit
// alphabet (basic set and its extension): such a text goes as UCS-2.
bool needs_ucs2(const char* text);
// Septets of a text in the GSM 7-bit alphabet: the characters of its
// extension (the euro sign, [ ] { } \ ^ ~ |) take two.
int gsm_septets(std::string_view text);
// How many characters from the start (or the end) of the text fit in room
// septets; at least one of a text that is not empty.
int chars_in_septets(std::string_view text, int room, bool from_end);
// Whether the gateway counts the text's parts in septets (a sendsms gateway
// and a text within the GSM alphabet).
bool counts_septets(const OwnGateway& gateway, const char* text);
// The most characters of one part of the text on the gateway: its maximum,
// and for a sendsms gateway and a text that needs UCS-2 at most 70.
int own_max_chars(const OwnGateway& gateway, const char* text);
// What every attempt through a gateway whose certificate goes unchecked
// (insecure = yes) says of it, on its line and in its log entry; nullptr
// for every other gateway.
const char* own_unchecked_note(const OwnGateway& gateway);
// "name (max)", the gateway's text in the servers panel and the log.
void own_display_text(const OwnGateway& gateway, char* out, std::size_t size);
