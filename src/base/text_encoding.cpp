/*
 * Converts between Windows-1252, UTF-8 and UTF-16 with one table for the bytes where Windows-1252
 * departs from Latin-1 and one strict UTF-8 decoder. That decoder serves twice in
 * text_file_to_cp1252: first to decide whether unmarked bytes are UTF-8 at all, then to convert
 * them. UTF-16 goes the other way round, into marked UTF-8, so that the same function can finish
 * the job.
 */
#include "base/text_encoding.h"

#include <cstring>
#include <utility>

namespace {

// 0x80-0x9F; the rest of the code page is Latin-1. 0: undefined.
constexpr char32_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,  // 0x80
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,       // 0x88
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,  // 0x90
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,  // 0x98
};

constexpr unsigned char kByteOrderMark[3] = {0xEF, 0xBB, 0xBF};

struct Utf8Step {
  char32_t code_point;
  std::size_t length;  // bytes taken: the whole sequence, or its malformed start
  bool valid;
};

// One sequence at p (n > 0 bytes left). Overlong forms, surrogates and values
// past U+10FFFF are malformed; a malformed sequence takes the bytes that could
// still have begun a valid one, so the next byte starts afresh.
Utf8Step next_utf8(const unsigned char* p, std::size_t n) {
  const unsigned char lead = p[0];
  if (lead < 0x80) return {lead, 1, true};
  std::size_t trail = 0;
  char32_t value = 0;
  unsigned char low = 0x80, high = 0xBF;  // the range of the first trail byte
  if (lead >= 0xC2 && lead <= 0xDF) {
    trail = 1;
    value = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    trail = 2;
    value = lead & 0x0F;
    // Narrowing the first trail byte is enough to reject the bad forms: after E0 a byte below A0
    // would be overlong, after ED one above 9F a surrogate, after F0 one below 90 overlong, and
    // after F4 one above 8F past U+10FFFF.
    if (lead == 0xE0) low = 0xA0;
    if (lead == 0xED) high = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    trail = 3;
    value = lead & 0x07;
    if (lead == 0xF0) low = 0x90;
    if (lead == 0xF4) high = 0x8F;
  } else {
    return {0, 1, false};
  }
  for (std::size_t i = 1; i <= trail; ++i) {
    // i counts the bytes accepted so far, lead included, and leaves out the offending one: E2 82
    // 41 gives length 2, and 41 is then read as a letter. A sequence cut off by the end of the
    // input takes all that is left.
    if (i >= n || p[i] < low || p[i] > high) return {0, i, false};
    // Each trail byte adds six bits: E2 82 AC goes 0x2, 0x82, 0x20AC.
    value = (value << 6) | (p[i] & 0x3F);
    low = 0x80;
    high = 0xBF;
  }
  return {value, trail + 1, true};
}

// Whether the first max_chars characters are valid UTF-8 holding at least one
// multi-byte sequence. Plain ASCII is the same either way.
bool looks_like_utf8(const unsigned char* p, std::size_t n, std::size_t max_chars) {
  bool multi_byte = false;
  // The limit counts characters, not bytes, to match what the caller can store; a malformed
  // sequence beyond it has no say in the decision.
  for (std::size_t at = 0, chars = 0; at < n && chars < max_chars; ++chars) {
    const Utf8Step step = next_utf8(p + at, n - at);
    if (!step.valid) return false;
    multi_byte = multi_byte || step.length > 1;
    at += step.length;
  }
  return multi_byte;
}

}  // namespace

long cp1252_code_point(unsigned char byte) {
  if (byte < 0x80 || byte >= 0xA0) return byte;
  const char32_t value = kCp1252High[byte - 0x80];
  return value == 0 ? -1 : static_cast<long>(value);
}

int cp1252_byte(char32_t code_point) {
  if (code_point < 0x80 || (code_point >= 0xA0 && code_point <= 0xFF)) return static_cast<int>(code_point);
  // Only 0x80-0x9F gets here. The table's zeros for undefined bytes cannot match below either, as
  // code point 0 has already returned.
  if (code_point < 0x100) return -1;
  for (int i = 0; i < 32; ++i) {
    if (kCp1252High[i] == code_point) return 0x80 + i;
  }
  return -1;
}

