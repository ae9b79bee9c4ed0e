#include "core/parts.h"

#include <cstdio>
#include <cstring>

namespace {

int divide_rounding_up(int length, int divisor) {
  return length / divisor + (length % divisor != 0 ? 1 : 0);
}

}  // namespace

int count_parts_for(int length, int max_chars, bool numbering) {
  if (length <= 0 || max_chars <= 0) return 1;
  int parts = divide_rounding_up(length, max_chars);
  // Once only, even when the prefixes push the text over one more boundary.
  if (numbering) parts = divide_rounding_up(length + kCountedPrefixLength * parts, max_chars);
  return parts < 1 ? 1 : parts;
}

std::string cut_part(const char* remaining, int max_chars, int part, int parts, bool numbering,
                     bool reversed, int* prefix_length) {
  std::string result;
  result.reserve(static_cast<std::size_t>(max_chars));
  int prefix = 0;
  if (numbering) {
    // Two ints always fit. A prefix is cut to leave at least one character
    // of text, or a part too short for it would send no text, forever.
    char label[32];
    const int shown = reversed ? parts - part + 1 : part;
    prefix = std::snprintf(label, sizeof label, "(%d/%d)", shown, parts);
    if (prefix > max_chars - 1) prefix = max_chars > 1 ? max_chars - 1 : 0;
    result.append(label, static_cast<std::size_t>(prefix));
  }
  const int length = static_cast<int>(std::strlen(remaining));
  const int room = max_chars - prefix;
  if (!reversed) {
    result.append(remaining, static_cast<std::size_t>(length < room ? length : room));
  } else if (length <= room) {
    result.append(remaining, static_cast<std::size_t>(length));
  } else {
    result.append(remaining + (length - room), static_cast<std::size_t>(room));
  }
  result.resize(static_cast<std::size_t>(max_chars), ' ');
  *prefix_length = prefix;
  return result;
}

bool advance_part(char* text, int* cursor, int remaining_length, int max_chars,
                  int prefix_length, bool reversed) {
  if (remaining_length + prefix_length <= max_chars) return true;
  const int sent = max_chars - prefix_length;
  if (!reversed) {
    *cursor += sent;
  } else {
    text[*cursor + remaining_length - sent] = '\0';
  }
  return false;
}
