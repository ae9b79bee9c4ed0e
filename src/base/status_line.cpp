#include "base/status_line.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace {

// The text and the count are guarded by own_lock. With a display attached,
// its lock is taken first and held across the whole append, so that the
// display's text and the status line change together; the order (display,
// then own) is the only one in which the two are ever held.
struct StatusLine {
  char text[kStatusSize + 1];
  int count = 0;
  std::atomic<const StatusDisplay*> display{nullptr};
  std::mutex own_lock;

  StatusLine() {
    std::memset(text, ' ', kStatusSize);
    text[kStatusSize] = '\0';
  }
};

// Holds the attached display's lock (if any) and then the status line's own.
class StatusGuard {
 public:
  explicit StatusGuard(StatusLine& line) : line_(line), display_(line.display.load()) {
    if (display_ != nullptr) display_->lock(display_->context);
    line_.own_lock.lock();
  }
  ~StatusGuard() {
    line_.own_lock.unlock();
    if (display_ != nullptr) display_->unlock(display_->context);
  }
  StatusGuard(const StatusGuard&) = delete;
  StatusGuard& operator=(const StatusGuard&) = delete;
  // The display to show the text on: none when it was detached meanwhile.
  const StatusDisplay* display() const { return line_.display.load() == display_ ? display_ : nullptr; }

 private:
  StatusLine& line_;
  const StatusDisplay* display_;
};

StatusLine& status_line() {
  static StatusLine line;
  return line;
}

}  // namespace

void post_status(const char* text) {
  StatusLine& s = status_line();
  StatusGuard guard(s);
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
  std::memset(start + length, ' ', static_cast<std::size_t>(s.text + kStatusSize - (start + length)));
  ++s.count;
  if (const StatusDisplay* display = guard.display()) display->set_text(display->context, s.text);
}

int post_out_of_memory() {
  post_status("Memoria insuficiente...");
  return -1;
}

void attach_status_display(const StatusDisplay* display) {
  // A display's lock outlives its attachment: a sender that took it just
  // before a detach still finds it, and then leaves the display alone.
  status_line().display.store(display);
}

StatusSnapshot status_snapshot() {
  StatusLine& s = status_line();
  StatusGuard guard(s);
  StatusSnapshot snapshot;
  std::memcpy(snapshot.text, s.text, sizeof snapshot.text);
  snapshot.count = s.count;
  return snapshot;
}

void reset_status_line() {
  StatusLine& s = status_line();
  s.display.store(nullptr);
  std::lock_guard<std::mutex> guard(s.own_lock);
  std::memset(s.text, ' ', kStatusSize);
  s.count = 0;
}