int encode_utf8(char32_t code_point, char* out) {
  if (code_point < 0x80) {
    out[0] = static_cast<char>(code_point);
    return 1;
  }
  if (code_point < 0x800) {
    out[0] = static_cast<char>(0xC0 | (code_point >> 6));
    out[1] = static_cast<char>(0x80 | (code_point & 0x3F));
    return 2;
  }
  if (code_point < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (code_point >> 12));
    out[1] = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (code_point & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (code_point >> 18));
  out[1] = static_cast<char>(0x80 | ((code_point >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((code_point >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (code_point & 0x3F));
  return 4;
}

// Three bytes of room suffice because every code point in the table lies below 0x10000.
int cp1252_to_utf8(unsigned char byte, char* out) {
  const long code_point = cp1252_code_point(byte);
  if (code_point < 0) {
    out[0] = kNoCp1252Form;
    return 1;
  }
  return encode_utf8(static_cast<char32_t>(code_point), out);
}

std::size_t text_file_to_cp1252(std::string_view bytes, char* out, std::size_t out_size) {
  if (out_size == 0) return 0;
  const std::size_t max_chars = out_size - 1;
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t n = bytes.size();
  const bool marked = n >= sizeof kByteOrderMark && std::memcmp(p, kByteOrderMark, sizeof kByteOrderMark) == 0;
  // A byte-order mark settles the matter without the check, so malformed sequences in a marked
  // text turn into kNoCp1252Form instead of making the whole text pass as Windows-1252.
  if (!marked && !looks_like_utf8(p, n, max_chars)) {
    const std::size_t length = n < max_chars ? n : max_chars;
    std::memcpy(out, p, length);
    out[length] = '\0';
    return length;
  }
  if (marked) {
    p += sizeof kByteOrderMark;
    n -= sizeof kByteOrderMark;
  }
  std::size_t length = 0;
  for (std::size_t at = 0; at < n && length < max_chars;) {
    const Utf8Step step = next_utf8(p + at, n - at);
    const int byte = step.valid ? cp1252_byte(step.code_point) : -1;
    out[length++] = byte < 0 ? kNoCp1252Form : static_cast<char>(byte);
    // Even a malformed step takes at least one byte, so the loop always advances.
    at += step.length;
  }
  out[length] = '\0';
  return length;
}

bool utf16_file_to_utf8(std::string_view bytes, std::string* out) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  if (n < 2 || !((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF))) return false;
  const bool big_endian = p[0] == 0xFE;
  const auto unit = [&](std::size_t at) -> char32_t {
    return big_endian ? (p[at] << 8) | p[at + 1] : (p[at + 1] << 8) | p[at];
  };
  constexpr char32_t kReplacement = 0xFFFD;
  std::string text(reinterpret_cast<const char*>(kByteOrderMark), sizeof kByteOrderMark);
  // A two-byte unit needs at most three bytes of UTF-8 and a surrogate pair four for its two
  // units; the last 3 are for the replacement of an odd final byte.
  text.reserve(sizeof kByteOrderMark + (n - 2) / 2 * 3 + 3);
  char encoded[4];
  std::size_t at = 2;
  for (; at + 1 < n; at += 2) {
    char32_t code_point = unit(at);
    // The second unit must be complete before it is read. Without a matching low surrogate only
    // the first unit is consumed, and the next one is decoded on its own.
    if (code_point >= 0xD800 && code_point <= 0xDBFF && at + 3 < n) {
      const char32_t low = unit(at + 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        // Each surrogate carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
        // 0x1F600.
        code_point = 0x10000 + ((code_point - 0xD800) << 10) + (low - 0xDC00);
        at += 2;
      }
    }
    // Catches both a high surrogate left unpaired above and a low one that came first.
    if (code_point >= 0xD800 && code_point <= 0xDFFF) code_point = kReplacement;
    text.append(encoded, static_cast<std::size_t>(encode_utf8(code_point, encoded)));
  }
  if (at < n) text.append(encoded, static_cast<std::size_t>(encode_utf8(kReplacement, encoded)));
  *out = std::move(text);
  return true;
}
