/*
 * Asks the system's iconv how one CP1252 byte reads in UTF-8, and which byte stands for a code
 * point.
 */
#include <iconv.h>

#include <cstring>

#include "platform/text_conversion_testing.h"

namespace platform {
namespace {

// Converts in whole or not at all; false when iconv refuses any of it.
bool convert(const char* to, const char* from, const char* in, std::size_t in_length, std::string* out) {
  iconv_t cd = iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  // Room enough for one character: the euro sign takes three bytes in UTF-8.
  char buffer[16];
  char* in_at = const_cast<char*>(in);
  char* out_at = buffer;
  std::size_t out_left = sizeof buffer;
  const bool ok = iconv(cd, &in_at, &in_length, &out_at, &out_left) != static_cast<std::size_t>(-1) &&
                  in_length == 0;
  iconv_close(cd);
  if (ok) out->assign(buffer, sizeof buffer - out_left);
  return ok;
}

}  // namespace

std::string system_cp1252_to_utf8(unsigned char byte) {
  const char in = static_cast<char>(byte);
  std::string out;
  return convert("UTF-8", "CP1252", &in, 1, &out) ? out : std::string();
}

int system_cp1252_byte(char32_t code_point) {
  // Laid out little-endian whatever the host's order: U+20AC goes in as AC 20 00 00.
  const char in[4] = {static_cast<char>(code_point & 0xFF), static_cast<char>((code_point >> 8) & 0xFF),
                      static_cast<char>((code_point >> 16) & 0xFF), static_cast<char>((code_point >> 24) & 0xFF)};
  std::string out;
  if (!convert("CP1252", "UTF-32LE", in, sizeof in, &out) || out.size() != 1) return -1;
  // Where char is signed, byte 0xFF would come back as -1, the failure value, without the cast.
  return static_cast<unsigned char>(out[0]);
}

}  // namespace platform
