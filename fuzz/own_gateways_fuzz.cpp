// Any gateways file: every loaded gateway is whole (each text terminated in
// its field, numbers in range, no control byte), and the request built from
// it for a hostile part keeps its shape: one request line, header lines
// without a stray line break, the blank line, then the body.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "net/own_gateway_request.h"
#include "net/own_gateways.h"

namespace {

template <std::size_t N>
void check_text(const char (&field)[N]) {
  const void* end = std::memchr(field, '\0', N);
  if (end == nullptr) std::abort();
  for (const char* p = field; *p != '\0'; ++p) {
    if (static_cast<unsigned char>(*p) < 0x20) std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kOwnGatewaysFileLimit) return 0;
  static OwnGateways gateways;
  parse_own_gateways(std::string_view(reinterpret_cast<const char*>(data), size), &gateways, {});
  if (gateways.count < 0 || gateways.count > kMaxOwnGateways) std::abort();
  for (int i = 0; i < gateways.count; ++i) {
    const OwnGateway& g = gateways.items[i];
    check_text(g.name);
    check_text(g.host);
    check_text(g.path);
    check_text(g.body);
    for (int h = 0; h < g.header_count; ++h) check_text(g.headers[h]);
    if (g.secret_count < 0 || g.secret_count > kOwnMaxSecrets || g.json_test_count < 0 ||
        g.json_test_count > kOwnMaxJsonTests || g.success_status_count < 0 || g.success_status_count > kOwnMaxStatuses) {
      std::abort();
    }
    for (int i = 0; i < g.secret_count; ++i) {
      check_text(g.secrets[i].name);
      check_text(g.secrets[i].value);
      if (g.secrets[i].value[0] == '\0') std::abort();
    }
    for (int i = 0; i < g.json_test_count; ++i) check_text(g.json_tests[i].path);
    for (int i = 0; i < g.success_status_count; ++i) {
      if (g.success_statuses[i] < 100 || g.success_statuses[i] > 599) std::abort();
    }
    check_text(g.id_json);
    if (g.port < 1 || g.port > 65535 || g.max_chars < kOwnMinMaxChars || g.max_chars > kOwnMaxCharsLimit) {
      std::abort();
    }
    std::string request;
    if (build_own_request({g, "612345678", "a\r\nX-Injected-By-Part: y\"{text}\\", true, "", 0}, &request) != 0) {
      std::abort();
    }
    const std::size_t blank = request.find("\r\n\r\n");
    if (blank == std::string::npos) std::abort();
    const std::string head = request.substr(0, blank + 2);
    // Every line break of the head ends a line, and no line is empty.
    for (std::size_t at = 0; at < head.size(); ++at) {
      if (head[at] == '\n' && (at == 0 || head[at - 1] != '\r')) std::abort();
      if (head[at] == '\r' && (at + 1 >= head.size() || head[at + 1] != '\n')) std::abort();
    }
    if (head.find("\r\n\r\n") != std::string::npos) std::abort();
    // Every header line is one the program writes or the file gave: the
    // part never makes one.
    std::size_t line = head.find("\r\n") + 2;
    while (line < head.size()) {
      const std::size_t end = head.find("\r\n", line);
      const std::string name = head.substr(line, head.find(':', line) - line);
      bool known = false;
      for (const char* ours : {"Host", "Authorization", "Content-Type", "Content-Length", "Connection"}) {
        known = known || name == ours;
      }
      for (int h = 0; h < g.header_count && !known; ++h) {
        known = std::strncmp(g.headers[h], name.c_str(), name.size()) == 0 && g.headers[h][name.size()] == ':';
      }
      if (!known) std::abort();
      line = end + 2;
    }
  }
  return 0;
}
