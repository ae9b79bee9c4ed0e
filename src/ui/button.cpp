#include "ui/button.h"

#include <climits>
#include <new>

void init_button(Button& button, const Image& image, ButtonKind kind, ButtonClick on_click) {
  button.width = image.width;
  button.height = image.height;
  button.image = image.pixels;
  const int count = image.width * image.height;
  button.pressed_face.reset(image.pixels != nullptr && count > 0 ? new (std::nothrow) Colour[count]
                                                                 : nullptr);
  if (button.pressed_face && !press_image_pixels(image.pixels, count, button.pressed_face.get())) {
    button.pressed_face.reset();
  }
  button.toggle = kind == ButtonKind::toggle ? 1 : 0;
  button.on_click = on_click;
  button.state = 0;
  button.held = 0;
  button.last_cursor_x = -1;
  button.last_cursor_y = -1;
  button.rest_ticks = 0;
}

int create_button(Button& button, platform::WindowHost& host, platform::Window parent, int x,
                  int y, const Image& image, ButtonKind kind, ButtonClick on_click,
                  const char* help_text, PointerSample* shared_pointer) {
  init_button(button, image, kind, on_click);
  button.host = &host;
  button.shared_pointer = shared_pointer;
  platform::WindowSpec shape;
  shape.kind = platform::WindowKind::child;
  shape.class_name = kButtonClassName;
  shape.title = kButtonClassName;
  shape.parent = parent;
  shape.x = x;
  shape.y = y;
  shape.width = image.width;
  // One extra row: the pressed look is drawn one pixel lower.
  shape.height = image.height + 1;
  shape.visible = true;
  // The parent's background shows through the face's transparent pixels.
  shape.shows_parent = true;
  if (host.create_window(shape, &button) == nullptr) return -1;
  create_tooltip(button.tooltip, host, button.window, help_text);
  host.set_timer(button.window, kControlTimerId, kControlTimerPeriodMs);
  return 0;
}

void move_button(Button& button, int x, int y) {
  if (button.host == nullptr) return;
  button.host->move_window(button.window, x, y, button.width, button.height + 1, true);
}

void destroy_button(Button& button) {
  if (button.host == nullptr) return;
  // The popup would otherwise outlive the record it paints from.
  button.host->destroy_window(button.tooltip.window);
  button.host->destroy_window(button.window);
  button.held = 0;
}

void set_button_state(Button& button, int state) {
  button.state = state;
  button.on_click(state);
}

void button_press(Button& button) {
  button.state = button.toggle ? 1 - button.state : 1;
  button.held = 1;
  if (button.host != nullptr) {
    button.host->invalidate(button.window);
    button.host->set_capture(button.window);
  }
}

void button_release(Button& button) {
  // A release whose press went to another window is not a click here.
  if (!button.held) return;
  button.held = 0;
  if (button.host != nullptr && button.host->capture() == button.window) {
    button.host->release_capture();
  }
  if (!button.toggle) button.state = 0;
  button.on_click(button.state);
  // on_click may have destroyed the window; invalidate ignores a dead one.
  if (button.host != nullptr) button.host->invalidate(button.window);
}

void tick_tooltip_rest(platform::WindowHost& host, platform::Window window, Tooltip& tooltip,
                       PointerSample& pointer, int& last_x, int& last_y, int& rest_ticks) {
  const platform::Point p = sample_pointer(host, pointer);
  if (p.x == last_x && p.y == last_y) {
    // A pointer resting outside the control changes nothing.
    if (!host.window_rect(window).contains(p.x, p.y)) return;
    if (rest_ticks < INT_MAX) ++rest_ticks;
    if (rest_ticks > 0 && host.is_visible(window)) show_tooltip(tooltip, p.x, p.y);
  } else {
    rest_ticks = 0;
    last_x = p.x;
    last_y = p.y;
    hide_tooltip(tooltip);
  }
}

void button_tick(Button& button) {
  if (button.host == nullptr || button.window == nullptr) return;
  PointerSample& pointer =
      button.shared_pointer != nullptr ? *button.shared_pointer : button.own_pointer;
  tick_tooltip_rest(*button.host, button.window, button.tooltip, pointer, button.last_cursor_x,
                    button.last_cursor_y, button.rest_ticks);
}

void paint_button(const Button& button, Canvas& canvas) {
  if (button.image == nullptr) return;
  if (button.state != 0 && button.pressed_face) {
    draw_pressed_image(canvas, 0, 0, button.width, button.height, button.pressed_face.get());
  } else {
    draw_image(canvas, 0, 0, button.width, button.height, button.image, button.state != 0);
  }
}

void Button::on_paint(Canvas& canvas) { paint_button(*this, canvas); }

void Button::on_mouse_down(platform::MouseButton which, int, int, platform::KeyModifiers) {
  if (which == platform::MouseButton::left) button_press(*this);
}

void Button::on_mouse_up(platform::MouseButton which, int, int, platform::KeyModifiers) {
  if (which == platform::MouseButton::left) button_release(*this);
}

void Button::on_timer(int timer_id) {
  if (timer_id == kControlTimerId) button_tick(*this);
}
