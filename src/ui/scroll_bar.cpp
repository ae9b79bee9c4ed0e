/*
 * Turns presses and drags on the bar into the owner's first visible row, and paints the bar.
 * Control runs in two directions: an arrow press or a new total or page changes the position, and
 * scroll_sync derives the thumb from it; a drag moves the thumb, and scroll_drag derives the
 * position from that. Both end in show_position, which hands the row to the owner and repaints it,
 * while the bar's own repaint is left to their callers. The host checks let the mouse functions
 * work on a record without a window.
 */
#include "ui/scroll_bar.h"

#include <algorithm>

#include "ui/bevel.h"
#include "ui/list_window.h"

namespace {

constexpr Colour kArrow = rgb(0, 0, 5);
// Raised: light above and left, dark below and right. Pressed, only the
// outer ring, darker.
constexpr BevelColours kBoxBevel = {rgb(32, 32, 64), rgb(64, 64, 96), rgb(0, 0, 16), rgb(0, 0, 5)};
constexpr BevelColours kPressedBoxBevel = {rgb(0, 0, 16), {}, rgb(16, 16, 32), {}, false};


void repaint(ScrollBar& bar) { repaint_control(bar); }

void show_position(ScrollBar& bar) {
  if (bar.owner == nullptr) return;
  bar.owner->top_row = bar.position;
  repaint_control(*bar.owner);
}

// Width and height must be set before this, since the thumb takes its length from the track. The
// position is left alone.
void reset_thumb(ScrollBar& bar) {
  bar.thumb_length = scroll_track(bar);
  bar.thumb_offset = 0;
  bar.up_pressed = 0;
  bar.down_pressed = 0;
  bar.dragging = 0;
  bar.drag_anchor = 0;
}

}  // namespace

// A bar 16 wide and 100 high has a track of 68.
int scroll_track(const ScrollBar& bar) { return bar.height - 2 * bar.width; }

void init_scroll(ScrollBar& bar, int width, int height, int page, ListWindow* owner) {
  bar.owner = owner;
  bar.width = width;
  bar.height = height;
  bar.page = page;
  bar.total = 0;
  bar.position = 0;
  reset_thumb(bar);
}

int scroll_create(ScrollBar& bar, platform::WindowHost& host, platform::Window parent, int x,
                  int y, int width, int height, int page, ListWindow* owner) {
  // The record is filled first, so that a paint or event during creation finds valid sizes.
  init_scroll(bar, width, height, page, owner);
  return create_control_window(bar, host,
                               child_window_spec(kScrollClassName, parent, x, y, width, height));
}

void scroll_move(ScrollBar& bar, int x, int y, int width, int height, int page) {
  bar.page = page;
  bar.width = width;
  bar.height = height;
  reset_thumb(bar);
  // The position outlived the reset, so this clamps it to the new page and puts the thumb back in
  // its place.
  if (bar.total != 0) scroll_sync(bar);
  move_control_window(bar, x, y, width, height);
  repaint(bar);
}

void scroll_sync(ScrollBar& bar) {
  const int track = scroll_track(bar);
  const int range = bar.total - bar.page;
  // Every hidden row takes 4 pixels from the thumb.
  bar.thumb_length = std::max(track - (range > 0 ? kScrollPixelsPerHiddenRow * range : 0),
                              kScrollLeastThumb);
  if (bar.position < 0) bar.position = 0;
  // With 15 items and a page of 10, position 7 becomes 5, the last that still fills the page. A
  // list that fits goes to 0.
  if (bar.position + bar.page >= bar.total) bar.position = range > 0 ? range : 0;
  // Track 68, thumb 48, range 5: position 2 puts the thumb at 20 * 2 / 5 = 8. A range of 0 must
  // not reach the division.
  bar.thumb_offset = range > 0 ? (track - bar.thumb_length) * bar.position / range : 0;
  show_position(bar);
}

void scroll_drag(ScrollBar& bar) {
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
  if (bar.host != nullptr && bar.owner != nullptr) bar.host->set_focus(bar.owner->window);
  if (y < bar.width) {
    // May step to -1 at the top; scroll_sync brings it back to 0, just as it limits the step down.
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
    // Keeps the grabbed point under the mouse: a grab at y 30 with offset 8 stores 22, so a move
    // to y 35 gives offset 13.
    bar.drag_anchor = y - bar.thumb_offset;
  }
  if (bar.host != nullptr) bar.host->set_capture(bar.window);
  repaint(bar);
}

void scroll_mouse_move(ScrollBar& bar, int y) {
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
  bar.up_pressed = 0;
  bar.down_pressed = 0;
  bar.dragging = 0;
  // The capture is given back only if the bar still holds it, so another window's capture is left
  // undisturbed.
  if (bar.host != nullptr && bar.host->capture() == bar.window) bar.host->release_capture();
  repaint(bar);
}

void draw_scroll_box(Canvas& canvas, int l, int t, int r, int b, ScrollArrow arrow, int pressed) {
  const int p = pressed != 0 ? 1 : 0;
  // In a 16 pixel box the face spans 2 to 14, or 1 to 15 when pressed.
  canvas.fill_rect(l - p + 2, t - p + 2, r + p - 2, b + p - 2, kScrollBoxFace);
  draw_bevel(canvas, l, t, r, b, p ? kPressedBoxBevel : kBoxBevel, 0);
  // Rows of 7, 5, 3 and 1 pixels.
  for (int k = 0; k < 4 && arrow != ScrollArrow::none; ++k) {
    // The widest row comes first: an up arrow starts at t + 9 and narrows upwards to t + 6, a down
    // arrow runs the other way.
    const int y = arrow == ScrollArrow::up ? t + 9 - k + p : t + 6 + k + p;
    canvas.line(l + 4 + k + p, y, l + 11 - k + p, y, kArrow);
  }
}

void paint_scroll(ScrollBar& bar, Canvas& canvas) {
  const int w = bar.width;
  const int h = bar.height;
  canvas.fill_rect(0, w, w, h - w, kScrollTrack);
  draw_scroll_box(canvas, 0, 0, w, w, ScrollArrow::up, bar.up_pressed);
  draw_scroll_box(canvas, 0, h - w, w, h, ScrollArrow::down, bar.down_pressed);
  // Drawn after the track, which would otherwise cover it.
  draw_scroll_box(canvas, 0, w + bar.thumb_offset, w, w + bar.thumb_offset + bar.thumb_length,
                  ScrollArrow::none, 0);
}

void ScrollBar::on_created(platform::Window created) {
  ControlWindow::on_created(created);
}

void ScrollBar::on_destroyed() {
  ControlWindow::on_destroyed();
}

void ScrollBar::on_paint(Canvas& canvas) {
  paint_offscreen(*this, canvas, width, height, [this](Canvas& off) { paint_scroll(*this, off); });
}

void ScrollBar::on_mouse_down(platform::MouseButton which, int, int y, platform::KeyModifiers) {
  if (which == platform::MouseButton::left) scroll_press(*this, y);
}

void ScrollBar::on_mouse_up(platform::MouseButton which, int, int, platform::KeyModifiers) {
  if (which == platform::MouseButton::left) scroll_release(*this);
}

// Passed on whatever button is held; scroll_mouse_move itself ignores moves outside a drag.
void ScrollBar::on_mouse_move(int, int y, platform::KeyModifiers) { scroll_mouse_move(*this, y); }
