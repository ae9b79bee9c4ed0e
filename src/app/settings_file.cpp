#include "app/settings_file.h"

#include <cstdio>
#include <cstring>

namespace {

// Lines of the file, each without its line end.
class Lines {
 public:
  Lines(const char* bytes, std::size_t size) : at_(bytes), end_(bytes + size) {}
  bool at_end() const { return at_ == end_; }
  // The next line; false at the end of the file.
  bool next(const char** start, std::size_t* length) {
    if (at_end()) return false;
    const char* line_end = static_cast<const char*>(std::memchr(at_, '\n', static_cast<std::size_t>(end_ - at_)));
    if (line_end == nullptr) line_end = end_;
    *start = at_;
    *length = static_cast<std::size_t>(line_end - at_);
    if (*length > 0 && (*start)[*length - 1] == '\r') --*length;
    at_ = line_end == end_ ? end_ : line_end + 1;
    return true;
  }

 private:
  const char* at_;
  const char* end_;
};

// A text line into a 1000-byte field: its first 999 characters.
template <std::size_t N>
void take_line(char (&field)[N], const char* start, std::size_t length) {
  static_assert(N > kSettingsLineLimit);
  if (length > static_cast<std::size_t>(kSettingsLineLimit)) length = kSettingsLineLimit;
  std::memcpy(field, start, length);
  field[length] = '\0';
}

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

void parse_settings_file(const char* bytes, std::size_t size, Settings* settings,
                         SettingsFileContents* contents) {
  for (int i = 0; i < kServerPositions; ++i) contents->servers[i] = i;
  contents->has_flags = false;
  contents->flags = 0;
  Lines lines(bytes, size);
  const char* line;
  std::size_t length;
  if (!lines.next(&line, &length)) return;
  take_line(settings->signature, line, length);
  if (!lines.next(&line, &length)) return;
  const int flags = number_of(line, length);
  if (flags < 0) return;  // no flags word: as a file that ends here
  contents->has_flags = true;
  contents->flags = flags;
  settings->signature_on = (flags & kFlagSignatureOn) != 0;
  settings->numbering = (flags & kFlagNumbering) != 0;
  settings->reversed = (flags & kFlagReversed) != 0;
  settings->proxy_on = (flags & kFlagProxyOn) != 0;
  settings->reserved = (flags & kFlagReserved) != 0;
  for (int i = 0; i < kServerPositions; ++i) {
    if (!lines.next(&line, &length)) return;
    const int gateway = number_of(line, length);
    contents->servers[i] = gateway >= 0 && gateway < kServerPositions ? gateway : i;
  }
  if (!lines.next(&line, &length)) return;
  take_line(settings->proxy_host, line, length);
  if (!lines.next(&line, &length)) return;
  take_line(settings->proxy_port, line, length);
}

int settings_flags(const Settings& settings, bool servers_shown, bool agenda_shown,
                   bool tray_shown, bool help_shown, bool status_bar_shown) {
  return (settings.signature_on ? kFlagSignatureOn : 0) | (settings.numbering ? kFlagNumbering : 0) |
         (servers_shown ? kFlagServersShown : 0) | (agenda_shown ? kFlagAgendaShown : 0) |
         (tray_shown ? kFlagTrayShown : 0) | (help_shown ? kFlagHelpShown : 0) |
         (settings.reversed ? kFlagReversed : 0) | (settings.proxy_on ? kFlagProxyOn : 0) |
         (settings.reserved ? kFlagReserved : 0) | (status_bar_shown ? kFlagStatusBarShown : 0);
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
