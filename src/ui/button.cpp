/*
 * Runs a button from creation to destruction: the record is filled first, then gets its window and
 * help, and left-button events change state, held and capture through button_press and
 * button_release. Painting only reads the state, so a change of look shows once a repaint is asked
 * for. The recoloured face is prepared at initialisation, and painting does without it when it is
 * missing.
 */
#include "ui/button.h"

#include <new>

void init_button(Button& button, const Image& image, ButtonKind kind, ButtonClick on_click) {
  button.width = image.width;
  button.height = image.height;
  button.image = image.pixels;
  const int count = image.width * image.height;
  // A failed allocation leaves the pointer null, which is not an error here: creation goes on.
  button.pressed_face.reset(image.pixels != nullptr && count > 0 ? new (std::nothrow) Colour[count]
                                                                 : nullptr);
  // A false result means some recoloured pixel came out as IMAGE_KEY_COLOUR and would be skipped
  // as transparent when drawn, so the copy is dropped.
  if (button.pressed_face && !press_image_pixels(image.pixels, count, button.pressed_face.get())) {
    button.pressed_face.reset();
  }
  button.toggle = kind == ButtonKind::toggle ? 1 : 0;
  button.on_click = on_click;
  button.state = 0;
  button.held = 0;
  reset_help_rest(button.help);
}

int create_button(Button& button, platform::WindowHost& host, platform::Window parent, int x,
                  int y, const Image& image, ButtonKind kind, ButtonClick on_click,
                  const char* help_text, PointerSample* shared_pointer) {
  init_button(button, image, kind, on_click);
  // One extra row: the pressed look is drawn one pixel lower.
  platform::WindowSpec shape =
      child_window_spec(kButtonClassName, parent, x, y, image.width, image.height + 1);
  // The parent's background shows through the face's transparent pixels.
  shape.shows_parent = true;
  if (create_control_window(button, host, shape) != 0) return -1;
  start_control_help(button, help_text, shared_pointer);
  return 0;
}

void move_button(Button& button, int x, int y) {
  move_control_window(button, x, y, button.width, button.height + 1);
}

void destroy_button(Button& button) {
  if (button.host == nullptr) return;
  stop_control_help(button);
  destroy_control_window(button);
  button.held = 0;
}

void set_button_state(Button& button, int state) {
  // Stored first, so an owner that reads the button inside on_click finds the new state.
  button.state = state;
  button.on_click(state);
}

void switch_button_off(Button& button) {
  set_button_state(button, 0);
  repaint_control(button);
}

void button_press(Button& button) {
  button.state = button.toggle ? 1 - button.state : 1;
  button.held = 1;
  repaint_control(button);
  if (button.host != nullptr) button.host->set_capture(button.window);
}

void button_release(Button& button) {
  // A release whose press went to another window is not a click here.
  if (!button.held) return;
  // Cleared before the calls below, so a second release arriving during on_click returns at once.
  button.held = 0;
  // The capture may have gone to another window since the press; only this button's own is given
  // up.
  if (button.host != nullptr && button.host->capture() == button.window) {
    button.host->release_capture();
  }
  if (!button.toggle) button.state = 0;
  button.on_click(button.state);
  // on_click may have destroyed the window; invalidate ignores a dead one.
  repaint_control(button);
}

bool button_tick(Button& button) { return tick_control_help(button); }

void paint_button(const Button& button, Canvas& canvas) {
  if (button.image == nullptr) return;
  // For a 42 x 22 face the window is 23 rows high: the pressed look fills rows 1 to 22, the normal
  // one rows 0 to 21.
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

bool Button::tick() { return button_tick(*this); }
