// The whole interface is drawn at a whole-number scale of the screen's
// pixels: k = max(1, round(DPI / 96)). Windows, records and painters work
// at 1:1 (what 96 DPI shows); the window host multiplies every place and
// size it hands the system by k, divides what the system tells it by k, and
// puts each painted pixel on screen as a k x k block. The scale is the
// process's one (GUI thread only); a move to a screen of another DPI
// changes it for every window at once.
#pragma once
#include <windows.h>

namespace platform {

// The scale for a DPI.
int scale_for_dpi(int dpi);
// The largest scale up to scale_for_dpi(dpi), and at least 1, at which
// width x height (at 1:1) fits a work area of work_width x work_height
// screen pixels.
int fitting_scale(int dpi, int width, int height, int work_width, int work_height);
// What the interface needs at 1:1 (0 x 0 until said): every later scale
// for a DPI is the one at which it fits the work area of its monitor.
void set_interface_size(int width, int height);
// The scale for a DPI on the monitor with that work area (screen pixels).
int scale_for_dpi_in(int dpi, const RECT& work);
// The scale now; set first from the system's DPI.
int display_scale();
void set_display_scale(int scale);

// Screen pixels of k-scaled ones and back (rounding down, also below zero).
inline int to_screen(int value) { return value * display_scale(); }
inline int from_screen(int value) {
  const int k = display_scale();
  return value >= 0 ? value / k : -((-value + k - 1) / k);
}

// The DPI the system renders at; that of a window's screen where the system
// says (Windows 10 on), else the system's.
int system_dpi();
int window_dpi(HWND hwnd);

// A system metric (SM_...) as it is at 96 DPI.
int metric_at_96_dpi(int index);
// The frame a window of these styles has at 96 DPI: how far its client
// area lies inside its window rectangle on each side.
RECT frame_insets_at_96_dpi(DWORD style, DWORD ex_style);

}  // namespace platform
