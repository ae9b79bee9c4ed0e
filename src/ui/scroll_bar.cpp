#include "ui/scroll_bar.h"

#include <algorithm>
#include <memory>

#include "ui/list_window.h"

namespace {

constexpr Colour kArrow = rgb(0, 0, 5);
constexpr Colour kOuterLight = rgb(32, 32, 64);
constexpr Colour kOuterLightPressed = rgb(0, 0, 16);
constexpr Colour kInnerLight = rgb(64, 64, 96);
constexpr Colour kOuterDark = rgb(0, 0, 16);
constexpr Colour kOuterDarkPressed = rgb(16, 16, 32);
constexpr Colour kInnerDark = rgb(0, 0, 5);

// The owner's mutex guards the bar's fields too.
class OwnerLock : public ListLock {
 public:
  explicit OwnerLock(ScrollBar& bar) : ListLock(bar.owner) {}
};

void repaint(ScrollBar& bar) {
  if (bar.host != nullptr) bar.host->invalidate(bar.window);
}

void show_position(ScrollBar& bar) {
  if (bar.owner == nullptr) return;
  bar.owner->top_row = bar.position;
  if (bar.owner->host != nullptr) bar.owner->host->invalidate(bar.owner->window);
}

void reset_thumb(ScrollBar& bar) {
  bar.thumb_length = scroll_track(bar);
  bar.thumb_offset = 0;
  bar.up_pressed = 0;
  bar.down_pressed = 0;
  bar.dragging = 0;
  bar.drag_anchor = 0;
}

}  // namespace

int scroll_track(const ScrollBar& bar) { return bar.height - 2 * bar.width; }

void init_scroll(ScrollBar& bar, int width, int height, int page, ListWindow* owner) {
  bar.owner = owner;
  OwnerLock guard(bar);
  bar.width = width;
  bar.height = height;
  bar.page = page;
  bar.total = 0;
  bar.position = 0;
  reset_thumb(bar);
}

int scroll_create(ScrollBar& bar, platform::WindowHost& host, platform::Window parent, int x,
                  int y, int width, int height, int page, ListWindow* owner) {
  init_scroll(bar, width, height, page, owner);
  OwnerLock guard(bar);
  bar.host = &host;
  platform::WindowSpec shape;
  shape.kind = platform::WindowKind::child;
  shape.class_name = kScrollClassName;
  shape.title = kScrollClassName;
  shape.parent = parent;
  shape.x = x;
  shape.y = y;
  shape.width = width;
  shape.height = height;
  shape.visible = true;
  if (host.create_window(shape, &bar) == nullptr) return -1;
  return 0;
}

void scroll_move(ScrollBar& bar, int x, int y, int width, int height, int page) {
  OwnerLock guard(bar);
  bar.page = page;
  bar.width = width;
  bar.height = height;
  reset_thumb(bar);
  if (bar.total != 0) scroll_sync(bar);
  if (bar.host != nullptr) {
    bar.host->move_window(bar.window, x, y, width, height, true);
    repaint(bar);
  }
}

void scroll_sync(ScrollBar& bar) {
  OwnerLock guard(bar);
  const int track = scroll_track(bar);
  const int range = bar.total - bar.page;
  // Every hidden row takes 4 pixels from the thumb.
  bar.thumb_length = std::max(track - (range > 0 ? kScrollPixelsPerHiddenRow * range : 0),
                              kScrollLeastThumb);
  if (bar.position < 0) bar.position = 0;
  if (bar.position + bar.page >= bar.total) bar.position = range > 0 ? range : 0;
  bar.thumb_offset = range > 0 ? (track - bar.thumb_length) * bar.position / range : 0;
  show_position(bar);
}

void scroll_drag(ScrollBar& bar) {
  OwnerLock guard(bar);
  const int track = scroll_track(bar);
  if (bar.thumb_offset < 0) bar.thumb_offset = 0;
  if (bar.thumb_offset + bar.thumb_length >= track) bar.thumb_offset = track - bar.thumb_length;
  const int free = track - bar.thumb_length;
  const int range = bar.total - bar.page;
  // The thumb stays where the mouse puts it; the view moves in whole rows.
  bar.position = free > 0 ? std::max(range * bar.thumb_offset / free, 0) : 0;
  show_position(bar);
}

