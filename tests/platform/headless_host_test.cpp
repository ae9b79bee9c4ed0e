/*
 * Plays input, time and window calls against a HeadlessHost and compares the lines its handlers
 * log with an expected list, so that both the receiver and the order of events are checked. The
 * fixture's make ties a Recorder to a new visible window; calls on the host then come back as
 * callbacks that append to the shared log. Timers run when advance_time is called, without real
 * waiting. The layout numbers rest on a frame of 3 columns at each side, 22 rows above the client
 * area and 3 below it.
 */
#include "platform/headless/headless_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using platform::HeadlessHost;
using platform::MouseButton;
using platform::Window;
using platform::WindowKind;
using platform::WindowSpec;

// Records every event as a line of text and paints a solid colour.
struct Recorder final : platform::WindowHandler {
  explicit Recorder(std::vector<std::string>* log, std::string name, Colour colour = 0)
      : log(log), name(std::move(name)), colour(colour) {}
  // The handle is kept because on_mouse_down needs it to destroy its own window.
  void on_created(Window w) override { window = w; }
  void on_destroyed() override { add("destroyed"); }
  void on_paint(Canvas& c) override { c.fill_rect(0, 0, c.width(), c.height(), colour); }
  // The line is logged before the window goes, so "down" stands ahead of "destroyed" when
  // destroy_on_down is set. That path needs host, which the fixture's make fills in.
  void on_mouse_down(MouseButton, int x, int y, platform::KeyModifiers m) override {
    add("down " + std::to_string(x) + "," + std::to_string(y) + (m.shift ? " shift" : ""));
    if (destroy_on_down) host->destroy_window(window);
  }
  void on_mouse_up(MouseButton, int x, int y, platform::KeyModifiers) override {
    add("up " + std::to_string(x) + "," + std::to_string(y));
  }
  void on_double_click(MouseButton, int x, int y, platform::KeyModifiers) override {
    add("double " + std::to_string(x) + "," + std::to_string(y));
  }
  void on_key_down(int key, platform::KeyModifiers m) override {
    add("key " + std::to_string(key) + (m.ctrl ? " ctrl" : ""));
  }
  void on_char(unsigned char c) override { add(std::string("char ") + static_cast<char>(c)); }
  void on_timer(int id) override { add("timer " + std::to_string(id)); }
  void on_focus(bool gained) override { add(gained ? "focus" : "blur"); }
  void on_activate(bool active) override { add(active ? "active" : "inactive"); }
  bool draws_frame() const override { return frame; }
  void on_paint_frame(Canvas& c, int w, int h, bool active) override {
    c.fill_rect(0, 0, w, h, active ? rgb(0, 255, 0) : rgb(0, 80, 0));
  }
  // True reports the press as handled: a click on the frame leaves this one line, with no "down"
  // or "up" after it.
  bool on_frame_mouse_down(MouseButton, int x, int y) override {
    add("frame " + std::to_string(x) + "," + std::to_string(y));
    return true;
  }
  void add(const std::string& what) { log->push_back(name + ": " + what); }

  std::vector<std::string>* log;
  std::string name;
  Colour colour;
  Window window = nullptr;
  HeadlessHost* host = nullptr;
  // Makes draws_frame answer true. The tests that look at the frame set it before the window is
  // created.
  bool frame = false;
  bool destroy_on_down = false;
};

class HeadlessHostTest : public ::testing::Test {
 protected:
  // Windows start visible and take double clicks, so a test needn't show them first. r.host is set
  // before create_window, so it is there for an event that comes during creation.
  Window make(Recorder& r, WindowKind kind, Window parent, int x, int y, int w, int h) {
    WindowSpec shape;
    shape.kind = kind;
    shape.class_name = "Test";
    shape.parent = parent;
    shape.x = x;
    shape.y = y;
    shape.width = w;
    shape.height = h;
    shape.visible = true;
    shape.double_clicks = true;
    r.host = &host;
    return host.create_window(shape, &r);
  }
  HeadlessHost host;
  std::vector<std::string> log;
};

