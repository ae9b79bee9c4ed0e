/*
 * Builds window descriptions and passes window requests on to the host kept in the record.
 * Creation sets that host, and moving, destroying and repainting do nothing until it is set; the
 * window handle itself comes and goes through the handler's on_created and on_destroyed.
 */
#include "ui/control_window.h"

platform::WindowSpec window_spec(platform::WindowKind kind, const char* class_name,
                                 platform::Window parent, int x, int y, int width, int height) {
  platform::WindowSpec shape;
  shape.kind = kind;
  shape.class_name = class_name;
  shape.title = class_name;
  shape.parent = parent;
  shape.x = x;
  shape.y = y;
  shape.width = width;
  shape.height = height;
  return shape;
}

platform::WindowSpec child_window_spec(const char* class_name, platform::Window parent, int x,
                                       int y, int width, int height) {
  platform::WindowSpec shape =
      window_spec(platform::WindowKind::child, class_name, parent, x, y, width, height);
  shape.visible = true;
  return shape;
}

int create_control_window(ControlWindow& control, platform::WindowHost& host,
                          const platform::WindowSpec& shape) {
  // Set before the window exists, so a handler called during creation can already use it; it stays
  // set when creation fails.
  control.host = &host;
  // The returned handle is only tested; on_created is what stores control.window.
  return host.create_window(shape, &control) != nullptr ? 0 : -1;
}

void move_control_window(ControlWindow& control, int x, int y, int width, int height) {
  if (control.host != nullptr) control.host->move_window(control.window, x, y, width, height, true);
}

void destroy_control_window(ControlWindow& control) {
  if (control.host != nullptr) control.host->destroy_window(control.window);
}

void repaint_control(const ControlWindow& control) {
  if (control.host != nullptr) control.host->invalidate(control.window);
}
