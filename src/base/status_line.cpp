/*
 * Keeps a fixed block of text rows in one shared object, created on first use, that scrolls up
 * once it is full. Posting, reading, resetting and setting the watcher all take the same
 * non-recursive lock, and a post holds it until the watcher returns.
 */
#include "base/status_line.h"

#include <cstring>
#include <mutex>

namespace {

// Everything here is guarded by lock; the watcher is called under it.
struct StatusLine {
  char text[kStatusSize + 1];
  int count = 0;
  StatusWatcher watcher;
  std::mutex lock;

  StatusLine() {
    std::memset(text, ' ', kStatusSize);
    text[kStatusSize] = '\0';
  }
};

StatusLine& status_line() {
  static StatusLine line;
  return line;
}

}  // namespace

void post_status(const char* text) {
  StatusLine& s = status_line();
  std::lock_guard<std::mutex> guard(s.lock);
  std::size_t length = 0;
  while (length < static_cast<std::size_t>(kStatusColumns) && text[length] != '\0') ++length;
  int line;
  // count goes on rising past the last row, so it names the next free row only until the block is
  // full: posts 1 to 10 fill rows 0 to 9, the 11th scrolls and takes row 9.
  if (s.count > kStatusLines - 1) {
    std::memmove(s.text, s.text + kStatusColumns, kStatusSize - kStatusColumns);
    line = kStatusLines - 1;
  } else {
    line = s.count;
  }
  char* start = s.text + line * kStatusColumns;
  std::memcpy(start, text, length);
  // After a scroll this row still holds the previous last line, so its tail must be blanked; the
  // terminator stays untouched.
  std::memset(start + length, ' ', static_cast<std::size_t>(s.text + kStatusSize - (start + length)));
  ++s.count;
  s.watcher(s.text);
}

int post_out_of_memory() {
  post_status("Memoria insuficiente...");
  return -1;
}

void set_status_watcher(StatusWatcher watcher) {
  StatusLine& s = status_line();
  std::lock_guard<std::mutex> guard(s.lock);
  s.watcher = watcher;
}

StatusSnapshot status_snapshot() {
  StatusLine& s = status_line();
  std::lock_guard<std::mutex> guard(s.lock);
  StatusSnapshot snapshot;
  std::memcpy(snapshot.text, s.text, sizeof snapshot.text);
  snapshot.count = s.count;
  return snapshot;
}

void reset_status_line() {
  StatusLine& s = status_line();
  std::lock_guard<std::mutex> guard(s.lock);
  s.watcher = {};
  std::memset(s.text, ' ', kStatusSize);
  s.count = 0;
}
