// A window host without a window system: windows are records in memory.
// Tests create windows through the ordinary interface, then drive them like
// a user would (clicks and keys at coordinates, the passing of time) and
// read the pixels the windows compose to.
#pragma once
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/window_host.h"
#include "base/canvas.h"

namespace platform {

// Non-client border widths of a window kind: what lies between the window
// rectangle and the client area.
struct Insets {
  int left;
  int top;
  int right;
  int bottom;
};

// The system's sizes the headless host answers; the defaults are those of
// the Windows the program is tested on.
struct HeadlessMetrics {
  int screen_width = 1024;
  int screen_height = 768;
  int full_screen_width = 1024;
  int full_screen_height = 749;
  Rect work_area{0, 0, 1024, 749};  // every window's monitor's
  int frame_width = 4;
  int frame_height = 4;
  int menu_height = 19;
  int small_caption_height = 16;
  int minimized_width = 160;  // SM_CXMINIMIZED: a minimised window's size at its icon place
  int minimized_height = 24;  // SM_CYMINIMIZED
  // Where a minimised window stands: Windows keeps it off the screen; Wine
  // without a window manager puts its icon at the screen's bottom left
  // (0, 744).
  Point minimized_place{-32000, -32000};
  Insets top_level{3, 22, 3, 3};  // caption and fixed frame
  Insets tool{3, 19, 3, 3};       // small caption and fixed frame
  Insets thin_border{1, 1, 1, 1};
};

// What the windows asked of the host since the counts were last reset: the
// cost of a window while nothing happens, for tests and benchmarks.
struct HostCallCounts {
  long calls = 0;          // calls of the WindowHost interface, these below included
  long pointer_reads = 0;  // pointer_position
  long invalidates = 0;    // invalidate, redraw_frame and moves that repaint
  long paints = 0;         // on_paint calls
};

class HeadlessHost final : public WindowHost {
 public:
  explicit HeadlessHost(const HeadlessMetrics& metrics = HeadlessMetrics());
  ~HeadlessHost() override;
  HeadlessHost(const HeadlessHost&) = delete;
  HeadlessHost& operator=(const HeadlessHost&) = delete;

  // --- WindowHost
  Window create_window(const WindowSpec& shape, WindowHandler* handler) override;
  void destroy_window(Window window) override;
  bool is_window(Window window) const override;
  WindowHandler* handler_of(Window window) const override;
  Window parent_of(Window window) const override;
  void move_window(Window window, int x, int y, int width, int height, bool repaint) override;
  void show_window(Window window, int command) override;
  void show_popup(Window window, int x, int y, int width, int height) override;
  bool is_visible(Window window) const override;
  bool is_minimized(Window window) const override;
  void invalidate(Window window) override;
  void update_window(Window window) override;
  void redraw_frame(Window window) override;
  Rect window_rect(Window window) const override;
  Rect client_rect(Window window) const override;
  Point client_to_screen(Window window, Point client) const override;
  void set_timer(Window window, int timer_id, int period_ms) override;
  void kill_timer(Window window, int timer_id) override;
  void restart_timers(int timer_id) override;
  void set_capture(Window window) override;
  void release_capture() override;
  Window capture() const override;
  void set_focus(Window window) override;
  Window focus() const override;
  bool key_pressed(int key_code) const override;
  Point pointer_position() const override;
  std::uint32_t tick_ms() const override;
  Window foreground_window() const override;
  void set_foreground_window(Window window) override;
  int metric(Metric which) const override;
  Rect work_area(Window) const override { return metrics_.work_area; }
  // The headless host draws at 1:1; it keeps what was asked.
  void fit_interface(int width, int height) override { fitted_ = {0, 0, width, height}; }
  Rect fitted_interface() const { return fitted_; }
  int shell_open(Window owner, const char* target) override;
  std::string clipboard_text() override;
  // Answers from the retry answers set, then gives up; every text is kept.
  bool ask_retry(const char* title, const char* text) override;
  int run_message_loop() override;
  void post_quit(int code) override;
  // Queued for run_posted; any thread may post.
  void post(PostedWork work) override;

  // --- what tests do and read
  // Runs, on the calling thread (the tests' GUI thread), the work posted so
  // far and what that work posts in turn; returns how many ran.
  int run_posted();
  // Waits until work is queued or the milliseconds pass: whether any is.
  bool wait_posted(int milliseconds);
  // The whole window as it would show: frame (or a plain grey one), client
  // area, visible children on top.
  MemoryCanvas compose(Window window);
  // Only the client area with its children.
  MemoryCanvas compose_client(Window window);
  // The same into a canvas of the client's size (or larger).
  void compose_client(Window window, Canvas& into);
  // Paints every shown window that waits for a repaint, as the system's
  // message loop does once its queue is empty.
  void paint_pending();

