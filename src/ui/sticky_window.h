// Sticky windows: the panels are owned tool windows that behave as if they
// were attached to the main window. A panel dragged within 16 pixels of one
// of the main window's edges snaps onto it and is stuck from then on: it
// follows every move of the main window at the same offset. Dragged further
// away it comes loose. The main window and the visible panels also snap as
// one block to the edges of the screen.
//
// The protocol: a panel's own position change snaps it against the main
// window (StickyWindow::on_moved); the main window calls move_sticky_group
// on each of its own.
#pragma once
#include "base/callback.h"
#include "base/canvas.h"
#include "platform/window_host.h"
#include "ui/control_window.h"

constexpr int kStickySnapDistance = 16;  // pixels, inclusive
constexpr int kStickyWindowLimit = 4;
// One class per sticky window, in creation order.
extern const char* const kStickyClassNames[kStickyWindowLimit];

struct StickyGroup;

// One panel's window, a tool window. Its owner fills the client area
// through paint and creates the panel's controls as children of window.
struct StickyWindow final : ControlWindow {
  StickyGroup* group = nullptr;       // the group it was created in; not owned
  int stuck = 0;     // 1 attached to the main window, 0 free
  int offset_x = 0;  // left edge minus the main window's, as of the last snap
  int offset_y = 0;  // top edge minus the main window's, as of the last snap
  int heard_x = 0;   // the panel's place as of its last move event
  int heard_y = 0;
  int frame_style = 0;             // style of the self-drawn frame (ui/frame.h)
  Callback<void(Canvas&)> paint;   // paints the whole client area
  // The system's close command on the panel (Alt+F4): the owner switches
  // it off. The window itself lives until the main window goes.
  Callback<void()> close;

  void on_destroyed() override;
  void on_paint(Canvas& canvas) override { paint(canvas); }
  void on_moved() override;
  bool on_close() override {
    close();
    return true;
  }
  bool draws_frame() const override { return true; }
  void on_paint_frame(Canvas& canvas, int width, int height, bool active) override;
};

// The main window and the panels stuck to it, in creation order.
struct StickyGroup {
  platform::WindowHost* host = nullptr;  // not owned
  platform::Window main = nullptr;       // the main window, owner of every panel
  StickyWindow* windows[kStickyWindowLimit] = {};  // created so far, not owned
  int count = 0;          // windows created; the next one gets class count + 1
  bool complete = false;  // set by the owner once all its panels exist; moves wait for it
};

// Empties the group for a main window (no panels, not complete).
void init_sticky_group(StickyGroup& group, platform::WindowHost& host, platform::Window main);

// Creates the next panel of the group: a hidden tool window owned by the
// main window, of the next class of kStickyClassNames and titled with it, at
// screen (x, y) with the whole size given; free until its first snap.
// 0 success; -1 when the window could not be created or the group is full.
int create_sticky_window(StickyWindow& sticky, StickyGroup& group, int x, int y, int width,
                         int height, int frame_style, Callback<void(Canvas&)> paint);
void destroy_sticky_window(StickyWindow& sticky);
// The panel's toggle: shown when on is non-zero, hidden otherwise.
void show_sticky_window(StickyWindow& sticky, int on);

// Snaps one panel against the main window's screen rectangle: each pair of
// edges within the snap distance pulls the panel onto it (the last match of
// each direction wins) and makes it stuck; none leaves it free. The offsets
// are recorded either way.
void snap_sticky_window(StickyWindow& sticky, const platform::Rect& main_rect);
// Moves a window to screen (x, y) keeping its size, with repaint.
void move_keep_size(platform::WindowHost& host, platform::Window window, int x, int y);
// After every move or resize of the main window: stuck panels follow it,
// free ones may be caught by it, and the main window with the visible panels
// snaps to the edges of the work area of the main window's monitor.
void move_sticky_group(StickyGroup& group);
