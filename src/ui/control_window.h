// The part every control and skinned window holds of its window: the host
// that made it, the window itself, and the canvas its paints are drawn on
// before one block copy shows them.
#pragma once
#include <memory>

#include "base/canvas.h"
#include "platform/window_host.h"

// The timer of the controls that tick (buttons and LCD displays: tooltips,
// the caret's blink).
constexpr int kControlTimerId = 1;
constexpr int kControlTimerPeriodMs = 250;

struct ControlWindow : platform::WindowHandler {
  platform::WindowHost* host = nullptr;  // not owned; nullptr for a record without a window
  platform::Window window = nullptr;     // nullptr before creation and once destroyed
  std::unique_ptr<Canvas> offscreen;     // kept between paints, remade when the size changes

  void on_created(platform::Window created) override { window = created; }
  void on_destroyed() override { window = nullptr; }
};

// A hidden window of the kind and class (also its title) at (x, y), owned
// by or a child of parent.
platform::WindowSpec window_spec(platform::WindowKind kind, const char* class_name,
                                 platform::Window parent, int x, int y, int width, int height);
// A visible child window of the class (also its title) at (x, y) in the
// parent's client area.
platform::WindowSpec child_window_spec(const char* class_name, platform::Window parent, int x,
                                       int y, int width, int height);
// Creates the record's window on the host, which the record keeps. 0
// success, -1 when the window could not be created.
int create_control_window(ControlWindow& control, platform::WindowHost& host,
                          const platform::WindowSpec& shape);
// New place and size, repainted; nothing for a record without a host.
void move_control_window(ControlWindow& control, int x, int y, int width, int height);
// Destroys the window, if there is one.
void destroy_control_window(ControlWindow& control);
// Asks for a repaint (a record without a window asks nothing).
void repaint_control(const ControlWindow& control);

// Paints width x height through the kept off-screen canvas and shows it in
// one block copy; paint(Canvas&) draws the whole picture. A target that is
// memory already is painted directly.
template <typename Paint>
void paint_offscreen(ControlWindow& control, Canvas& target, int width, int height, Paint paint) {
  Canvas& off = offscreen_for(control.offscreen, target, width, height);
  paint(off);
  if (&off != &target) target.copy_block(0, 0, width, height, off, 0, 0);
}