// The client area is 200 - 3 - 3 = 194 wide and 100 - 22 - 3 = 75 high. The child starts at 150,60
// in it and is 100 by 50, so only its first 44 columns and 15 rows can show.
TEST_F(HeadlessHostTest, ComposesFrameClientAndClippedChildren) {
  Recorder top(&log, "top", rgb(10, 10, 10));
  Recorder child(&log, "child", rgb(200, 0, 0));
  Recorder grandchild(&log, "grandchild", rgb(0, 0, 200));
  top.frame = true;
  const Window t = make(top, WindowKind::top_level, nullptr, 100, 50, 200, 100);
  const Window c = make(child, WindowKind::child, t, 150, 60, 100, 50);  // past the client's edge
  make(grandchild, WindowKind::child, c, 10, 10, 5, 5);
  EXPECT_EQ(host.client_rect(t).width(), 194);
  EXPECT_EQ(host.client_rect(t).height(), 75);
  EXPECT_EQ(host.window_rect(c).left, 100 + 3 + 150);
  EXPECT_EQ(host.window_rect(c).top, 50 + 22 + 60);

  const MemoryCanvas shot = host.compose(t);
  EXPECT_EQ(shot.pixel(0, 0), rgb(0, 80, 0));     // frame, inactive
  EXPECT_EQ(shot.pixel(3, 22), rgb(10, 10, 10));  // client
  EXPECT_EQ(shot.pixel(3 + 150, 22 + 60), rgb(200, 0, 0));
  EXPECT_EQ(shot.pixel(3 + 193, 22 + 74), rgb(200, 0, 0));  // last client pixel
  EXPECT_EQ(shot.pixel(3 + 194, 22 + 74), rgb(0, 80, 0));   // the frame again: clipped
  // The grandchild's top left pixel: 150 + 10 and 60 + 10 in the client area of the top window,
  // with the frame added.
  EXPECT_EQ(shot.pixel(3 + 160, 22 + 70), rgb(0, 0, 200));
  // Hiding the child must take the grandchild out of the picture as well, so the pixel it covered
  // shows the top window's colour again.
  host.show_window(c, platform::show::hide);
  EXPECT_EQ(host.compose(t).pixel(3 + 160, 22 + 70), rgb(10, 10, 10));
  // The frame is painted with the active flag, so becoming the foreground window turns it from
  // dark to bright green.
  host.set_foreground_window(t);
  EXPECT_EQ(host.compose(t).pixel(0, 0), rgb(0, 255, 0));
}

TEST_F(HeadlessHostTest, ClicksGoToTheFrameTheClientOrTheDeepestChild) {
  Recorder top(&log, "top");
  Recorder child(&log, "child");
  top.frame = true;
  const Window t = make(top, WindowKind::top_level, nullptr, 0, 0, 200, 100);
  make(child, WindowKind::child, t, 10, 10, 50, 20);
  // Row 8 is above the client area, which starts at row 22, so the frame gets the press. The
  // window stands at 0,0, which makes the screen point and the logged point equal.
  host.click_screen(190, 8);
  host.click_screen(3 + 100, 22 + 50);
  // Screen point 18,34 is 15,12 in the client area, and less the child's place at 10,10 that
  // leaves 5,2 for the child.
  host.click_screen(3 + 15, 22 + 12);
  host.click_screen(500, 500);  // nothing there
  const std::vector<std::string> expected = {"top: frame 190,8",   "top: down 100,50",
                                             "top: up 100,50",     "child: down 5,2",
                                             "child: up 5,2"};
  EXPECT_EQ(log, expected);
}

// A captured event keeps its screen point but is told in the capturing window's coordinates: 5,5
// in the top window is -5,-5 in a child placed at 10,10. Negative positions are therefore normal
// for a handler that holds the capture.
TEST_F(HeadlessHostTest, CaptureTakesEveryMouseEvent) {
  Recorder top(&log, "top");
  Recorder child(&log, "child");
  const Window t = make(top, WindowKind::top_level, nullptr, 0, 0, 200, 100);
  const Window c = make(child, WindowKind::child, t, 10, 10, 50, 20);
  host.set_capture(c);
  host.mouse_down(t, 5, 5, MouseButton::left, {true, false});
  // From here the target named in the call counts again, so the release goes to the top window.
  // The child, which had the press, hears no "up".
  host.release_capture();
  host.mouse_up(t, 5, 5);
  host.double_click(c, 1, 2);
  const std::vector<std::string> expected = {"child: down -5,-5 shift", "top: up 5,5",
                                             "child: double 1,2"};
  EXPECT_EQ(log, expected);
  // The host keeps the pointer in screen coordinates: 3 for the frame, 10 for the child's place
  // and 1 for the click inside it.
  EXPECT_EQ(host.pointer_position().x, 3 + 10 + 1);
}

