/*
 * Keeps the latest messages as one block of fixed-width rows, padded with blanks and without line
 * ends, in a single instance shared by the whole process. Posts fill the rows from the top and
 * then scroll; each one hands the full block to the attached display while the lock is still held.
 * Snapshots copy text and count under that same lock.
 */
#include "core/status_line.h"

#include <cstring>
#include <mutex>

#include "platform/system_mutex.h"

namespace {

struct StatusLine {
  char text[kStatusSize + 1];
  int count = 0;
  const StatusDisplay* display = nullptr;
  platform::SystemMutex own_lock;

  StatusLine() {
    std::memset(text, ' ', kStatusSize);
    text[kStatusSize] = '\0';
  }
  // Attaching a display changes which lock guards the text, so it has to happen before other
  // threads post.
  platform::SystemMutex& lock() { return display != nullptr ? *display->lock : own_lock; }
};

StatusLine& status_line() {
  static StatusLine line;
  return line;
}

}  // namespace

void post_status(const char* text) {
  StatusLine& s = status_line();
  std::lock_guard<platform::SystemMutex> guard(s.lock());
  std::size_t length = 0;
  while (length < static_cast<std::size_t>(kStatusColumns) && text[length] != '\0') ++length;
  int line;
  if (s.count > kStatusLines - 1) {
    std::memmove(s.text, s.text + kStatusColumns, kStatusSize - kStatusColumns);
    line = kStatusLines - 1;
  } else {
    line = s.count;
  }
  char* start = s.text + line * kStatusColumns;
  std::memcpy(start, text, length);
  // Blanks to the end of the block, not just of the row: after a scroll this wipes what the
  // previous message left in the last row.
  std::memset(start + length, ' ', static_cast<std::size_t>(s.text + kStatusSize - (start + length)));
  // Keeps growing once the rows are full, so it is the number of posts since the last reset, not
  // of rows in use.
  ++s.count;
  if (s.display != nullptr) s.display->set_text(s.display->context, s.text);
}

void attach_status_display(const StatusDisplay* display) {
  StatusLine& s = status_line();
  // Attached at start-up on the GUI thread, before any sender runs.
  s.display = display;
}

StatusSnapshot status_snapshot() {
  StatusLine& s = status_line();
  std::lock_guard<platform::SystemMutex> guard(s.lock());
  StatusSnapshot snapshot;
  std::memcpy(snapshot.text, s.text, sizeof snapshot.text);
  snapshot.count = s.count;
  return snapshot;
}

void reset_status_line() {
  StatusLine& s = status_line();
  {
    std::lock_guard<platform::SystemMutex> guard(s.lock());
    std::memset(s.text, ' ', kStatusSize);
    s.count = 0;
  }
  s.display = nullptr;
}
