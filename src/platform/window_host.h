// The window host: the one door between the program's windows and the
// window system. A window is a record that implements WindowHandler (the
// events it takes and its painter); the host creates the real window, turns
// the system's messages into those events and hands the painter a Canvas.
//
// Two hosts implement this interface: the Windows one (real windows, the
// class names the program registers) and the headless one (windows kept in
// memory for tests, src/platform/headless/headless_host.h).
//
// Coordinates: window rectangles and the pointer are in screen pixels;
// mouse events and client rectangles are in the window's client pixels;
// a child window's position in move_window is in its parent's client pixels.
#pragma once
#include <cstdint>
#include <string>

#include "base/callback.h"

class Canvas;

namespace platform {

struct WindowTag;
// A window as the host knows it; nullptr is "no window". On Windows it is
// the window handle itself.
using Window = WindowTag*;

struct Point {
  int x;
  int y;
};

// Right and bottom are exclusive.
struct Rect {
  int left;
  int top;
  int right;
  int bottom;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

enum class WindowKind {
  top_level,  // overlapped window with the system's caption and border
  tool,       // owned tool window (small caption), e.g. the sticky panels
  popup,      // owned popup that never takes the activation (a tooltip): see show_popup
  child,      // child of parent, clipped to its client area
};

struct WindowSpec {
  WindowKind kind = WindowKind::top_level;
  const char* class_name = "";  // registered on first use
  const char* title = "";
  Window parent = nullptr;  // parent of a child; owner of a tool or popup window
  int x = 0;                // screen position, or the parent's client position for a child
  int y = 0;
  int width = 0;  // whole window, frame included
  int height = 0;
  bool visible = false;       // shown at creation
  bool double_clicks = false;  // the class takes double clicks
  bool thin_border = false;    // a popup with a one-pixel border (tooltips)
  // The window's painting leaves its children's areas alone, so that a
  // layout change repaints each pixel once.
  bool clip_children = false;
  // A child whose painter leaves pixels alone (a button's transparent
  // ones), for a parent that clips its children: the host paints the
  // parent's picture of the child's area beneath the child's own and shows
  // both at once.
  bool shows_parent = false;
  int icon_resource = 0;       // class icon from the program's resources; 0 none
};

enum class MouseButton { left, right, middle };

struct KeyModifiers {
  bool shift = false;
  bool ctrl = false;
};

// Key codes of key-down events and key_pressed: the Windows virtual-key
// numbers; letters and digits are their upper-case ASCII codes.
namespace key {
constexpr int back = 0x08;
constexpr int tab = 0x09;
constexpr int enter = 0x0D;
constexpr int shift = 0x10;
constexpr int control = 0x11;
constexpr int escape = 0x1B;
constexpr int page_up = 0x21;
constexpr int page_down = 0x22;
constexpr int end = 0x23;
constexpr int home = 0x24;
constexpr int left = 0x25;
constexpr int up = 0x26;
constexpr int right = 0x27;
constexpr int down = 0x28;
constexpr int insert = 0x2D;
constexpr int del = 0x2E;
}  // namespace key

// Show commands, with the numbers Windows gives them (the program entry's
// show command is one of these).
namespace show {
constexpr int hide = 0;
constexpr int normal = 1;
constexpr int minimize = 6;
constexpr int show = 5;
constexpr int restore = 9;
}  // namespace show

enum class Metric {
  screen_width,             // SM_CXSCREEN
  screen_height,            // SM_CYSCREEN
  full_screen_width,        // SM_CXFULLSCREEN: client width of a maximised window
  full_screen_height,       // SM_CYFULLSCREEN
  frame_width,              // SM_CXFRAME: sizing-frame width
  frame_height,             // SM_CYFRAME
  menu_height,              // SM_CYMENU: title band of the main window's frame
  small_caption_height,     // SM_CYSMCAPTION: title band of the other frames
};

// What a window record implements. Every event has a default that does
// nothing, so a record implements only what it takes. Events arrive on the
// GUI thread only. A handler may destroy its own window (or others) inside
// any event.
class WindowHandler {
 public:
  virtual ~WindowHandler() = default;

