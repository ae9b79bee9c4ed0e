// The status line: ten lines of eighty characters shown in the status bar,
// appended to from any thread.
#pragma once

constexpr int kStatusLines = 10;
constexpr int kStatusColumns = 80;
constexpr int kStatusSize = kStatusLines * kStatusColumns;

// Appends one line (its first 80 characters; a line break is an ordinary
// character). The oldest of ten lines is pushed out.
void post_status(const char* text);
// Posts "Memoria insuficiente..." and returns -1, for the callers that give up.
int post_out_of_memory();

// The display that shows the status line. post_status holds its lock for
// the whole append and hands it the 800 characters; without a display the
// status line keeps its own lock and text.
struct StatusDisplay {
  void (*lock)(void* context);    // the display's recursive lock, taken around every append
  void (*unlock)(void* context);
  void (*set_text)(void* context, const char* text);  // shows the 800 characters
  void* context;
};
void attach_status_display(const StatusDisplay* display);  // nullptr detaches

struct StatusSnapshot {
  char text[kStatusSize + 1];  // the 10 x 80 characters, terminated
  int count;                   // lines appended so far
};
StatusSnapshot status_snapshot();
// Empties the status line (count 0, all blanks) and detaches the display.
void reset_status_line();