TEST_F(HeadlessHostTest, TimersFireInTimeOrderUntilKilled) {
  Recorder a(&log, "a");
  Recorder b(&log, "b");
  const Window wa = make(a, WindowKind::top_level, nullptr, 0, 0, 10, 10);
  const Window wb = make(b, WindowKind::top_level, nullptr, 0, 0, 10, 10);
  host.set_timer(wa, 1, 250);
  host.set_timer(wb, 7, 100);
  // The clock stops one millisecond short of a's first tick. b is due at 100 and 200, so it ticks
  // twice within the one call.
  host.advance_time(249);
  EXPECT_EQ(log, (std::vector<std::string>{"b: timer 7", "b: timer 7"}));
  log.clear();
  host.advance_time(1);
  EXPECT_EQ(log, (std::vector<std::string>{"a: timer 1"}));
  host.kill_timer(wb, 7);
  log.clear();
  // The clock goes from 250 to 750, and a is due at 500 and 750. A timer counts on from its last
  // due time, wherever the calls to advance_time happen to stop.
  host.advance_time(500);
  EXPECT_EQ(log, (std::vector<std::string>{"a: timer 1", "a: timer 1"}));
  // timers_of gives the period under the timer's number, and a killed timer leaves no entry
  // behind.
  EXPECT_EQ(host.timers_of(wa).at(1), 250);
  EXPECT_TRUE(host.timers_of(wb).empty());
}

TEST_F(HeadlessHostTest, KeysAndCharactersGoToTheFocus) {
  Recorder a(&log, "a");
  Recorder b(&log, "b");
  const Window wa = make(a, WindowKind::top_level, nullptr, 0, 0, 10, 10);
  const Window wb = make(b, WindowKind::child, wa, 0, 0, 5, 5);
  // The modifiers are given as shift, then ctrl, so this is Ctrl+V.
  host.key_down('V', {false, true});  // no focus: nobody
  host.set_focus(wa);
  // Moving the focus tells the loser before the winner: "a: blur" comes ahead of "b: focus" in the
  // expected lines.
  host.set_focus(wb);
  host.key_down('V', {false, true});
  // Characters come from type_text alone. The key_down before it logs the key, 86 for 'V', and no
  // "char" line, so a test that needs both must send both.
  host.type_text("hi");
  EXPECT_TRUE(host.key_pressed('V'));
  host.key_up('V');
  EXPECT_FALSE(host.key_pressed('V'));
  const std::vector<std::string> expected = {"a: focus", "a: blur", "b: focus", "b: key 86 ctrl",
                                             "b: char h", "b: char i"};
  EXPECT_EQ(log, expected);
}

// A popup made with a child as its parent belongs to the child's top-level window. That is why the
// owned window survives the child's end and goes with t, which hears of its own destruction last.
TEST_F(HeadlessHostTest, DestroyingTakesChildrenAndOwnedWindowsOnce) {
  Recorder top(&log, "top");
  Recorder child(&log, "child");
  Recorder owned(&log, "owned");
  Recorder other(&log, "other");
  const Window t = make(top, WindowKind::top_level, nullptr, 0, 0, 200, 100);
  const Window c = make(child, WindowKind::child, t, 10, 10, 50, 20);
  const Window o = make(owned, WindowKind::popup, c, 0, 0, 0, 0);  // owner becomes t
  const Window x = make(other, WindowKind::top_level, nullptr, 0, 0, 20, 20);
  EXPECT_EQ(host.parent_of(o), t);
  child.destroy_on_down = true;
  host.set_focus(c);
  // A click is a press and a release. The press destroys the window, so the release finds no
  // receiver and the log holds no "child: up"; the focus is cleared without a "blur" either.
  host.click(c, 1, 1);  // destroys itself inside its event
  EXPECT_FALSE(host.is_window(c));
  EXPECT_EQ(host.focus(), nullptr);
  host.destroy_window(t);
  // The second call works on a handle that is already dead and must add no further "destroyed"
  // lines.
  host.destroy_window(t);
  EXPECT_FALSE(host.is_window(o));
  EXPECT_TRUE(host.is_window(x));
  const std::vector<std::string> expected = {"child: focus", "child: down 1,1", "child: destroyed",
                                             "owned: destroyed", "top: destroyed"};
  EXPECT_EQ(log, expected);
  // Queries on a dead handle answer with null or an empty rectangle, so callers may still hold
  // one.
  EXPECT_EQ(host.handler_of(t), nullptr);
  EXPECT_EQ(host.window_rect(t).width(), 0);
}

