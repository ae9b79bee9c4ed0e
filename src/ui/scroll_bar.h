// The scroll bar of a list window: a child window of the list's parent,
// standing against the list's right edge, with two bevelled arrow boxes and
// a thumb that loses 4 pixels for every hidden row (down to 8). An arrow
// moves the view one row; dragging the thumb moves it by whole rows. The
// bar writes its owner's top row directly.
//
// Geometry in client pixels, w the width and h the height:
//   up box    (0, 0)-(w, w)
//   track     (0, w)-(w, h - w), h - 2w pixels
//   thumb     (0, w + thumb_offset)-(w, w + thumb_offset + thumb_length)
//   down box  (0, h - w)-(w, h)
//
// Mouse (left button; every press captures the mouse until the release):
//   press on the up box     position - 1, sync, up box drawn pressed
//   press on the down box   position + 1, sync, down box drawn pressed
//   press on the thumb      drag starts, anchor = y - thumb_offset
//   press on the track      nothing more
//   move while dragging     thumb_offset = y - anchor, scroll_drag, redrawn at once
//   release                 nothing pressed, no drag, capture released
// No auto-repeat, no paging on the track, no wheel.
//
// Threads: GUI thread only, like the list it scrolls.
#pragma once
#include "base/canvas.h"
#include "platform/window_host.h"
#include "ui/control_window.h"

struct ListWindow;

constexpr const char* kScrollClassName = "ScrollWindow";
constexpr int kScrollBarWidth = 16;
constexpr int kScrollLeastThumb = 8;
constexpr int kScrollPixelsPerHiddenRow = 4;

constexpr Colour kScrollTrack = rgb(22, 12, 24);
constexpr Colour kScrollBoxFace = rgb(88, 48, 96);

enum class ScrollArrow { none, up, down };

struct ScrollBar final : ControlWindow {
  int width = kScrollBarWidth;           // pixels; also the side of each arrow box
  int height = 0;                        // pixels
  int thumb_length = 0;                  // pixels; at least 8 once synchronised
  int thumb_offset = 0;                  // pixels from the bottom of the up box to the thumb
  int page = 0;                          // rows the owner shows
  int total = 0;                         // the owner's item count
  int position = 0;                      // index of the owner's first visible item
  int up_pressed = 0;                    // 1 while a press on the up box lasts
  int down_pressed = 0;                  // 1 while a press on the down box lasts
  int dragging = 0;                      // 1 while the thumb is dragged
  int drag_anchor = 0;                   // mouse y at the grab minus thumb_offset then
  ListWindow* owner = nullptr;           // the list this bar scrolls; not owned

  void on_created(platform::Window created) override;
  void on_destroyed() override;
  void on_paint(Canvas& canvas) override;
  bool paints_whole_client() const override { return true; }
  void on_mouse_down(platform::MouseButton which, int x, int y, platform::KeyModifiers) override;
  void on_mouse_up(platform::MouseButton which, int x, int y, platform::KeyModifiers) override;
  void on_mouse_move(int x, int y, platform::KeyModifiers) override;
};

// Fills the record as scroll_create does, without a window: the thumb fills
// the track, nothing to scroll, nothing pressed.
void init_scroll(ScrollBar& bar, int width, int height, int page, ListWindow* owner);
// Creates the visible child window at (x, y) in the parent's client area.
// 0 success, -1 when the window could not be created.
int scroll_create(ScrollBar& bar, platform::WindowHost& host, platform::Window parent, int x,
                  int y, int width, int height, int page, ListWindow* owner);
// New place, size and page: the thumb starts over at the top, nothing stays
// pressed or dragged, and a bar with items is synchronised again.
void scroll_move(ScrollBar& bar, int x, int y, int width, int height, int page);

// After a change of total, page or position: thumb length, position clamped
// to 0..max(0, total - page), the owner's top row, thumb offset; repaints
// the owner (the caller repaints the bar).
void scroll_sync(ScrollBar& bar);
// While the thumb is dragged: keeps it on the track and sets the position
// (and the owner's top row) from where it is; repaints the owner.
void scroll_drag(ScrollBar& bar);

int scroll_track(const ScrollBar& bar);

// The mouse events as the window receives them; y in client pixels.
void scroll_press(ScrollBar& bar, int y);
void scroll_mouse_move(ScrollBar& bar, int y);
void scroll_release(ScrollBar& bar);

// Paints the whole bar (track, both boxes, thumb) onto a canvas of its size.
void paint_scroll(ScrollBar& bar, Canvas& canvas);
// One bevelled box in (left, top)-(right, bottom), with an arrow or none;
// a pressed box (pressed 1) is drawn sunk: darker outer edges, its face
// grown over the inner edges, its arrow one pixel down and right.
void draw_scroll_box(Canvas& canvas, int left, int top, int right, int bottom, ScrollArrow arrow,
                     int pressed);
