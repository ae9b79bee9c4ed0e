// The tooltip: a pale-yellow popup that shows a control's help text in the
// pixel font next to the pointer. Each button and LCD display owns one for
// its whole life; the control's timer decides when to show and hide it.
// The popup is hidden while not shown; shown, it is the text's size, above
// the program's other windows, and never takes the activation.
#pragma once
#include <memory>

#include "platform/window_host.h"
#include "base/canvas.h"

constexpr int kTooltipTextSize = 1024;

struct Tooltip final : platform::WindowHandler {
  platform::WindowHost* host = nullptr;  // not owned
  platform::Window window = nullptr;     // the popup, owned by the control's top-level window
  int width = 0;                         // full width in pixels: 6 x longest line + 5
  int height = 0;                        // full height in pixels: 8 x lines + 5
  char text[kTooltipTextSize] = {};      // the help text, cut to fit, zero-terminated
  std::unique_ptr<Canvas> offscreen;     // kept between paints, remade when the size changes

  void on_created(platform::Window created) override { window = created; }
  void on_destroyed() override { window = nullptr; }
  void on_paint(Canvas& canvas) override;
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

// The program's windows whose being in front lets tooltips show: the main
// window, the configuration dialog and the four panels add themselves.
void add_front_window(platform::Window window);
void remove_front_window(platform::Window window);
bool program_in_front(const platform::WindowHost& host);
