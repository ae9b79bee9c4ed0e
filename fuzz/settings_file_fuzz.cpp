// The settings file reader over any bytes: every field it fills stays
// terminated within its buffer and every server position names a gateway.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "app/settings_file.h"

namespace {

template <std::size_t N>
void check_terminated(const char (&field)[N]) {
  if (std::memchr(field, '\0', N) == nullptr) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Settings s{};
  SettingsFileContents contents;
  parse_settings_file(reinterpret_cast<const char*>(data), size, &s, &contents);
  check_terminated(s.signature);
  check_terminated(s.proxy_host);
  check_terminated(s.proxy_port);
  for (int gateway : contents.servers) {
    if (gateway < 0 || gateway > 9) std::abort();
  }
  if (!contents.has_flags && contents.flags != 0) std::abort();
  // What it read, written again, reads back the same.
  const std::string again = format_settings_file(s, contents.flags, contents.servers);
  Settings t{};
  SettingsFileContents second;
  parse_settings_file(again.data(), again.size(), &t, &second);
  if (std::strcmp(s.signature, t.signature) != 0 &&
      std::strpbrk(s.signature, "\r\n") == nullptr) {
    std::abort();
  }
  if (std::memcmp(contents.servers, second.servers, sizeof contents.servers) != 0) std::abort();
  return 0;
}
