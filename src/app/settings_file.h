// The bytes of the settings file "vorlix.vlx": the signature, the flags
// word, the gateways of the ten server positions and the proxy, one per
// line. Reading takes LF or CR LF line ends; writing makes CR LF, the form
// the program has always written on Windows, in both builds.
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
  bool has_flags = false;  // the file reached its flags line
  int flags = 0;
  int servers[kServerPositions] = {};  // the gateway at each position, 0-9
};

// Reads a settings file's bytes: the signature, the record's flags (from
// the flags word) and the proxy lines go into *settings; the whole flags word
// and the servers into *contents. A file that ends early leaves the fields
// after its end as they are; server positions past the end, and indices
// outside 0-9, take the gateway of the same index.
void parse_settings_file(const char* bytes, std::size_t size, Settings* settings,
                         SettingsFileContents* contents);

// The flags word of the record and the five panel toggles.
int settings_flags(const Settings& settings, bool servers_shown, bool agenda_shown,
                   bool tray_shown, bool help_shown, bool status_bar_shown);

// The file's bytes. A line break inside the signature or a proxy line is
// written as a space, so that every field stays on its own line.
std::string format_settings_file(const Settings& settings, int flags,
                                 const int servers[kServerPositions]);
