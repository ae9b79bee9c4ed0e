// Cookie collection over any header bytes. The first byte picks a fixed
// cookie; the text built never holds a line break and stays within the
// header's own size plus the fixed cookie per cookie found.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "net/reply_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 49901) return 0;
  const char* fixed = (data[0] & 1) != 0 ? "HC=y" : "";
  const char* header = reinterpret_cast<const char*>(data + 1);
  const int length = static_cast<int>(size - 1);
  std::string cookies;
  extract_cookies(header, length, fixed, &cookies);
  if (cookies.find_first_of("\r\n") != std::string::npos) std::abort();
  if (!cookies.empty() && cookies[0] != ' ') std::abort();
  // Each cookie needs at least "Set-Cookie:" (11 bytes) of the header and adds at most "; " besides its bytes.
  if (cookies.size() > static_cast<std::size_t>(length) + 8) std::abort();
  return 0;
}
