#include "base/settings.h"

#include <cstring>

// Shown in the configuration dialog until the user types the real proxy.
const char* const kDefaultProxyHost = "192.168.0.1";

namespace {

Settings make_defaults() {
  Settings s{};
  s.signature_on = 0;
  s.numbering = 1;
  s.reversed = 1;
  s.proxy_on = 0;
  s.reserved = 1;
  std::strcpy(s.proxy_host, kDefaultProxyHost);
  std::strcpy(s.proxy_port, "8080");
  s.help_shown = 0;
  return s;
}

Settings g_settings = make_defaults();

}  // namespace

Settings& settings() { return g_settings; }

void reset_settings() { g_settings = make_defaults(); }