  // The first event: the window exists (before create_window returns).
  virtual void on_created(Window) {}
  // The window is being destroyed; no event follows.
  virtual void on_destroyed() {}

  // Paints the client area; (0, 0) is the client's top-left corner.
  virtual void on_paint(Canvas&) {}
  // True when every on_paint sets every pixel of the client area (no
  // transparent corner, nothing left outside the picture): the host then
  // shows the paint as it is, without marking and finding what was left
  // alone. False (the default) lets the painter leave pixels alone.
  virtual bool paints_whole_client() const { return false; }

  // Mouse at client coordinates. Move events also arrive while the window
  // holds the capture with the pointer outside it (coordinates may then be
  // negative or beyond the client size).
  virtual void on_mouse_down(MouseButton, int /*x*/, int /*y*/, KeyModifiers) {}
  virtual void on_mouse_up(MouseButton, int /*x*/, int /*y*/, KeyModifiers) {}
  virtual void on_mouse_move(int /*x*/, int /*y*/, KeyModifiers) {}
  // Only for classes with double_clicks; replaces the second mouse down.
  virtual void on_double_click(MouseButton, int /*x*/, int /*y*/, KeyModifiers) {}

  // Keys go to the window with the keyboard focus.
  virtual void on_key_down(int /*key*/, KeyModifiers) {}
  // A typed character, a Windows-1252 byte.
  virtual void on_char(unsigned char) {}

  virtual void on_timer(int /*timer_id*/) {}
  virtual void on_focus(bool /*gained*/) {}
  // The window became the active window (true) or stopped being it.
  virtual void on_activate(bool /*active*/) {}
  // The program became the active application (true) or stopped being it.
  virtual void on_app_activate(bool /*active*/) {}
  // The window's position or size changed (also after move_window).
  virtual void on_moved() {}
  // The system's close command on the window (Alt+F4, the window menu's
  // close). Return true when handled, and the window stays; false lets the
  // system destroy it.
  virtual bool on_close() { return false; }

  // Self-drawn frames. A window whose draws_frame() is true never gets the
  // system's caption or border drawn: the host calls on_paint_frame on
  // every activation change and non-client paint, with a canvas over the
  // whole window ((0, 0) is the window's top-left corner) and the active
  // flag as last told by the system (false until the first activation).
  virtual bool draws_frame() const { return false; }
  virtual void on_paint_frame(Canvas&, int /*width*/, int /*height*/, bool /*active*/) {}
  // A mouse press on the frame, at screen coordinates. Return true when
  // handled; false lets the system do its default (the title band drags
  // the window).
  virtual bool on_frame_mouse_down(MouseButton, int /*screen_x*/, int /*screen_y*/) {
    return false;
  }
};

// Work handed to the GUI thread by post: called once, with true when it
// runs there, or with false when the host cannot deliver it (the host goes
// first, the posting fails); either call is its last, so it may free its
// context.
using PostedWork = Callback<void(bool run)>;

// The window system. Functions that take a window do nothing (or answer
// zeros) for nullptr or a destroyed window. Every function but post is for
// the GUI thread alone.
class WindowHost {
 public:
  virtual ~WindowHost() = default;

  // Creates a window for the handler, which must outlive it. nullptr on
  // failure.
  virtual Window create_window(const WindowSpec& shape, WindowHandler* handler) = 0;
  // Destroys the window, its children and the windows it owns.
  virtual void destroy_window(Window window) = 0;
  virtual bool is_window(Window window) const = 0;
  // The handler given at creation, nullptr for no window.
  virtual WindowHandler* handler_of(Window window) const = 0;
  // Parent of a child window, owner of a tool or popup; nullptr for a
  // top-level window.
  virtual Window parent_of(Window window) const = 0;