TEST_F(HeadlessHostTest, ForegroundActivatesAndRecordsTheShell) {
  Recorder a(&log, "a");
  Recorder b(&log, "b");
  const Window wa = make(a, WindowKind::top_level, nullptr, 0, 0, 10, 10);
  const Window wb = make(b, WindowKind::tool, wa, 0, 0, 10, 10);
  host.set_foreground_window(wa);
  // The change of foreground tells the old window before the new one, so "a: inactive" precedes
  // "b: active".
  host.set_foreground_window(wb);
  // Puts the foreground outside the host's own windows, which leaves b inactive with no other
  // window activated.
  host.set_foreground_elsewhere();
  EXPECT_FALSE(host.is_active(wb));
  const std::vector<std::string> expected = {"a: active", "a: inactive", "b: active",
                                             "b: inactive"};
  EXPECT_EQ(log, expected);
  // The headless host opens nothing; it answers 0 and remembers the name, so a test can see what
  // would have been opened.
  EXPECT_EQ(host.shell_open(nullptr, "log.html"), 0);
  EXPECT_EQ(host.shell_open_calls(), (std::vector<std::string>{"log.html"}));
  host.set_clipboard_text("hola");
  EXPECT_EQ(host.clipboard_text(), "hola");
  // A tool window smaller than its caption has no client area.
  EXPECT_EQ(host.client_rect(wb).height(), 0);
  // The width is 10 less 3 at each side. The height would fall below zero once the caption is
  // taken off, and is held at 0.
  EXPECT_EQ(host.client_rect(wb).width(), 4);
}

TEST_F(HeadlessHostTest, ShowingHidingAndMinimisingTellTheWindowItMoved) {
  // As the system does, a change of visibility or of the minimised state
  // reaches the window as a change of its position; a show that changes
  // nothing does not.
  struct Mover final : platform::WindowHandler {
    // Counts the notices, so that a repeated or missing one shows up in the steps below.
    void on_moved() override { ++moves; }
    int moves = 0;
  } mover;
  WindowSpec shape;
  shape.class_name = "Test";
  shape.width = 50;
  shape.height = 40;
  const Window w = host.create_window(shape, &mover);
  // moves is the running total after the step, not the number the step adds. The first show counts
  // because the window was created hidden; the second normal and the second hide change nothing
  // and leave the total as it was.
  const struct {
    int command;
    int moves;
  } steps[] = {
      {platform::show::normal, 1},   {platform::show::normal, 1},
      {platform::show::minimize, 2}, {platform::show::restore, 3},
      {platform::show::hide, 4},     {platform::show::hide, 4},
      {platform::show::show, 5},
  };
  for (const auto& step : steps) {
    host.show_window(w, step.command);
    EXPECT_EQ(mover.moves, step.moves) << step.command;
  }
  // A real move is told through the same callback as the changes of state, here as the sixth
  // notice.
  host.move_window(w, 5, 5, 50, 40, true);
  EXPECT_EQ(mover.moves, 6);
  host.destroy_window(w);
}

TEST_F(HeadlessHostTest, MinimisedWindowStandsAtTheIconPlaceAndHidesTheWindowsItOwns) {
  Recorder top(&log, "top");
  Recorder owned(&log, "owned");
  Recorder hidden(&log, "hidden");
  const Window t = make(top, WindowKind::top_level, nullptr, 10, 20, 200, 100);
  const Window o = make(owned, WindowKind::tool, t, 10, 130, 100, 50);
  const Window h = make(hidden, WindowKind::tool, t, 10, 190, 100, 50);
  // Hidden by its own call before the owner is minimised. The host has to keep this apart from
  // hiding on the owner's behalf, or the restore would bring the window up.
  host.show_window(h, platform::show::hide);
  host.show_window(t, platform::show::minimize);
  // While minimised, window_rect gives the icon place and the icon's width of 160, not the place
  // to return to. Code that saves a window's position has to check for this state first.
  EXPECT_EQ(host.window_rect(t).left, -32000);
  EXPECT_EQ(host.window_rect(t).top, -32000);
  EXPECT_EQ(host.window_rect(t).width(), 160);
  EXPECT_FALSE(host.is_visible(o));
  // The owned window is only out of sight: its rectangle stays where it was.
  EXPECT_EQ(host.window_rect(o).top, 130);
  host.show_window(t, platform::show::restore);
  EXPECT_EQ(host.window_rect(t).left, 10);
  EXPECT_EQ(host.window_rect(t).width(), 200);
  EXPECT_TRUE(host.is_visible(o));
  EXPECT_FALSE(host.is_visible(h));  // hidden before: stays hidden
}

