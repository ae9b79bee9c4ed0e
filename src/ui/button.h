// The skinned button: a child window that shows a colour image instead of a
// caption, sinks and turns greener while held down or switched on, calls its
// owner's function when released, and shows its help text in a tooltip when
// the pointer rests on it.
//
// State machine (left mouse button; "held" is a press on this button that
// waits for its release, the mouse being captured meanwhile):
//
//   kind    event                 state        then
//   push    press                 -> 1         held, capture, repaint
//   push    release (anywhere)    -> 0         release capture, on_click(0), repaint
//   toggle  press                 s -> 1 - s   held, capture, repaint
//   toggle  release (anywhere)    kept         release capture, on_click(s), repaint
//   either  release, not held     kept         nothing
//   either  set_button_state(s)   -> s         on_click(s), no repaint (also when s is the state)
//
// The class takes no double clicks: a double click arrives as two presses and
// two releases, so a toggle switches twice and ends where it started.
#pragma once
#include <memory>

#include "base/callback.h"
#include "base/canvas.h"
#include "platform/window_host.h"
#include "ui/font.h"
#include "ui/helped_control.h"
#include "ui/pointer_sample.h"

constexpr const char* kButtonClassName = "VorlixButtonWindowClass";

// Called after every release with the button's state then (always 0 for a
// push button). Owners that need no action pass the default callback.
using ButtonClick = Callback<void(int state)>;

enum class ButtonKind { push, toggle };

struct Button final : HelpedControl {
  int width = 0;                         // image width in pixels
  int height = 0;                        // image height in pixels; the window is one taller
  int state = 0;                         // 0 up / off, 1 down / on
  int toggle = 0;                        // non-zero: toggle button; 0: push button
  const Colour* image = nullptr;         // the face, width x height, constant artwork
  // The face's pressed look worked out once; empty when it could not be
  // (the pressed look is then worked out at each paint).
  std::unique_ptr<Colour[]> pressed_face;
  ButtonClick on_click;                  // does nothing by default
  int held = 0;                          // 1 between a press on this button and its release

  void on_paint(Canvas& canvas) override;
  void on_mouse_down(platform::MouseButton which, int x, int y, platform::KeyModifiers) override;
  void on_mouse_up(platform::MouseButton which, int x, int y, platform::KeyModifiers) override;
  bool tick() override;
};

// Fills the record for an image, a kind and an action, without a window
// (create_button does this first; tests drive such a record directly).
void init_button(Button& button, const Image& image, ButtonKind kind, ButtonClick on_click);

// Creates the visible child window at (x, y) in the parent's client area,
// image.width x (image.height + 1), with its tooltip and its 250 ms timer.
// Controls that tick together may share one pointer reading per tick and
// one timer (shared_pointer, owned by their window). 0 success, -1 when the window
// could not be created.
int create_button(Button& button, platform::WindowHost& host, platform::Window parent, int x,
                  int y, const Image& image, ButtonKind kind, ButtonClick on_click,
                  const char* help_text, PointerSample* shared_pointer = nullptr);
// Moves the window to (x, y) in the parent's client area, keeps it one pixel
// taller than the image, and repaints it.
void move_button(Button& button, int x, int y);
// Destroys the window and its tooltip.
void destroy_button(Button& button);
// Stores the state and calls on_click with it, as a user's switch would; does
// not repaint.
void set_button_state(Button& button, int state);
// Switches the button off as above and asks for a repaint of its new look.
void switch_button_off(Button& button);

// Mouse events of the left button, as the window receives them.
void button_press(Button& button);
void button_release(Button& button);
// The 250 ms tick; whether the button wants the next one (its help does).
bool button_tick(Button& button);

// Paints the face at (0, 0), pressed look when the state is non-zero. Erases
// nothing.
void paint_button(const Button& button, Canvas& canvas);
