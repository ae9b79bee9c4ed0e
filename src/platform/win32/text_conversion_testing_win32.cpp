/*
 * Asks Windows itself to convert between code page 1252 and Unicode, one character at a time,
 * giving an empty string or -1 where there is no conversion.
 */
#include <windows.h>

#include "platform/text_conversion_testing.h"

namespace platform {

std::string system_cp1252_to_utf8(unsigned char byte) {
  const char in = static_cast<char>(byte);
  wchar_t wide[2];
  const int wide_length = MultiByteToWideChar(1252, MB_ERR_INVALID_CHARS, &in, 1, wide, 2);
  if (wide_length <= 0) return std::string();
  char utf8[8];
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide, wide_length, utf8, sizeof utf8, nullptr, nullptr);
  return length > 0 ? std::string(utf8, static_cast<std::size_t>(length)) : std::string();
}

int system_cp1252_byte(char32_t code_point) {
  wchar_t wide[2];
  int wide_length = 1;
  // UTF-16 needs a surrogate pair here: U+1F600 has offset 0xF600 and becomes D83D DE00.
  if (code_point >= 0x10000) {
    const char32_t offset = code_point - 0x10000;
    wide[0] = static_cast<wchar_t>(0xD800 + (offset >> 10));
    wide[1] = static_cast<wchar_t>(0xDC00 + (offset & 0x3FF));
    wide_length = 2;
  } else {
    wide[0] = static_cast<wchar_t>(code_point);
  }
  char out[4];
  BOOL used_default = FALSE;
  // Without WC_NO_BEST_FIT_CHARS a lookalike letter could be substituted and pass as a match.
  const int length =
      WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, wide, wide_length, out, sizeof out, nullptr, &used_default);
  if (length != 1 || used_default) return -1;
  // Through unsigned char, so bytes from 0x80 up don't turn negative and mix with -1.
  return static_cast<unsigned char>(out[0]);
}

}  // namespace platform
