// Redirect target extraction over any header bytes: the target always fits
// its limits and never carries a blank or a control byte (a line break
// above all) into the next request.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "net/reply_parse.h"

namespace {
void check(const char* text, int room) {
  const void* end = std::memchr(text, '\0', static_cast<std::size_t>(room));
  if (end == nullptr) std::abort();
  const std::size_t n = static_cast<std::size_t>(static_cast<const char*>(end) - text);
  for (std::size_t i = 0; i < n; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c <= 0x20 || c == 0x7F) std::abort();
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 49900) return 0;
  const char* header = reinterpret_cast<const char*>(data);
  RedirectTarget target;
  std::memset(&target, 0x55, sizeof target);
  if (find_redirect(header, static_cast<int>(size), &target) != 0) return 0;
  check(target.host, kRedirectHostSize);
  check(target.path, kRedirectPathSize);
  if (target.same_host && target.host[0] != '\0') std::abort();
  if (!target.same_host && (target.host[0] == '\0' || target.path[0] != '/')) std::abort();
  return 0;
}
