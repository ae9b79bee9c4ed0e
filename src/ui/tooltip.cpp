/*
 * Shows a control's help text in a popup once the pointer rests on it. The control calls
 * tick_help_tip regularly; it samples the pointer, compares it with the last position and calls
 * show_tooltip or hide_tooltip. Showing also requires that help is switched on and that the
 * foreground window is in the list kept by add_front_window and remove_front_window. That list is
 * shared by the whole program.
 */
#include "ui/tooltip.h"

#include <climits>
#include <cstring>

#include "base/settings.h"
#include "ui/font.h"

namespace {

constexpr Colour kTooltipFill = rgb(255, 255, 128);
constexpr Colour kTooltipInk = rgb(0, 0, 0);

// Main window, configuration dialog and four panels; room to spare.
constexpr int kFrontWindowSlots = 8;
// A null slot is free; the handles are not owned, so a window must be removed when it goes.
platform::Window g_front_windows[kFrontWindowSlots] = {};

}  // namespace

// "ab" and "cde" on two lines measure 3 characters by 2 lines, so 23 x 21 pixels. An empty text
// still counts as one line: 5 x 13.
void measure_tooltip_text(const char* text, int* width, int* height) {
  int lines = 1;
  int longest = 0;
  int current = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == '\n') {
      ++lines;
      current = 0;
    } else if (++current > longest) {
      longest = current;
    }
  }
  *width = 6 * longest + 5;
  *height = 8 * lines + 5;
}

int create_tooltip(Tooltip& tooltip, platform::WindowHost& host, platform::Window owner,
                   const char* help_text) {
  std::strncpy(tooltip.text, help_text != nullptr ? help_text : "", kTooltipTextSize - 1);
  // strncpy writes no terminator when the text fills the buffer. Measuring comes after the cut, so
  // the size fits what is drawn.
  tooltip.text[kTooltipTextSize - 1] = '\0';
  measure_tooltip_text(tooltip.text, &tooltip.width, &tooltip.height);
  platform::WindowSpec shape = window_spec(platform::WindowKind::popup, "TinyTooltip", owner, 0, 0, 0, 0);
  shape.double_clicks = true;
  shape.thin_border = true;
  // Hidden until shown: a visible window, even of 0 x 0, could be handed
  // the foreground when another window goes away.
  return create_control_window(tooltip, host, shape);
}

bool tooltip_shown(const Tooltip& tooltip) {
  return tooltip.host != nullptr && tooltip.host->is_visible(tooltip.window);
}

void show_tooltip(Tooltip& tooltip, int x, int y) {
  if (tooltip.host == nullptr || tooltip.window == nullptr) return;
  // A control without a help text has nothing to show: no empty box.
  if (tooltip.text[0] == '\0') return;
  // A tooltip already up stays where it is instead of being placed anew on each tick.
  if (settings().help_shown == 0 || !program_in_front(*tooltip.host) || tooltip_shown(tooltip)) {
    return;
  }
  int shift = 0;
  // Near the right edge the popup moves left until it ends 16 pixels past the pointer: width 125
  // at x = 1850 on a 1920 screen starts at 1741.
  if (x + tooltip.width >= tooltip.host->metric(platform::Metric::full_screen_width)) {
    shift = tooltip.width - 16;
  }
  // Too wide for that, it comes back by half its width: 500 wide at x = 300 on a 640 screen starts
  // at 66, not -184.
  if (x - shift < 0) shift -= tooltip.width / 2;
  tooltip.host->show_popup(tooltip.window, x - shift, y + 20, tooltip.width, tooltip.height);
}

void hide_tooltip(Tooltip& tooltip) {
  if (tooltip_shown(tooltip)) tooltip.host->show_window(tooltip.window, platform::show::hide);
}

void Tooltip::on_paint(Canvas& canvas) {
  const int w = canvas.width();
  const int h = canvas.height();
  if (w <= 0 || h <= 0) return;
  paint_offscreen(*this, canvas, w, h, [this, w, h](Canvas& off) {
    off.fill_rect(0, 0, w, h, kTooltipFill);
    draw_text(off, 0, 0, text, kTooltipInk);
  });
}

// The next tick then normally counts as a movement, so showing takes at least one more tick at the
// same place.
void reset_help_rest(HelpTip& help) {
  help.last_x = -1;
  help.last_y = -1;
  help.rest_ticks = 0;
}

int create_help_tip(HelpTip& help, platform::WindowHost& host, platform::Window control,
                    const char* help_text, PointerSample* shared_pointer) {
  help.shared_pointer = shared_pointer;
  return create_tooltip(help.tooltip, host, control, help_text);
}

void destroy_help_tip(HelpTip& help) { destroy_control_window(help.tooltip); }

bool tick_help_tip(HelpTip& help, platform::WindowHost& host, platform::Window control) {
  PointerSample& pointer = help.shared_pointer != nullptr ? *help.shared_pointer : help.own_pointer;
  const platform::Point p = sample_pointer(host, pointer);
  const bool inside = host.window_rect(control).contains(p.x, p.y);
  if (p.x == help.last_x && p.y == help.last_y) {
    // A pointer resting outside the control changes nothing.
    if (!inside) return tooltip_shown(help.tooltip);
    // Stops at INT_MAX, since signed overflow is undefined.
    if (help.rest_ticks < INT_MAX) ++help.rest_ticks;
    // A hidden control still has a rectangle the pointer can be inside, hence the visibility
    // check.
    if (help.rest_ticks > 0 && host.is_visible(control)) show_tooltip(help.tooltip, p.x, p.y);
  } else {
    help.rest_ticks = 0;
    help.last_x = p.x;
    help.last_y = p.y;
    hide_tooltip(help.tooltip);
  }
  return inside || tooltip_shown(help.tooltip);
}

void add_front_window(platform::Window window) {
  if (window == nullptr) return;
  // Searches all slots for a duplicate first, because a free slot may come before the one holding
  // this window. With every slot taken, the window is not added.
  for (platform::Window& slot : g_front_windows) {
    if (slot == window) return;
  }
  for (platform::Window& slot : g_front_windows) {
    if (slot == nullptr) {
      slot = window;
      return;
    }
  }
}

void remove_front_window(platform::Window window) {
  for (platform::Window& slot : g_front_windows) {
    if (slot == window) slot = nullptr;
  }
}

bool program_in_front(const platform::WindowHost& host) {
  const platform::Window front = host.foreground_window();
  // Without this check a null foreground would match any free slot and count as the program's own
  // window.
  if (front == nullptr) return false;
  for (platform::Window slot : g_front_windows) {
    if (slot == front) return true;
  }
  return false;
}
