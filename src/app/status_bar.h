// The status bar: a sticky panel holding the status line's display, ten
// rows of eighty characters that every thread's post_status writes into.
// It has no help band and no layout step.
#pragma once
#include "ui/lcd_display.h"
#include "ui/pointer_sample.h"
#include "ui/sticky_window.h"

constexpr int kStatusDisplayX = 8;  // the display's place in the panel's client area
constexpr int kStatusDisplayY = 10;
extern const char* const kStatusReadyText;

struct StatusBar {
  StickyWindow sticky;  // the panel, frame style 3
  LcdDisplay display;   // 10 x 80, read-only, shows the status line
};

// Creates the hidden panel in the group at screen (x, y) with the whole
// size given, with the status display inside, and posts the first line,
// "Listo.". The display takes the pointer reading the other controls share
// (nullptr: it reads for itself). 0 success; -1 failure, and then nothing
// is left.
int create_status_bar(StatusBar& bar, StickyGroup& group, int x, int y, int width, int height,
                      PointerSample* shared_pointer = nullptr);
// Detaches the display from the status line, then destroys it and the panel.
void destroy_status_bar(StatusBar& bar);
