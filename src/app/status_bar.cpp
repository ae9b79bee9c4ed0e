/*
 * Builds a panel around one read-only text display and connects that display to the status line.
 * Once it is attached, text passed to post_status shows up in it; destroy_panel undoes the steps
 * in reverse order.
 */
#include "app/status_bar.h"

#include "app/status_display.h"
#include "base/status_line.h"
#include "ui/control_table.h"
#include "ui/frame.h"
#include "ui/texture.h"

const char* const kStatusReadyText = "Listo.";

namespace {

constexpr int kStatusDisplayCapacity = 20;  // read-only: only set_lcd_text writes it

void paint_status_bar(StatusBar& bar, Canvas& canvas) {
  paint_background(canvas, bar.sticky.group->host->client_rect(bar.sticky.window), 0, 0);
}

const ControlRow kDisplay[] = {{ControlKind::lcd, kStatusDisplayX, kStatusDisplayY,
                                {kStatusLines, kStatusColumns, 1, 0, kStatusDisplayCapacity},
                                nullptr, ""}};

}  // namespace

int create_panel(StatusBar& bar, StickyGroup& group, const platform::Rect& place,
                 const PanelInputs& inputs) {
  if (create_sticky_window(bar.sticky, group, place.left, place.top, place.width(),
                           place.height(), kFrameMessages,
                           bind_callback<paint_status_bar>(bar)) != 0) {
    return -1;
  }
  if (create_control_table(kDisplay, {group.host, bar.sticky.window, &bar, inputs.pointer},
                           {&bar.display, 1, nullptr, 0}) != 0 ||
      attach_lcd_status_display(bar.display) != 0) {
    destroy_panel(bar);
    return -1;
  }
  // Posted after the attach and on the same thread, so the watcher puts it into the display at
  // once.
  post_status(kStatusReadyText);
  return 0;
}

void destroy_panel(StatusBar& bar) {
  // This does nothing for a display that is not the attached one, so a create_panel that failed
  // before attaching can come here too.
  detach_lcd_status_display(bar.display);
  destroy_lcd(bar.display);
  destroy_sticky_window(bar.sticky);
}