  // Position (screen, or parent client for a child) and whole size.
  virtual void move_window(Window window, int x, int y, int width, int height,
                           bool repaint) = 0;
  // One of the show:: commands.
  virtual void show_window(Window window, int command) = 0;
  // Shows a popup at a screen rectangle, above every other window of the
  // program, without activating it. A popup never becomes the active or the
  // foreground window: not when shown or handed the foreground, nor when the
  // window in front goes away; and the mouse goes through it to the windows
  // beneath. Hide it with show::hide.
  virtual void show_popup(Window window, int x, int y, int width, int height) = 0;
  virtual bool is_visible(Window window) const = 0;
  // Minimised (iconic): the system then keeps the window at its icon place
  // (-32000, -32000 on Windows) with the icon's size. The visible windows
  // it owns hide, keeping their places, and show again when it is
  // restored.
  virtual bool is_minimized(Window window) const = 0;
  // Marks the whole client area for repainting.
  virtual void invalidate(Window window) = 0;
  // Paints now what is marked for repainting.
  virtual void update_window(Window window) = 0;
  // Also repaints the frame (after an activation or size change).
  virtual void redraw_frame(Window window) = 0;

  // Screen rectangle of the whole window.
  virtual Rect window_rect(Window window) const = 0;
  // Client rectangle: (0, 0, client width, client height).
  virtual Rect client_rect(Window window) const = 0;
  // Screen position of a client point.
  virtual Point client_to_screen(Window window, Point client) const = 0;

  // A timer that calls on_timer(timer_id) every period_ms until killed;
  // setting an existing id again restarts it.
  virtual void set_timer(Window window, int timer_id, int period_ms) = 0;
  virtual void kill_timer(Window window, int timer_id) = 0;
  // Restarts at once every running timer of that number, of every window,
  // each with its own period: timers restarted together tick together (on
  // Windows, one wake-up of the program for all of them).
  virtual void restart_timers(int timer_id) = 0;

  // Mouse capture: the window gets every mouse event until released.
  virtual void set_capture(Window window) = 0;
  virtual void release_capture() = 0;
  virtual Window capture() const = 0;

  // The focus given to a window of an inactive top-level window activates
  // that one.
  virtual void set_focus(Window window) = 0;
  virtual Window focus() const = 0;
  // Whether a key (key:: code) is held down now.
  virtual bool key_pressed(int key_code) const = 0;

  // The pointer in screen coordinates.
  virtual Point pointer_position() const = 0;
  // Milliseconds of a clock that only moves on (and wraps); only
  // differences count. Tells one round of the controls' timer ticks from
  // the next.
  virtual std::uint32_t tick_ms() const = 0;
  virtual Window foreground_window() const = 0;
  // Brings a window to the front and activates it; a popup is refused. A
  // control of the program that holds the keyboard focus keeps it (the
  // system would put it on the window brought to the front).
  virtual void set_foreground_window(Window window) = 0;
  virtual int metric(Metric which) const = 0;
  // The work area (the screen less the task bar) of the monitor the window
  // is on, the nearest one when it is on none; the primary monitor's for
  // nullptr. Screen coordinates.
  virtual Rect work_area(Window window) const = 0;
  // The interface needs width x height of the screen at 1:1 (the main
  // window with its panels): a host that draws at a scale above 1 takes the
  // largest one, down to 1, at which that fits its work area. Called before
  // the first window is made.
  virtual void fit_interface(int width, int height) = 0;

  // Opens a file or a web address with the shell's "open" verb, the
  // window as owner of anything the shell shows. 0 success, -1 failure.
  virtual int shell_open(Window owner, const char* target) = 0;
  // The clipboard's plain text; empty when it holds none.
  virtual std::string clipboard_text() = 0;
  // A message box with the title and the text, a warning, and the buttons
  // to try again and to give up; true when the user chose to try again.
  virtual bool ask_retry(const char* title, const char* text) = 0;

  // Runs the message loop until quit; returns the quit code.
  virtual int run_message_loop() = 0;
  // Ends the message loop with the code (from any event handler).
  virtual void post_quit(int code) = 0;
  // From any thread: the work runs on the GUI thread, in the order posted,
  // between the events (Windows: a posted message to a window of the
  // host's own, so modal loops run it too). The one way a worker reaches
  // windows, controls and what they show.
  virtual void post(PostedWork work) = 0;
};

// The host of the system the program runs on; nullptr where there is no
// window system (the native build).
WindowHost* system_window_host();

}  // namespace platform