TEST_F(HeadlessHostTest, DragsMoveByTheCaptionOrGoToTheClient) {
  struct Plain final : platform::WindowHandler {} top;  // leaves its frame to the system
  WindowSpec top_shape;
  top_shape.class_name = "Test";
  top_shape.x = 10;
  top_shape.y = 20;
  top_shape.width = 200;
  top_shape.height = 100;
  top_shape.visible = true;
  const Window t = host.create_window(top_shape, &top);
  struct Mover final : platform::WindowHandler {
    void on_mouse_down(MouseButton, int x, int y, platform::KeyModifiers) override {
      // Without the capture the drag's end would be lost, as it lies outside this window.
      host->set_capture(window);
      log.push_back("down " + std::to_string(x) + "," + std::to_string(y));
    }
    void on_mouse_move(int x, int y, platform::KeyModifiers) override {
      log.push_back("move " + std::to_string(x) + "," + std::to_string(y));
    }
    void on_mouse_up(MouseButton, int x, int y, platform::KeyModifiers) override {
      host->release_capture();
      log.push_back("up " + std::to_string(x) + "," + std::to_string(y));
    }
    void on_created(Window w) override { window = w; }
    HeadlessHost* host = nullptr;
    Window window = nullptr;
    std::vector<std::string> log;
  } mover;
  // Must be set before the drag, since on_mouse_down and on_mouse_up call the host through it.
  mover.host = &host;
  WindowSpec shape;
  shape.kind = WindowKind::child;
  shape.class_name = "Test";
  shape.parent = t;
  shape.x = 5;
  shape.y = 5;
  shape.width = 50;
  shape.height = 50;
  shape.visible = true;
  host.create_window(shape, &mover);
  // The caption (22 rows above the client area) moves the window.
  host.drag_screen(50, 25, 80, 45);
  // The pointer went 30 right and 20 down, so the window goes from 10,20 to 40,40 and keeps its
  // size.
  EXPECT_EQ(host.window_rect(t).left, 40);
  EXPECT_EQ(host.window_rect(t).top, 40);
  EXPECT_EQ(host.window_rect(t).width(), 200);
  // The bottom border moves nothing; the client area gets the drag,
  // outside it through the capture.
  host.drag_screen(100, 139, 120, 150);
  EXPECT_EQ(host.window_rect(t).top, 40);
  // The press is at 10,10 in the client area, which is 5,5 in the child. The end at 100,20 becomes
  // 95,15, beyond the child's 50 columns, and still reaches it.
  host.drag_screen(40 + 3 + 10, 40 + 22 + 10, 40 + 3 + 100, 40 + 22 + 20);
  EXPECT_EQ(mover.log, (std::vector<std::string>{"down 5,5", "move 95,15", "up 95,15"}));
}

}  // namespace

namespace {

// Work still queued when the host goes is told it was dropped, so that it
// frees what it carries; time passing runs what is queued before any timer.
TEST(HeadlessHostPosted, QueuedWorkRunsBeforeTimersOrIsDroppedWithTheHost) {
  // Declared outside the host's block because the work dropped by the host's destructor still
  // writes to it.
  std::vector<std::string> log;
  auto note = [](void* c, bool run) {
    static_cast<std::vector<std::string>*>(c)->push_back(run ? "ran" : "dropped");
  };
  {
    HeadlessHost host;
    Recorder timed(&log, "timed");
    WindowSpec shape;
    shape.class_name = "PostedTest";
    host.create_window(shape, &timed);
    timed.host = &host;
    host.set_timer(timed.window, 1, 10);
    host.post({note, &log});
    // The timer is due at the end of this very step, yet the queued work is logged first.
    host.advance_time(10);
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0], "ran");
    EXPECT_EQ(log[1], "timed: timer 1");
    // Nothing runs the queue after this, so the host's destructor calls the work with run false,
    // which adds the third line.
    host.post({note, &log});
  }
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log.back(), "dropped");
}

}  // namespace
