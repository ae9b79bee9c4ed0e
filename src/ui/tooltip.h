// The tooltip: a pale-yellow popup that shows a control's help text in the
// pixel font next to the pointer. Each button and LCD display owns one for
// its whole life; the control's timer decides when to show and hide it.
// The popup is hidden while not shown; shown, it is the text's size, above
// the program's other windows, and never takes the activation.
#pragma once
#include "base/canvas.h"
#include "platform/window_host.h"
#include "ui/control_window.h"
#include "ui/pointer_sample.h"

constexpr int kTooltipTextSize = 1024;

// The window is the popup, owned by the control's top-level window.
struct Tooltip final : ControlWindow {
  int width = 0;                         // full width in pixels: 6 x longest line + 5
  int height = 0;                        // full height in pixels: 8 x lines + 5
  char text[kTooltipTextSize] = {};      // the help text, cut to fit, zero-terminated

  void on_paint(Canvas& canvas) override;
  bool paints_whole_client() const override { return true; }
};

// A control's help: its tooltip and what the control's ticks need to tell
// a pointer resting on it from a moving one.
struct HelpTip {
  Tooltip tooltip;
  int last_x = -1;      // pointer's screen position at the previous tick
  int last_y = -1;
  int rest_ticks = 0;   // consecutive ticks resting inside the control
  PointerSample* shared_pointer = nullptr;  // the window's reading per tick; nullptr: own_pointer
  PointerSample own_pointer;
};

// Size of a help text's tooltip: width 6 x L + 5 and height 8 x N + 5, with
// N the lines and L the characters of the longest line.
void measure_tooltip_text(const char* text, int* width, int* height);

// Creates the (hidden) popup of a control; owner is the control's window.
// 0 success, -1 failure.
int create_tooltip(Tooltip& tooltip, platform::WindowHost& host, platform::Window owner,
                   const char* help_text);
// Shows the tooltip for the pointer at screen point (x, y), unless help is
// off, another program is in front or it is shown already.
void show_tooltip(Tooltip& tooltip, int x, int y);
void hide_tooltip(Tooltip& tooltip);
bool tooltip_shown(const Tooltip& tooltip);

// Forgets the pointer's last position and rest.
void reset_help_rest(HelpTip& help);
// Creates the control's (hidden) tooltip; controls that tick together may
// share one pointer reading per tick (shared_pointer, owned by their
// window). 0 success, -1 failure.
int create_help_tip(HelpTip& help, platform::WindowHost& host, platform::Window control,
                    const char* help_text, PointerSample* shared_pointer);
// Destroys the popup, which would otherwise outlive the record it paints
// from.
void destroy_help_tip(HelpTip& help);
// Once per tick of the control: the pointer resting inside the control at
// the same place as at the last tick shows the tooltip; any movement hides
// it. The pointer comes from the sample (one reading per round of ticks).
// Returns whether the help wants the next tick: the pointer is inside the
// control or its tooltip shows.
bool tick_help_tip(HelpTip& help, platform::WindowHost& host, platform::Window control);

// The program's windows whose being in front lets tooltips show: the main
// window, the configuration dialog and the four panels add themselves.
void add_front_window(platform::Window window);
void remove_front_window(platform::Window window);
bool program_in_front(const platform::WindowHost& host);
