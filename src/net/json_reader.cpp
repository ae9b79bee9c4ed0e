// A recursive-descent scanner over a view. Every step checks the end of the
// view before it reads, and nesting beyond kJsonMaxDepth is refused, so no
// reply can make it read out of bounds or overflow the stack.
#include "net/json_reader.h"

#include <cstring>

#include "base/text_encoding.h"

namespace {

// Failure mark of the scanners below, which otherwise return the offset just past what they read.
// No offset into a view reaches this value, so callers test for it before using a result as a
// position.
constexpr std::size_t kBad = static_cast<std::size_t>(-1);

bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// May return t.size(), so callers check the end again before they read t[at].
std::size_t skip_spaces(std::string_view t, std::size_t at) {
  while (at < t.size() && is_space(t[at])) ++at;
  return at;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Four hex digits at t[at], or -1.
long hex4(std::string_view t, std::size_t at) {
  if (at + 4 > t.size()) return -1;
  long v = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const int h = hex_value(t[at + i]);
    if (h < 0) return -1;
    // Four digits give at most 0xFFFF, which a long holds, so -1 stays free to mean failure.
    v = v * 16 + h;
  }
  return v;
}

// The end of the string starting at its quote, or kBad.
std::size_t skip_string(std::string_view t, std::size_t at) {
  ++at;  // the opening quote
  while (at < t.size()) {
    // Without the cast, bytes from 0x80 up would be negative where char is signed, and the control
    // character test below would refuse UTF-8 text.
    const unsigned char c = static_cast<unsigned char>(t[at]);
    if (c == '"') return at + 1;
    if (c < 0x20) return kBad;
    if (c == '\\') {
      if (at + 1 >= t.size()) return kBad;
      const char e = t[at + 1];
      if (e == 'u') {
        if (hex4(t, at + 2) < 0) return kBad;
        at += 6;
      } else if (std::strchr("\"\\/bfnrt", e) != nullptr && e != '\0') {
        // Passing both characters at once keeps an escaped quote from ending the string. The NUL
        // test above is needed because strchr also matches the list's own terminator.
        at += 2;
      } else {
        return kBad;
      }
    } else {
      ++at;
    }
  }
  return kBad;
}

// Follows the JSON grammar: an optional minus, an integer part, then an optional fraction and
// exponent that each need at least one digit. "1." and "1e+" give kBad.
std::size_t skip_number(std::string_view t, std::size_t at) {
  if (at < t.size() && t[at] == '-') ++at;
  if (at >= t.size() || !is_digit(t[at])) return kBad;
  // A leading zero stands alone: for "01" the scan ends after the 0, and the caller refuses the 1
  // because it expects a comma, a closing bracket or the end.
  if (t[at] == '0') {
    ++at;
  } else {
    while (at < t.size() && is_digit(t[at])) ++at;
  }
  if (at < t.size() && t[at] == '.') {
    ++at;
    if (at >= t.size() || !is_digit(t[at])) return kBad;
    while (at < t.size() && is_digit(t[at])) ++at;
  }
  if (at < t.size() && (t[at] == 'e' || t[at] == 'E')) {
    ++at;
    if (at < t.size() && (t[at] == '+' || t[at] == '-')) ++at;
    if (at >= t.size() || !is_digit(t[at])) return kBad;
    while (at < t.size() && is_digit(t[at])) ++at;
  }
  return at;
}

std::size_t skip_value(std::string_view t, std::size_t at, int depth);

// Members or elements of the container opening at t[at]; calls visit(key or
// empty, index, value start, value end) for each, which returns false to
// stop. Returns the container's end, or kBad.
template <typename Visit>
std::size_t walk_container(std::string_view t, std::size_t at, int depth, Visit visit) {
  // The outermost container has depth 0, so 64 nested ones pass and the 65th is refused. This
  // bounds the recursion between this function and skip_value.
  if (depth >= kJsonMaxDepth) return kBad;
  const bool object = t[at] == '{';
  const char close = object ? '}' : ']';
  at = skip_spaces(t, at + 1);
  // Only an empty container may close here. After a comma the loop demands another member or
  // element, so "[1,]" fails.
  if (at < t.size() && t[at] == close) return at + 1;
  bool go_on = true;
  for (int index = 0;; ++index) {
    std::string_view key;
    if (object) {
      if (at >= t.size() || t[at] != '"') return kBad;
      const std::size_t key_end = skip_string(t, at);
      if (key_end == kBad) return kBad;
      key = t.substr(at, key_end - at);
      at = skip_spaces(t, key_end);
      if (at >= t.size() || t[at] != ':') return kBad;
      at = skip_spaces(t, at + 1);
    }
    const std::size_t start = at;
    const std::size_t end = skip_value(t, at, depth + 1);
    if (end == kBad) return kBad;
    // Once visit returns false it is not called again, but the scan runs on to the closing
    // bracket, so the rest is still checked and the returned end is right.
    if (go_on) go_on = visit(key, index, start, end);
    at = skip_spaces(t, end);
    if (at >= t.size()) return kBad;
    if (t[at] == close) return at + 1;
    if (t[at] != ',') return kBad;
    at = skip_spaces(t, at + 1);
  }
}

// Checks syntax and finds the end in one pass. The visitor given to walk_container ignores the
// members, as only the end matters here.
std::size_t skip_value(std::string_view t, std::size_t at, int depth) {
  if (at >= t.size()) return kBad;
  const char c = t[at];
  if (c == '"') return skip_string(t, at);
  if (c == '{' || c == '[') {
    return walk_container(t, at, depth, [](std::string_view, int, std::size_t, std::size_t) { return false; });
  }
  for (const char* word : {"true", "false", "null"}) {
    const std::size_t n = std::strlen(word);
    // compare clamps n to what is left of the view, so a cut "tru" simply does not match.
    if (t.compare(at, n, word) == 0) return at + n;
  }
  return skip_number(t, at);
}

// The first character is enough because the value has already passed skip_value; whatever is left
// can only be a number.
JsonKind kind_at(char c) {
  if (c == '"') return JsonKind::string;
  if (c == '{') return JsonKind::object;
  if (c == '[') return JsonKind::array;
  if (c == 't' || c == 'f' || c == 'n') return JsonKind::literal;
  return JsonKind::number;
}

// Calls put(bytes, n) for each piece of a valid string's decoded UTF-8.
template <typename Put>
void decode_string(std::string_view raw, Put put) {
  char bytes[4];
  // Starts after the opening quote and stops before the closing one. The escapes are not checked
  // again, so raw must have passed skip_string.
  for (std::size_t at = 1; at + 1 < raw.size();) {
    if (raw[at] != '\\') {
      put(&raw[at], 1);
      ++at;
      continue;
    }
    const char e = raw[at + 1];
    if (e != 'u') {
      const char* from = "\"\\/bfnrt";
      const char* to = "\"\\/\b\f\n\r\t";
      // The two lists run in parallel: the position of e in the first picks its byte in the
      // second.
      const char c = to[std::strchr(from, e) - from];
      put(&c, 1);
      at += 2;
      continue;
    }
    unsigned long cp = static_cast<unsigned long>(hex4(raw, at + 2));
    at += 6;
    if (cp >= 0xD800 && cp < 0xDC00 && at + 6 <= raw.size() && raw[at] == '\\' && raw[at + 1] == 'u') {
      const long low = hex4(raw, at + 2);
      // When the second escape is no low half, at stays on it and the next round decodes it by
      // itself.
      if (low >= 0xDC00 && low < 0xE000) {
        // D83D and DE00 give 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<unsigned long>(low) - 0xDC00);
        at += 6;
      }
    }
    if (cp >= 0xD800 && cp < 0xE000) cp = 0xFFFD;  // a lone half of a pair
    put(bytes, encode_utf8(static_cast<char32_t>(cp), bytes));
  }
}

// Whether a key (raw, quotes included) decodes to name; capitals folded
// when `fold`.
bool key_is(std::string_view raw, std::string_view name, bool fold) {
  std::size_t at = 0;
  bool same = true;
  decode_string(raw, [&](const char* p, int n) {
    for (int i = 0; i < n && same; ++i) {
      char a = p[i];
      char b = at < name.size() ? name[at] : '\0';
      if (fold) {
        if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
        if (b >= 'A' && b <= 'Z') b = static_cast<char>(b - 'A' + 'a');
      }
      // A key longer than name fails here, since at has reached name.size().
      same = at < name.size() && a == b;
      ++at;
    }
  });
  // The length test refuses a key that is only the start of name, such as "id" against "idx".
  return same && at == name.size();
}

// A segment as an array index, or -1.
int index_of(std::string_view segment) {
  // At most six digits keeps n at 999999 or less, so it cannot overflow.
  if (segment.empty() || segment.size() > 6) return -1;
  int n = 0;
  for (char c : segment) {
    if (!is_digit(c)) return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

// The value at the path from the value at [start, end); kBad for none.
bool descend(std::string_view t, std::string_view path, std::size_t* start, std::size_t* end) {
  // Each round narrows the range to one member or element. The text must have passed document()
  // first, because the result of walk_container is not looked at.
  while (!path.empty()) {
    const std::size_t dot = path.find('.');
    const std::string_view segment = path.substr(0, dot);
    path = dot == std::string_view::npos ? std::string_view() : path.substr(dot + 1);
    const char c = t[*start];
    if (c != '{' && c != '[') return false;
    // Stays -1 for a segment that is no number, which equals no element's index, so such a segment
    // finds nothing in an array.
    const int wanted = index_of(segment);
    bool found = false;
    walk_container(t, *start, 0, [&](std::string_view key, int index, std::size_t s, std::size_t e) {
      const bool hit = c == '{' ? key_is(key, segment, false) : index == wanted;
      if (hit) {
        *start = s;
        *end = e;
        found = true;
      }
      // Stopping at the first hit makes the first of two equal names win.
      return !hit;
    });
    if (!found) return false;
  }
  return true;
}

// The whole document's value; false when the text is not one JSON value.
bool document(std::string_view t, std::size_t* start, std::size_t* end) {
  *start = skip_spaces(t, 0);
  *end = skip_value(t, *start, 0);
  return *end != kBad && skip_spaces(t, *end) == t.size();
}

bool name_listed(std::string_view key, std::string_view names) {
  while (!names.empty()) {
    const std::size_t blank = names.find(' ');
    const std::string_view name = names.substr(0, blank);
    names = blank == std::string_view::npos ? std::string_view() : names.substr(blank + 1);
    // Two blanks in a row give an empty name, which is skipped so that it cannot match an empty
    // key.
    if (!name.empty() && key_is(key, name, true)) return true;
  }
  return false;
}

// The first listed string member in the value at [start, end), searched in
// its own members first, then depth first in order.
bool words_in(std::string_view t, std::size_t start, std::string_view names, int depth, std::string_view* name,
              JsonValue* value) {
  const char c = t[start];
  if ((c != '{' && c != '[') || depth >= kJsonMaxDepth) return false;
  bool found = false;
  if (c == '{') {
    walk_container(t, start, 0, [&](std::string_view key, int, std::size_t s, std::size_t e) {
      if (t[s] == '"' && name_listed(key, names)) {
        *name = key.substr(1, key.size() - 2);
        *value = JsonValue{JsonKind::string, t.substr(s, e - s)};
        found = true;
      }
      return !found;
    });
  }
  if (found) return true;
  walk_container(t, start, 0, [&](std::string_view, int, std::size_t s, std::size_t) {
    // Each child repeats both passes one level deeper, so a match deep in an early child comes
    // before one in a later child.
    found = words_in(t, s, names, depth + 1, name, value);
    return !found;
  });
  return found;
}

}  // namespace

bool json_valid(std::string_view text) {
  std::size_t start = 0, end = 0;
  return document(text, &start, &end);
}

JsonFind json_find(std::string_view text, std::string_view path, JsonValue* value) {
  std::size_t start = 0, end = 0;
  if (!document(text, &start, &end)) return JsonFind::not_json;
  // With an empty path, descend leaves the document's own range as it is.
  if (!descend(text, path, &start, &end)) return JsonFind::missing;
  *value = JsonValue{kind_at(text[start]), text.substr(start, end - start)};
  return JsonFind::found;
}

int json_string_utf8(std::string_view raw, char* out, std::size_t size) {
  // Besides refusing other kinds, this gives decode_string the valid escapes it relies on.
  if (raw.size() < 2 || raw.front() != '"' || skip_string(raw, 0) != raw.size()) return -1;
  std::size_t length = 0;
  decode_string(raw, [&](const char* p, int n) {
    for (int i = 0; i < n; ++i, ++length) {
      // Bytes that do not fit are still counted: "hello" with size 4 writes "hel" and a NUL, and
      // returns 5.
      if (length + 1 < size) out[length] = p[i];
    }
  });
  if (size > 0) out[length < size ? length : size - 1] = '\0';
  return static_cast<int>(length);
}

bool json_find_words(std::string_view text, std::string_view path, std::string_view names,
                     std::string_view* name, JsonValue* value) {
  std::size_t start = 0, end = 0;
  if (!document(text, &start, &end)) return false;
  std::size_t at = start, at_end = end;
  // The path's own object first: the member beside the field that failed.
  for (std::string_view p = path; !p.empty();) {
    const std::size_t dot = p.rfind('.');
    // Drops the last segment each round: "messages.0.status" tries "messages.0", then "messages",
    // then the document itself.
    p = dot == std::string_view::npos ? std::string_view() : p.substr(0, dot);
    at = start;
    at_end = end;
    // Starting at kJsonMaxDepth - 1 limits the search to the object's own members, since words_in
    // refuses its children at the next depth.
    if (descend(text, p, &at, &at_end) && text[at] == '{' && words_in(text, at, names, kJsonMaxDepth - 1, name, value)) {
      return true;
    }
  }
  return words_in(text, start, names, 0, name, value);
}
