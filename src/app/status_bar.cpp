#include "app/status_bar.h"

#include "app/status_display.h"
#include "base/status_line.h"
#include "ui/frame.h"
#include "ui/texture.h"

const char* const kStatusReadyText = "Listo.";

namespace {

constexpr int kStatusDisplayCapacity = 20;  // read-only: only set_lcd_text writes it

void paint_status_bar(StatusBar& bar, Canvas& canvas) {
  paint_background(canvas, bar.sticky.group->host->client_rect(bar.sticky.window), 0, 0);
}

}  // namespace

int create_status_bar(StatusBar& bar, StickyGroup& group, int x, int y, int width, int height,
                      PointerSample* shared_pointer) {
  if (create_sticky_window(bar.sticky, group, x, y, width, height, kFrameMessages,
                           bind_callback<paint_status_bar>(bar)) != 0) {
    return -1;
  }
  if (create_lcd(bar.display, *group.host, bar.sticky.window, kStatusDisplayX, kStatusDisplayY, {kStatusLines, kStatusColumns, 1, 0, kStatusDisplayCapacity}, "",
                 shared_pointer) != 0 ||
      attach_lcd_status_display(bar.display) != 0) {
    destroy_status_bar(bar);
    return -1;
  }
  post_status(kStatusReadyText);
  return 0;
}

void destroy_status_bar(StatusBar& bar) {
  detach_lcd_status_display(bar.display);
  destroy_lcd(bar.display);
  destroy_sticky_window(bar.sticky);
}
