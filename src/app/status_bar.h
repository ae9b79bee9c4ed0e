// The status bar: a sticky panel holding the status line's display, ten
// rows of eighty characters that every thread's post_status writes into.
// It has no help band and no layout step.
#pragma once
#include "app/panel_inputs.h"
#include "platform/window_host.h"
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

// Creates the hidden panel in the group at the screen rectangle (whole
// window), with the status display inside, and posts the first line,
// "Listo.". 0 success; -1 failure, and then nothing is left.
int create_panel(StatusBar& bar, StickyGroup& group, const platform::Rect& place,
                 const PanelInputs& inputs);
// Detaches the display from the status line, then destroys it and the panel.
void destroy_panel(StatusBar& bar);
