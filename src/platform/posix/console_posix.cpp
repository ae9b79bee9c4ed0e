#include "platform/console.h"

#include <langinfo.h>
#include <locale.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/text_encoding.h"

namespace platform {
namespace {

bool g_utf8 = false;  // set by console_prepare, before any writer thread

// "UTF-8", "utf8", "UTF8" ...: the spellings of one character set.
bool names_utf8(const char* codeset, std::size_t length) {
  static const char kName[] = "utf8";
  std::size_t matched = 0;
  for (std::size_t i = 0; i < length; ++i) {
    const char c = codeset[i];
    if (c == '-') continue;
    const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    if (matched == sizeof kName - 1 || lower != kName[matched]) return false;
    ++matched;
  }
  return matched == sizeof kName - 1;
}

// The locale name the environment gives the character type, as setlocale
// would pick it.
const char* ctype_locale_name() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(variable);
    if (value != nullptr && *value != '\0') return value;
  }
  return nullptr;
}

void write_bytes(const char* data, std::size_t length) { std::fwrite(data, 1, length, stdout); }

}  // namespace

bool locale_speaks_utf8() {
  // A locale of its own, so the process's C locale (and with it every
  // character test in the program) stays "C".
  if (locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0))) {
    const char* codeset = nl_langinfo_l(CODESET, locale);
    const bool utf8 = codeset != nullptr && names_utf8(codeset, std::strlen(codeset));
    freelocale(locale);
    return utf8;
  }
  // Named but not installed (es_ES.UTF-8 on a bare system): the terminal
  // still speaks what the name says.
  const char* name = ctype_locale_name();
  const char* dot = name != nullptr ? std::strchr(name, '.') : nullptr;
  if (dot == nullptr) return false;
  const char* codeset = dot + 1;
  return names_utf8(codeset, std::strcspn(codeset, "@"));
}

void console_prepare() { g_utf8 = locale_speaks_utf8(); }

void console_finish() {}

void console_write(const char* data, std::size_t length) {
  if (!g_utf8) {
    write_bytes(data, length);
  } else {
    char buffer[512];
    std::size_t used = 0;
    for (std::size_t i = 0; i < length; ++i) {
      if (used + 3 > sizeof buffer) {
        write_bytes(buffer, used);
        used = 0;
      }
      used += static_cast<std::size_t>(cp1252_to_utf8(static_cast<unsigned char>(data[i]), buffer + used));
    }
    write_bytes(buffer, used);
  }
  std::fflush(stdout);
}

}  // namespace platform
