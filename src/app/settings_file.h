// The bytes of the settings file "vorlix.vlx": the signature, the flags
// word, the gateways of the ten server positions and the proxy, one per
// line. Reading takes LF, CR LF or CR line ends; writing makes CR LF, the
// form the program has always written on Windows, in both builds.
#pragma once
#include <cstddef>
#include <string>

#include "base/settings.h"

// Bits of the flags word.
constexpr int kFlagSignatureOn = 1;
constexpr int kFlagNumbering = 2;
constexpr int kFlagServersShown = 4;
constexpr int kFlagAgendaShown = 8;
constexpr int kFlagTrayShown = 16;
constexpr int kFlagHelpShown = 32;
constexpr int kFlagReversed = 64;
constexpr int kFlagProxyOn = 128;
constexpr int kFlagReserved = 256;
constexpr int kFlagStatusBarShown = 512;

constexpr int kServerPositions = 10;
// Signature and proxy lines keep at most this many characters.
constexpr int kSettingsLineLimit = 999;

struct SettingsFileContents {
  bool has_flags = false;  // the file has a flags word that could be read
  int flags = 0;
  int servers[kServerPositions] = {};  // the gateway at each position, 0-9, each once
  bool whole = true;  // nothing was cut, dropped, repaired or left unread
};

// Reads a settings file's bytes: the signature, the record's flags (from
// the flags word) and the proxy lines go into *settings; the whole flags word
// and the servers into *contents. A file that ends early leaves the fields
// after its end as they are. A flags line that is no number sets no switch;
// the lines after it are read all the same. The proxy host loses the blanks
// around it.
void parse_settings_file(const char* bytes, std::size_t size, Settings* settings,
                         SettingsFileContents* contents);

// The server order from the gateways read for the first `count` positions:
// each gateway once, the valid ones first in the order read (a repeat or an
// index outside 0-9 is passed over), then the ones missing in table order.
void repair_server_order(const int* read, int count, int servers[kServerPositions]);

// The flags word of the record and the toggles that are on (shown: the
// kFlag...Shown bits of those toggles).
int settings_flags(const Settings& settings, int shown);

// The file's bytes. A line break inside the signature or a proxy line is
// written as a space, so that every field stays on its own line.
std::string format_settings_file(const Settings& settings, int flags,
                                 const int servers[kServerPositions]);