void scroll_press(ScrollBar& bar, int y) {
  OwnerLock guard(bar);
  if (bar.host != nullptr && bar.owner != nullptr) bar.host->set_focus(bar.owner->window);
  if (y < bar.width) {
    --bar.position;
    scroll_sync(bar);
    bar.up_pressed = 1;
  } else if (y >= bar.height - bar.width) {
    ++bar.position;
    scroll_sync(bar);
    bar.down_pressed = 1;
  } else if (y >= bar.width + bar.thumb_offset &&
             y < bar.width + bar.thumb_offset + bar.thumb_length) {
    bar.dragging = 1;
    bar.drag_anchor = y - bar.thumb_offset;
  }
  if (bar.host != nullptr) bar.host->set_capture(bar.window);
  repaint(bar);
}

void scroll_mouse_move(ScrollBar& bar, int y) {
  OwnerLock guard(bar);
  // Another window took the capture: the press has ended without its
  // release, so the pointer passing by drags nothing.
  if (bar.host != nullptr && bar.host->capture() != bar.window &&
      (bar.dragging || bar.up_pressed || bar.down_pressed)) {
    bar.dragging = 0;
    bar.up_pressed = 0;
    bar.down_pressed = 0;
    repaint(bar);
  }
  if (!bar.dragging) return;
  bar.thumb_offset = y - bar.drag_anchor;
  scroll_drag(bar);
  if (bar.host != nullptr) {
    repaint(bar);
    bar.host->update_window(bar.window);
  }
}

void scroll_release(ScrollBar& bar) {
  OwnerLock guard(bar);
  bar.up_pressed = 0;
  bar.down_pressed = 0;
  bar.dragging = 0;
  if (bar.host != nullptr && bar.host->capture() == bar.window) bar.host->release_capture();
  repaint(bar);
}

// Lines leave out their end points, as a pen's line-to does.
void draw_scroll_box(Canvas& canvas, int l, int t, int r, int b, ScrollArrow arrow, int pressed) {
  const int p = pressed != 0 ? 1 : 0;
  canvas.fill_rect(l - p + 2, t - p + 2, r + p - 2, b + p - 2, kScrollBoxFace);
  const Colour outer_light = p ? kOuterLightPressed : kOuterLight;
  canvas.line(l, t, r, t, outer_light);
  canvas.line(l, t, l, b, outer_light);
  if (!p) {
    canvas.line(l + 1, t + 1, r - 1, t + 1, kInnerLight);
    canvas.line(l + 1, t + 1, l + 1, b - 1, kInnerLight);
  }
  const Colour outer_dark = p ? kOuterDarkPressed : kOuterDark;
  canvas.line(l + 1, b - 1, r, b - 1, outer_dark);
  canvas.line(r - 1, b - 1, r - 1, t, outer_dark);
  if (!p) {
    canvas.line(l + 2, b - 2, r - 2, b - 2, kInnerDark);
    canvas.line(r - 2, b - 2, r - 2, t + 1, kInnerDark);
  }
  // Rows of 7, 5, 3 and 1 pixels.
  for (int k = 0; k < 4 && arrow != ScrollArrow::none; ++k) {
    const int y = arrow == ScrollArrow::up ? t + 9 - k + p : t + 6 + k + p;
    canvas.line(l + 4 + k + p, y, l + 11 - k + p, y, kArrow);
  }
}

void paint_scroll(ScrollBar& bar, Canvas& canvas) {
  OwnerLock guard(bar);
  const int w = bar.width;
  const int h = bar.height;
  canvas.fill_rect(0, w, w, h - w, kScrollTrack);
  draw_scroll_box(canvas, 0, 0, w, w, ScrollArrow::up, bar.up_pressed);
  draw_scroll_box(canvas, 0, h - w, w, h, ScrollArrow::down, bar.down_pressed);
  draw_scroll_box(canvas, 0, w + bar.thumb_offset, w, w + bar.thumb_offset + bar.thumb_length,
                  ScrollArrow::none, 0);
}

void ScrollBar::on_created(platform::Window created) {
  OwnerLock guard(*this);
  window = created;
}

void ScrollBar::on_destroyed() {
  OwnerLock guard(*this);
  window = nullptr;
}

void ScrollBar::on_paint(Canvas& canvas) {
  OwnerLock guard(*this);
  // Drawn off-screen, shown in one block copy.
  Canvas& off = offscreen_for(offscreen, canvas, width, height);
  paint_scroll(*this, off);
  if (&off != &canvas) canvas.copy_block(0, 0, width, height, off, 0, 0);
}

void ScrollBar::on_mouse_down(platform::MouseButton which, int, int y, platform::KeyModifiers) {
  if (which == platform::MouseButton::left) scroll_press(*this, y);
}

void ScrollBar::on_mouse_up(platform::MouseButton which, int, int, platform::KeyModifiers) {
  if (which == platform::MouseButton::left) scroll_release(*this);
}

void ScrollBar::on_mouse_move(int, int y, platform::KeyModifiers) { scroll_mouse_move(*this, y); }
