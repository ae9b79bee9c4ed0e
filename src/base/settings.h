// The settings record: one per process, owned by the GUI thread. Send jobs
// and the update record take copies of what they need.
#pragma once

struct Settings {
  char signature[1000];   // added to every message when signature_on
  int signature_on;       // 0 or 1
  int numbering;          // 0 or 1: number the parts of a long message
  int reversed;           // 0 or 1: send the parts last first
  int proxy_on;           // 0 or 1: connect through the proxy
  int reserved;           // kept from the settings file and written back
  char proxy_host[1000];  // proxy host name or dotted address
  char proxy_port[1000];  // port as typed; read as a number when used
  int help_shown;         // online helps shown; set only by the help toggle
};

// The default proxy host shown until the user types another.
extern const char* const kDefaultProxyHost;

Settings& settings();
// Back to the values the program starts with (tests start from these).
void reset_settings();
