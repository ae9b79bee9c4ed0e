// The status line: ten lines of eighty characters shown in the status bar,
// appended to from any thread.
#pragma once
#include "base/callback.h"

constexpr int kStatusLines = 10;
constexpr int kStatusColumns = 80;
constexpr int kStatusSize = kStatusLines * kStatusColumns;

// Appends one line (its first 80 characters; a line break is an ordinary
// character). The oldest of ten lines is pushed out.
void post_status(const char* text);
// Posts "Memoria insuficiente..." and returns -1, for the callers that give up.
int post_out_of_memory();

// Told of every append with the 800 characters, on the appending thread,
// under the status line's own lock: once a new watcher is set, the old one
// is never called again. A watcher only hands the news on (shows it on its
// own thread, or posts it there); it never calls back into the status line.
using StatusWatcher = Callback<void(const char* text)>;
void set_status_watcher(StatusWatcher watcher);  // the default one: nobody

struct StatusSnapshot {
  char text[kStatusSize + 1];  // the 10 x 80 characters, terminated
  int count;                   // lines appended so far
};
StatusSnapshot status_snapshot();
// Empties the status line (count 0, all blanks) and drops the watcher.
void reset_status_line();
