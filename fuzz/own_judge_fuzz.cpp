// Any reply page and status, judged for a template that reads its JSON and
// holds secrets: the verdict is sent or rejected, its line is at most 60
// characters without control bytes, and neither the line nor the masked
// page holds any secret in any form the program sends it in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/own_gateway_request.h"

namespace {

const OwnGateways& gateways() {
  static const OwnGateways g = [] {
    OwnGateways made;
    parse_own_gateways(
        "[V]\nkind = template\nhost = h\nport = 1\nusername = vorlix\npassword = s\xe9 cr&t\n"
        "token = t0k/en+X=1\nsecret.key = k3y-AbCd\nheader = X: {token} {key}\n"
        "success_status = 200, 202\nsuccess_json = messages.0.status = \"0\"\nsuccess_json = state != \"Failed\"\n"
        "id_json = messages.0.message-id\n",
        &made, {});
    return made;
  }();
  return g;
}

bool holds_a_secret(const std::string& text) {
  for (const char* form : {"s\xe9 cr&t", "s\xc3\xa9 cr&t", "s%C3%A9%20cr%26t", "s%c3%a9+cr%26t", "s%E9%20cr%26t",
                           "s\\u00E9 cr&t", "t0k/en+X=1", "t0k%2Fen%2BX%3D1", "t0k\\/en+X=1", "k3y-AbCd"}) {
    if (text.find(form) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 || gateways().count != 1) return 0;
  const OwnGateway& g = gateways().items[0];
  const int status = 100 + (data[0] | (data[1] << 8)) % 500;
  const std::string page(reinterpret_cast<const char*>(data + 2), size - 2);
  const OwnVerdict verdict = judge_own_reply(g, status, "HTTP/1.1 " + std::to_string(status) + " X", page);
  if (verdict.result != kPartSent && verdict.result != kPartRejected) std::abort();
  if (verdict.line.size() > 60) std::abort();
  for (char c : verdict.line) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) std::abort();
  }
  std::string masked = page;
  mask_secrets(g, &masked);
  if (masked.size() != page.size() || holds_a_secret(masked) || holds_a_secret(verdict.line)) std::abort();
  return 0;
}