  // Mouse events at client coordinates of a window (or of the window that
  // holds the capture, translated); the pointer moves there too.
  void mouse_down(Window window, int x, int y, MouseButton button = MouseButton::left,
                  KeyModifiers modifiers = {});
  void mouse_up(Window window, int x, int y, MouseButton button = MouseButton::left,
                KeyModifiers modifiers = {});
  void double_click(Window window, int x, int y, MouseButton button = MouseButton::left,
                    KeyModifiers modifiers = {});
  void click(Window window, int x, int y, MouseButton button = MouseButton::left,
             KeyModifiers modifiers = {});
  // A mouse move to client (x, y) of a window, or to the window that holds
  // the capture, translated; the pointer moves there too.
  void mouse_move(Window window, int x, int y, KeyModifiers modifiers = {});
  // A press and release at a screen point: goes to the topmost visible
  // window there that takes the mouse (popups let it through), its frame or
  // the deepest child under the point.
  void click_screen(int x, int y, MouseButton button = MouseButton::left);
  // A user's drag from one screen point to another. On a top-level window's
  // caption (above its client area), when the window does not take the
  // press, the system's move loop moves the window by the distance; on a
  // client area the window under the press gets the press, a move and the
  // release at the end point (routed through any capture it takes).
  void drag_screen(int from_x, int from_y, int to_x, int to_y);
  // The topmost visible window at a screen point (a child when one is
  // there), nullptr if none: what shows there.
  Window window_at(int x, int y) const;

  // Keys to the window with the focus. key_down also holds the key's state
  // down until key_up.
  void key_down(int key_code, KeyModifiers modifiers = {});
  void key_up(int key_code);
  void type_char(unsigned char c);
  // Text typed as characters, one event per byte.
  void type_text(const char* text);

  // Lets time pass: the posted work runs first, then every timer due
  // fires, in time order.
  void advance_time(int milliseconds);

  void set_pointer(Point point) { pointer_ = point; }
  void set_clipboard_text(std::string text) { clipboard_ = std::move(text); }
  // Puts a window outside the program in front (nullptr window).
  void set_foreground_elsewhere();
  // The other program's window in front closes: the system hands the
  // foreground to the program's topmost visible window that can take it
  // (never a popup, a child or a minimised window), if there is one.
  void close_window_elsewhere();

  const std::vector<std::string>& shell_open_calls() const { return shell_calls_; }
  // The owner window of each of those calls.
  const std::vector<Window>& shell_open_owners() const { return shell_owners_; }
  // Every later open fails (no browser, no such file), or succeeds again.
  void set_shell_open_fails(bool fails) { shell_fails_ = fails; }
  // The system's close command (Alt+F4) on a window: the handler decides;
  // a window whose handler leaves it to the system is destroyed.
  void system_close(Window window);
  // The answers of the next message boxes (true: try again), in order.
  void set_retry_answers(std::vector<bool> answers) { retry_answers_ = std::move(answers); }
  const std::vector<std::string>& retry_questions() const { return retry_questions_; }
  std::optional<int> quit_code() const { return quit_code_; }
  // Windows in creation order, destroyed ones left out.
  std::vector<Window> windows() const;
  // The shape a window was created with.
  const WindowSpec& spec_of(Window window) const;
  bool is_active(Window window) const;
  // Active timers of a window: id -> period in ms.
  std::map<int, int> timers_of(Window window) const;
  // Whether the window's client area waits for a repaint.
  bool needs_paint(Window window) const;
  HostCallCounts call_counts() const;
  void reset_call_counts();

 private:
  struct Node;
  Node* node(Window window) const;
  Window handle(const Node* node) const;
  Insets insets_of(const Node& node) const;
  Point screen_origin(const Node& node) const;
  Point client_origin(const Node& node) const;
  bool shown(const Node& node) const;
  void paint_node(Node& node);
  void destroy_node(Node& node);
  // Hides the visible windows the owner owns, or shows those it hid.
  void show_owned(Window owner, bool shown);
  void compose_into(Node& node, Canvas& target, int x, int y, bool whole);
  void paint_client(Node& node, Canvas& target, int x, int y);
  Window route_mouse(Window window, int* x, int* y) const;
  Window deepest_child_at(Window window, int screen_x, int screen_y) const;
  Window window_at(int x, int y, bool mouse) const;

  HeadlessMetrics metrics_;
  Rect fitted_{0, 0, 0, 0};
  std::vector<std::unique_ptr<Node>> nodes_;  // never shrinks: handles stay unique
  Window capture_ = nullptr;
  Window focus_ = nullptr;
  Window foreground_ = nullptr;
  Point pointer_{0, 0};
  std::set<int> keys_down_;
  std::string clipboard_;
  std::vector<std::string> shell_calls_;
  std::vector<Window> shell_owners_;
  bool shell_fails_ = false;
  std::vector<bool> retry_answers_;
  std::vector<std::string> retry_questions_;
  std::optional<int> quit_code_;
  long long now_ms_ = 0;
  long long z_counter_ = 0;
  // The posted work: the one part of the host other threads reach.
  std::mutex posted_lock_;
  std::condition_variable posted_;
  std::deque<PostedWork> queue_;
  // Workers ask for repaints too (invalidate), so the counts are atomic.
  struct Counts {
    std::atomic<long> calls{0};
    std::atomic<long> pointer_reads{0};
    std::atomic<long> invalidates{0};
    std::atomic<long> paints{0};
  };
  mutable Counts counts_;
};

}  // namespace platform
