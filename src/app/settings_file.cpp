#include "app/settings_file.h"

#include <cstdio>
#include <cstring>

namespace {

// Lines of the file, each without its line end: LF, CR LF or a CR alone.
class Lines {
 public:
  Lines(const char* bytes, std::size_t size) : at_(bytes), end_(bytes + size) {}
  bool at_end() const { return at_ == end_; }
  // The next line; false at the end of the file.
  bool next(const char** start, std::size_t* length) {
    if (at_end()) return false;
    const char* line_end = at_;
    while (line_end != end_ && *line_end != '\n' && *line_end != '\r') ++line_end;
    *start = at_;
    *length = static_cast<std::size_t>(line_end - at_);
    at_ = line_end;
    if (at_ != end_ && *at_++ == '\r' && at_ != end_ && *at_ == '\n') ++at_;
    return true;
  }

 private:
  const char* at_;
  const char* end_;
};

// A text line into a 1000-byte field: its first 999 characters, zero
// bytes dropped. False when anything was left out.
template <std::size_t N>
bool take_line(char (&field)[N], const char* start, std::size_t length) {
  static_assert(N > kSettingsLineLimit);
  std::size_t kept = 0;
  bool whole = true;
  for (std::size_t i = 0; i < length; ++i) {
    if (start[i] == '\0' || kept == static_cast<std::size_t>(kSettingsLineLimit)) {
      whole = false;
      continue;
    }
    field[kept++] = start[i];
  }
  field[kept] = '\0';
  return whole;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// A number line: leading blanks, digits; the rest of the line is ignored.
// -1 when the line holds no number.
int number_of(const char* start, std::size_t length) {
  std::size_t i = 0;
  while (i < length && (start[i] == ' ' || start[i] == '\t')) ++i;
  if (i == length || start[i] < '0' || start[i] > '9') return -1;
  long long value = 0;
  for (; i < length && start[i] >= '0' && start[i] <= '9'; ++i) {
    value = value * 10 + (start[i] - '0');
    if (value > 0x7FFFFFFF) return -1;
  }
  return static_cast<int>(value);
}

void append_line(std::string& out, const char* text) {
  for (const char* p = text; *p != '\0'; ++p) out.push_back(*p == '\r' || *p == '\n' ? ' ' : *p);
  out.append("\r\n");
}

}  // namespace

void repair_server_order(const int* read, int count, int servers[kServerPositions]) {
  bool taken[kServerPositions] = {};
  int filled = 0;
  for (int i = 0; i < count && i < kServerPositions; ++i) {
    const int gateway = read[i];
    if (gateway < 0 || gateway >= kServerPositions || taken[gateway]) continue;
    taken[gateway] = true;
    servers[filled++] = gateway;
  }
  for (int gateway = 0; gateway < kServerPositions; ++gateway) {
    if (!taken[gateway]) servers[filled++] = gateway;
  }
}

void parse_settings_file(const char* bytes, std::size_t size, Settings* settings,
                         SettingsFileContents* contents) {
  for (int i = 0; i < kServerPositions; ++i) contents->servers[i] = i;
  contents->has_flags = false;
  contents->flags = 0;
  contents->whole = true;
  Lines lines(bytes, size);
  const char* line;
  std::size_t length;
  if (!lines.next(&line, &length)) return;
  if (!take_line(settings->signature, line, length)) contents->whole = false;
  if (!lines.next(&line, &length)) return;
  const int flags = number_of(line, length);
  // A flags word that cannot be read takes none of the switches; the lines
  // after it are still read.
  if (flags >= 0) {
    contents->has_flags = true;
    contents->flags = flags;
    settings->signature_on = (flags & kFlagSignatureOn) != 0;
    settings->numbering = (flags & kFlagNumbering) != 0;
    settings->reversed = (flags & kFlagReversed) != 0;
    settings->proxy_on = (flags & kFlagProxyOn) != 0;
    settings->reserved = (flags & kFlagReserved) != 0;
  } else {
    contents->whole = false;
  }
  int read[kServerPositions];
  int count = 0;
  bool ended = false;
  for (; count < kServerPositions; ++count) {
    if (!lines.next(&line, &length)) {
      ended = true;
      break;
    }
    read[count] = number_of(line, length);
  }
  repair_server_order(read, count, contents->servers);
  for (int i = 0; i < count; ++i) {
    if (read[i] != contents->servers[i]) contents->whole = false;
  }
  if (ended || !lines.next(&line, &length)) return;
  // Blanks around a host name would only keep the proxy from connecting.
  while (length > 0 && is_blank(*line)) ++line, --length;
  while (length > 0 && is_blank(line[length - 1])) --length;
  if (!take_line(settings->proxy_host, line, length)) contents->whole = false;
  if (!lines.next(&line, &length)) return;
  if (!take_line(settings->proxy_port, line, length)) contents->whole = false;
}

int settings_flags(const Settings& settings, int shown) {
  return (settings.signature_on ? kFlagSignatureOn : 0) | (settings.numbering ? kFlagNumbering : 0) |
         (settings.reversed ? kFlagReversed : 0) | (settings.proxy_on ? kFlagProxyOn : 0) |
         (settings.reserved ? kFlagReserved : 0) | shown;
}

std::string format_settings_file(const Settings& settings, int flags,
                                 const int servers[kServerPositions]) {
  std::string out;
  append_line(out, settings.signature);
  char number[16];
  std::snprintf(number, sizeof number, "%d", flags);
  append_line(out, number);
  for (int i = 0; i < kServerPositions; ++i) {
    std::snprintf(number, sizeof number, "%d", servers[i]);
    append_line(out, number);
  }
  append_line(out, settings.proxy_host);
  append_line(out, settings.proxy_port);
  return out;
}
