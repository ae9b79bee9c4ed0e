// What the panels and controls rely on from a window host, checked the same
// way against every host this build has: the headless one, and on Windows
// also the real one (run under Wine).
#ifdef _WIN32
#include <windows.h>
#endif
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/headless/headless_host.h"
#include "platform/window_host.h"

namespace {

using platform::Window;
using platform::WindowHost;

// Lets time pass on a host: the headless one advances its clock; a real one
// runs its message loop until a timer of a window of our own ends it.
class Driver {
 public:
  // The fixture holds drivers as unique_ptr<Driver>, so deleting one has to go through the base
  // class.
  virtual ~Driver() = default;
  virtual WindowHost& host() = 0;
  virtual void pass(int milliseconds) = 0;
  // The system's close command on a window, as Alt+F4 gives it.
  virtual void system_close(Window window) = 0;
  // Runs the GUI thread's work until done() holds (posted work ends it).
  virtual void run_until(const std::function<bool()>& done) = 0;
};

class HeadlessDriver final : public Driver {
 public:
  WindowHost& host() override { return host_; }
  // Returns once the simulated clock has moved, whatever the real time, so long waits cost nothing
  // on this host.
  void pass(int milliseconds) override { host_.advance_time(milliseconds); }
  void system_close(Window window) override { host_.system_close(window); }
  void run_until(const std::function<bool()>& done) override {
    // done() is asked first, so work that is already finished returns at once. Otherwise the
    // thread waits for posted work, up to the limit given, and runs it here, on the calling
    // thread.
    while (!done()) {
      host_.wait_posted(1000);
      host_.run_posted();
    }
  }

 private:
  platform::HeadlessHost host_;
};

class SystemDriver final : public Driver {
 public:
  // The hidden pump window exists only to own the timer that ends the message loop. pump_.host may
  // be set after creation because nothing uses it before pass starts that timer.
  explicit SystemDriver(WindowHost& host) : host_(host) {
    platform::WindowSpec shape;
    shape.class_name = "VorlixContractPump";
    shape.title = "pump";
    shape.width = 10;
    shape.height = 10;
    pump_window_ = host_.create_window(shape, &pump_);
    pump_.host = &host_;
  }
  // Only the pump window is taken down. The host belongs to the system side and serves the next
  // test's driver as well.
  ~SystemDriver() override { host_.destroy_window(pump_window_); }
  WindowHost& host() override { return host_; }
  // The loop runs the timers and messages of all windows until Pump::on_timer kills the pump timer
  // and posts the quit. The time passed is therefore real and only roughly the number asked for.
  void pass(int milliseconds) override {
    host_.set_timer(pump_window_, kPumpTimer, milliseconds);
    host_.run_message_loop();
  }
  // The loop returns only when something posts a quit, so the work that makes done() true must
  // also call post_quit. A quit that comes early does no harm: done() is asked again and the loop
  // restarted.
  void run_until(const std::function<bool()>& done) override {
    while (!done()) host_.run_message_loop();
  }
  void system_close(Window window) override {
#ifdef _WIN32
    // SendMessageA returns after the window has dealt with the command, so the handler's answer is
    // in effect when this call ends. SC_CLOSE leads to the window's close message, as the system
    // menu does.
    SendMessageA(reinterpret_cast<HWND>(window), WM_SYSCOMMAND, SC_CLOSE, 0);
#else
    (void)window;
#endif
  }

 private:
  static constexpr int kPumpTimer = 77;
  struct Pump final : platform::WindowHandler {
    WindowHost* host = nullptr;
    platform::Window window = nullptr;
    void on_created(Window created) override { window = created; }
    void on_timer(int id) override {
      if (id != kPumpTimer) return;
      // Timers repeat, so without this the next tick would post a second quit and cut a later loop
      // short.
      host->kill_timer(window, kPumpTimer);
      host->post_quit(0);
    }
  };
  WindowHost& host_;
  // Must stay alive longer than the pump window. The destructor's body destroys the window before
  // the members go, which keeps to that.
  Pump pump_;
  Window pump_window_ = nullptr;
};

// A window that writes down the events it gets.
struct Recorder final : platform::WindowHandler {
  // Null until the fixture's make sets it; note drops lines until then.
  std::vector<std::string>* log = nullptr;
  std::string name;
  Window window = nullptr;
  std::function<void(int)> on_tick;

  void note(const std::string& what) {
    if (log != nullptr) log->push_back(name + " " + what);
  }
  void on_created(Window created) override { window = created; }
  void on_destroyed() override {
    note("destroyed");
    // Cleared so that a test can tell from the recorder alone that its window is gone.
    window = nullptr;
  }
  void on_timer(int id) override {
    // Logged before on_tick runs, because on_tick may destroy this window and the tick has to be
    // counted first.
    note("timer " + std::to_string(id));
    if (on_tick) on_tick(id);
  }
  void on_focus(bool gained) override { note(gained ? "focus" : "blur"); }
  // A flag rather than a log line, since hosts may differ in how often they tell of a move. A test
  // clears it just before the call it wants to watch.
  void on_moved() override { moved = true; }
  bool on_close() override {
    note("close");
    return keeps_open;
  }
  bool moved = false;
  bool keeps_open = false;  // the answer to the system's close
};

struct HostCase {
  const char* name;
  // A factory and not a ready driver, so each test starts with a fresh one and no window exists
  // while the cases are being listed.
  std::function<std::unique_ptr<Driver>()> make;
};

class WindowHostContract : public testing::TestWithParam<HostCase> {
 protected:
  void SetUp() override { driver_ = GetParam().make(); }

  WindowHost& host() { return driver_->host(); }

  // Fills in the recorder before create_window, so events that arrive during creation already have
  // a log and a name.
  Window make(Recorder& r, const char* name, platform::WindowKind kind, Window parent, int x,
              int y, int width, int height, bool visible = true) {
    r.log = &log_;
    r.name = name;
    platform::WindowSpec shape;
    shape.kind = kind;
    // Children and windows of their own use separate class names, so the two kinds are not made
    // from one window class.
    shape.class_name = kind == platform::WindowKind::child ? "VorlixContractChild" : "VorlixContractTop";
    shape.title = name;
    shape.parent = parent;
    shape.x = x;
    shape.y = y;
    shape.width = width;
    shape.height = height;
    shape.visible = visible;
    return host().create_window(shape, &r);
  }

  std::unique_ptr<Driver> driver_;
  std::vector<std::string> log_;
};

// Builds a chain, the top window owning a panel that holds a child, and destroys only its head.
// The child must go too, though it hangs on t only through the panel.
TEST_P(WindowHostContract, OwnedAndChildWindowsKnowTheirParentAndGoWithIt) {
  Recorder top, panel, child;
  const Window t = make(top, "top", platform::WindowKind::top_level, nullptr, 0, 0, 300, 200);
  const Window p = make(panel, "panel", platform::WindowKind::tool, t, 0, 210, 200, 100, false);
  const Window c = make(child, "child", platform::WindowKind::child, p, 5, 5, 40, 20);
  ASSERT_NE(t, nullptr);
  ASSERT_NE(p, nullptr);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(host().parent_of(t), nullptr);
  EXPECT_EQ(host().parent_of(p), t);
  EXPECT_EQ(host().parent_of(c), p);
  EXPECT_EQ(host().handler_of(c), &child);
  EXPECT_FALSE(host().is_visible(p));  // created hidden
  host().destroy_window(t);
  EXPECT_FALSE(host().is_window(t));
  EXPECT_FALSE(host().is_window(p));
  EXPECT_FALSE(host().is_window(c));
  EXPECT_EQ(host().handler_of(c), nullptr);
  // Each handler heard of it once.
  for (const char* name : {"top", "panel", "child"}) {
    // Exactly one notice each: a child is reached both through its parent and by the system's own
    // teardown, and a handler that frees itself would not survive a second call.
    EXPECT_EQ(std::count(log_.begin(), log_.end(), std::string(name) + " destroyed"), 1) << name;
  }
  EXPECT_EQ(top.window, nullptr);
  // A destroyed window is no window to any call.
  host().move_window(c, 1, 1, 1, 1, true);
  host().show_window(c, platform::show::normal);
  EXPECT_FALSE(host().is_visible(c));
  EXPECT_EQ(host().window_rect(c).width(), 0);
}

TEST_P(WindowHostContract, MovesShowsAndHides) {
  Recorder top, panel, child;
  const Window t = make(top, "top", platform::WindowKind::top_level, nullptr, 0, 0, 300, 200);
  const Window p = make(panel, "panel", platform::WindowKind::tool, t, 0, 210, 200, 100, false);
  const Window c = make(child, "child", platform::WindowKind::child, t, 5, 5, 40, 20);
  host().show_window(t, platform::show::normal);
  // Creating or showing windows may already have set the flag, so it is cleared to make the next
  // check speak for move_window alone.
  panel.moved = false;
  host().move_window(p, 30, 240, 220, 110, true);
  EXPECT_TRUE(panel.moved);
  const platform::Rect r = host().window_rect(p);
  EXPECT_EQ(r.left, 30);
  EXPECT_EQ(r.top, 240);
  EXPECT_EQ(r.width(), 220);
  EXPECT_EQ(r.height(), 110);
  // Frame sizes differ between hosts, so the client area is only required to be no wider than the
  // window.
  EXPECT_LE(host().client_rect(p).width(), 220);
  EXPECT_EQ(host().client_rect(p).left, 0);
  // A child's position is in its parent's client area.
  host().move_window(c, 10, 12, 40, 20, true);
  // Measured rather than computed from a frame size, which lets the child's expected place hold on
  // every host: origin plus 10,12.
  const platform::Point origin = host().client_to_screen(t, {0, 0});
  EXPECT_EQ(host().window_rect(c).left, origin.x + 10);
  EXPECT_EQ(host().window_rect(c).top, origin.y + 12);
  // A child without a frame has its client area at its own corner, hence 10 + 1 from the parent's
  // origin.
  EXPECT_EQ(host().client_to_screen(c, {1, 2}).x, origin.x + 11);
  host().show_window(p, platform::show::normal);
  EXPECT_TRUE(host().is_visible(p));
  host().show_window(p, platform::show::hide);
  EXPECT_FALSE(host().is_visible(p));
  // A hidden window keeps its place.
  EXPECT_EQ(host().window_rect(p).left, 30);
  host().destroy_window(t);
}

TEST_P(WindowHostContract, TimersTickUntilKilledAndMayDestroyTheirWindow) {
  Recorder top, a, b;
  const Window t = make(top, "top", platform::WindowKind::top_level, nullptr, 0, 0, 300, 200);
  const Window wa = make(a, "a", platform::WindowKind::child, t, 0, 0, 10, 10);
  const Window wb = make(b, "b", platform::WindowKind::child, t, 20, 0, 10, 10);
  int a_ticks = 0;
  a.on_tick = [&](int) {
    // Kills the timer from inside its own tick. In 400 ms a 50 ms timer could tick about eight
    // times, so a count of exactly 2 shows that the kill took hold.
    if (++a_ticks == 2) host().kill_timer(wa, 1);
  };
  // b destroys itself on its first tick: no event reaches it afterwards.
  b.on_tick = [&](int) { host().destroy_window(wb); };
  host().set_timer(wa, 1, 50);
  host().set_timer(wb, 2, 50);
  driver_->pass(400);
  EXPECT_EQ(a_ticks, 2);
  // b's window is gone although its handler was still running when it went; the host must not
  // touch the window after the callback returns.
  EXPECT_FALSE(host().is_window(wb));
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "b timer 2"), 1);
  EXPECT_EQ(std::count(log_.begin(), log_.end(), "b destroyed"), 1);
  // Setting a killed timer again starts it again.
  host().set_timer(wa, 1, 50);
  // The counter goes on from 2, so the kill at exactly 2 isn't reached again. At least one more
  // tick is asked for, as the exact number depends on the real clock.
  driver_->pass(200);
  EXPECT_GE(a_ticks, 3);
  host().destroy_window(t);
}

// Workers reach the GUI thread only through post: every work runs there,
// once, each poster's in its order, also while the loop is already busy.
TEST_P(WindowHostContract, WorkPostedFromOtherThreadsRunsOnTheGuiThreadInOrder) {
  // The posted works change these fields and run on the GUI thread, so no lock is needed.
  // off_thread would show if that stopped being true.
  struct Seen {
    WindowHost* host = nullptr;
    // Initialised when the test creates the object, which makes the test's own thread the GUI
    // thread.
    std::thread::id gui = std::this_thread::get_id();
    std::vector<int> order[2];
    int off_thread = 0;
    int dropped = 0;
    int total = 0;
  } seen;
  seen.host = &host();
  // One is allocated for each post and owned by the posted work, because the posting loop has
  // moved on by the time it runs.
  struct Note {
    Seen* seen;
    int poster;
    int n;
  };
  constexpr int kEach = 200;
  auto poster = [&seen](int which) {
    for (int n = 0; n < kEach; ++n) {
      // The callback has no captures; what it needs travels in the Note behind the plain pointer.
      seen.host->post({[](void* c, bool run) {
                         auto* note = static_cast<Note*>(c);
                         Seen& s = *note->seen;
                         if (!run) {
                           ++s.dropped;
                         } else {
                           if (std::this_thread::get_id() != s.gui) ++s.off_thread;
                           s.order[note->poster].push_back(note->n);
                           // The last of the 400 works ends the message loop that run_until may be
                           // sitting in. An earlier quit would only make it loop again.
                           if (++s.total == 2 * kEach) s.host->post_quit(0);
                         }
                         // Reached whether the work ran or was dropped, so the Note is freed
                         // exactly once either way.
                         delete note;
                       },
                       new Note{&seen, which, n}});
    }
  };
  std::thread a(poster, 0);
  std::thread b(poster, 1);
  // The GUI thread is blocked here and runs no work, so post has to return without waiting for its
  // work; a post that waited would hang both sides.
  a.join();
  b.join();
  driver_->run_until([&] { return seen.total == 2 * kEach; });
  EXPECT_EQ(seen.off_thread, 0);
  EXPECT_EQ(seen.dropped, 0);
  // Order is checked for each poster by itself. How the two posters' works mix is left open.
  for (const std::vector<int>& order : seen.order) {
    ASSERT_EQ(order.size(), static_cast<std::size_t>(kEach));
    for (int n = 0; n < kEach; ++n) EXPECT_EQ(order[static_cast<std::size_t>(n)], n);
  }
}

// The times, counted from the first set_timer: c ticks at 300, a and b are restarted at 150 and
// tick at 450, and the test stops at 550. The next ticks would come at 600 and 750, so each timer
// has ticked exactly once.
TEST_P(WindowHostContract, TimersRestartedTogetherTickTogether) {
  Recorder top, a, b, c;
  const Window t = make(top, "top", platform::WindowKind::top_level, nullptr, 0, 0, 300, 200);
  const Window wa = make(a, "a", platform::WindowKind::child, t, 0, 0, 10, 10);
  const Window wb = make(b, "b", platform::WindowKind::child, t, 20, 0, 10, 10);
  const Window wc = make(c, "c", platform::WindowKind::child, t, 40, 0, 10, 10);
  std::vector<std::uint32_t> a_at, b_at, c_at;
  a.on_tick = [&](int) { a_at.push_back(host().tick_ms()); };
  b.on_tick = [&](int) { b_at.push_back(host().tick_ms()); };
  c.on_tick = [&](int) { c_at.push_back(host().tick_ms()); };
  host().set_timer(wa, 1, 300);
  host().set_timer(wc, 2, 300);  // another number: left running as it is
  driver_->pass(150);
  host().set_timer(wb, 1, 300);
  // Restarts by timer number across windows: a and b both use 1, c uses 2 and keeps its phase.
  host().restart_timers(1);
  driver_->pass(400);
  // a would have ticked 150 ms after the restart; now a and b tick
  // together a whole period after it, and c at its own time.
  ASSERT_EQ(a_at.size(), 1u);
  ASSERT_EQ(b_at.size(), 1u);
  ASSERT_EQ(c_at.size(), 1u);
  // The smaller is taken from the larger because the ticks are unsigned, and a difference below
  // zero would wrap to a huge number. 20 ms allows for a real clock's steps.
  EXPECT_LE(std::max(a_at[0], b_at[0]) - std::min(a_at[0], b_at[0]), 20u);
  // Expected to be about 150 ms; half of that is demanded, to leave room for late ticks.
  EXPECT_GE(a_at[0] - c_at[0], 75u);
  host().destroy_window(t);
}

TEST_P(WindowHostContract, FocusAndCaptureGoWhereTheyAreSent) {
  Recorder top, a, b;
  const Window t = make(top, "top", platform::WindowKind::top_level, nullptr, 0, 0, 300, 200);
  const Window wa = make(a, "a", platform::WindowKind::child, t, 0, 0, 10, 10);
  const Window wb = make(b, "b", platform::WindowKind::child, t, 20, 0, 10, 10);
  host().show_window(t, platform::show::normal);
  // The window is brought to the front and given time to become active first, since activation can
  // move the focus and would disturb the calls that follow.
  host().set_foreground_window(t);
  driver_->pass(50);
  host().set_focus(wa);
  EXPECT_EQ(host().focus(), wa);
  host().set_focus(wb);
  EXPECT_EQ(host().focus(), wb);
  // Looks for single lines instead of comparing the whole log, as activating the top window may
  // add focus lines of its own that differ between hosts.
  EXPECT_NE(std::find(log_.begin(), log_.end(), "a focus"), log_.end());
  EXPECT_NE(std::find(log_.begin(), log_.end(), "a blur"), log_.end());
  EXPECT_NE(std::find(log_.begin(), log_.end(), "b focus"), log_.end());
  host().set_capture(wa);
  EXPECT_EQ(host().capture(), wa);
  host().release_capture();
  EXPECT_EQ(host().capture(), nullptr);
  // The focused window destroyed: the focus is nowhere of its.
  host().destroy_window(wb);
  // Only the dead window is ruled out: a host may clear the focus or hand it to another window.
  EXPECT_NE(host().focus(), wb);
  host().destroy_window(t);
}

TEST_P(WindowHostContract, PopupsShowWithoutTakingTheActivation) {
  Recorder top, popup;
  const Window t = make(top, "top", platform::WindowKind::top_level, nullptr, 0, 0, 300, 200);
  // Created hidden and without a size; show_popup supplies both the place and the size.
  const Window p = make(popup, "popup", platform::WindowKind::popup, t, 0, 0, 0, 0, false);
  host().show_window(t, platform::show::normal);
  host().set_foreground_window(t);
  driver_->pass(50);
  // An assertion that stops the test, because the later checks that the foreground stays with t
  // mean nothing if it never had it.
  ASSERT_EQ(host().foreground_window(), t);
  host().show_popup(p, 40, 50, 120, 30);
  driver_->pass(50);
  EXPECT_TRUE(host().is_visible(p));
  const platform::Rect r = host().window_rect(p);
  EXPECT_EQ(r.left, 40);
  EXPECT_EQ(r.top, 50);
  EXPECT_EQ(r.width(), 120);
  EXPECT_EQ(r.height(), 30);
  EXPECT_EQ(host().foreground_window(), t);
  host().set_foreground_window(p);  // refused
  driver_->pass(50);
  EXPECT_EQ(host().foreground_window(), t);
  // Hiding must not move the activation either, or closing a drop-down list would take the
  // foreground from its owner.
  host().show_window(p, platform::show::hide);
  driver_->pass(50);
  EXPECT_FALSE(host().is_visible(p));
  EXPECT_EQ(host().foreground_window(), t);
  host().destroy_window(t);
}

TEST_P(WindowHostContract, AMinimisedWindowSaysSoAndComesBackToItsPlace) {
  Recorder top;
  const Window t = make(top, "top", platform::WindowKind::top_level, nullptr, 40, 30, 300, 200);
  host().show_window(t, platform::show::normal);
  EXPECT_FALSE(host().is_minimized(t));
  // Showing the window may have set the flag, so it is cleared to catch the notice that minimising
  // gives.
  top.moved = false;
  host().show_window(t, platform::show::minimize);
  EXPECT_TRUE(host().is_minimized(t));
  EXPECT_TRUE(top.moved);
  host().show_window(t, platform::show::restore);
  EXPECT_FALSE(host().is_minimized(t));
  EXPECT_EQ(host().window_rect(t).left, 40);
  EXPECT_EQ(host().window_rect(t).top, 30);
  EXPECT_EQ(host().window_rect(t).width(), 300);
  host().destroy_window(t);
}

TEST_P(WindowHostContract, TheSystemCloseReachesTheHandlerWhichMayKeepTheWindow) {
  Recorder top, kept, left;
  const Window t = make(top, "top", platform::WindowKind::top_level, nullptr, 0, 0, 300, 200);
  const Window k = make(kept, "kept", platform::WindowKind::tool, t, 0, 210, 200, 100);
  const Window l = make(left, "left", platform::WindowKind::tool, t, 210, 210, 200, 100);
  kept.keeps_open = true;
  // The closes and destructions heard, leaving out the focus's moves.
  const auto closing = [this] {
    std::vector<std::string> heard;
    for (const std::string& line : log_) {
      if (line.find("close") != std::string::npos || line.find("destroyed") != std::string::npos) {
        heard.push_back(line);
      }
    }
    return heard;
  };
  // on_close answers true here, so the host must leave the window both alive and visible.
  driver_->system_close(k);
  driver_->pass(50);
  EXPECT_TRUE(host().is_window(k));
  EXPECT_TRUE(host().is_visible(k));
  EXPECT_EQ(closing(), (std::vector<std::string>{"kept close"}));
  // With the default answer, false, the host goes on to destroy the window itself. The handler
  // hears the question first and the destruction after it.
  driver_->system_close(l);
  driver_->pass(50);
  EXPECT_FALSE(host().is_window(l));
  EXPECT_EQ(closing(), (std::vector<std::string>{"kept close", "left close", "left destroyed"}));
  EXPECT_TRUE(host().is_window(t));
  host().destroy_window(t);
}

TEST_P(WindowHostContract, AMinimisedOwnerHidesItsWindowsInPlaceAndBringsBackTheShownOnes) {
  Recorder top, shown, hidden;
  const Window t = make(top, "top", platform::WindowKind::top_level, nullptr, 0, 0, 300, 200);
  const Window s = make(shown, "shown", platform::WindowKind::tool, t, 0, 200, 200, 100);
  const Window h = make(hidden, "hidden", platform::WindowKind::tool, t, 0, 300, 200, 100, false);
  host().show_window(t, platform::show::normal);
  driver_->pass(50);
  host().show_window(t, platform::show::minimize);
  driver_->pass(50);
  // The owner's minimising hides the window without a call on it, and the rectangle must stay
  // readable and unchanged meanwhile.
  EXPECT_FALSE(host().is_visible(s));
  EXPECT_EQ(host().window_rect(s).top, 200);
  host().show_window(t, platform::show::restore);
  driver_->pass(50);
  EXPECT_TRUE(host().is_visible(s));
  // This one was created hidden, so the restore has to bring back only those windows that the
  // minimising had hidden.
  EXPECT_FALSE(host().is_visible(h));
  const platform::Rect r = host().window_rect(s);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 200);
  EXPECT_EQ(r.width(), 200);
  EXPECT_EQ(host().window_rect(h).top, 300);
  host().destroy_window(t);
}

// The program brings its main window to the front when it becomes active,
// which happens on a click into a panel's list: the list keeps the keys.
TEST_P(WindowHostContract, BringingAWindowToTheFrontLeavesTheFocusOnAControl) {
  Recorder top, panel, list;
  const Window t = make(top, "top", platform::WindowKind::top_level, nullptr, 0, 0, 300, 200);
  const Window p = make(panel, "panel", platform::WindowKind::tool, t, 0, 200, 200, 100);
  const Window l = make(list, "list", platform::WindowKind::child, p, 5, 5, 100, 50);
  host().show_window(t, platform::show::normal);
  host().set_foreground_window(p);
  driver_->pass(50);
  host().set_focus(l);
  // The focus sits in the panel, a different window from the one brought forward. A host that gave
  // the focus to t on activation would take the keys from the list.
  host().set_foreground_window(t);
  driver_->pass(50);
  EXPECT_EQ(host().focus(), l);
  host().destroy_window(t);
}

std::vector<HostCase> host_cases() {
  std::vector<HostCase> cases{{"Headless", [] { return std::make_unique<HeadlessDriver>(); }}};
  // Null where the build has no real window host; the tests then run on the headless one alone.
  if (WindowHost* system = platform::system_window_host()) {
    // The pointer is captured by value because the factory runs later, when this function has
    // returned.
    cases.push_back({"System", [system] { return std::make_unique<SystemDriver>(*system); }});
  }
  return cases;
}

// The case's name ends each test's name, so names must be unique and made of letters and digits,
// as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Hosts, WindowHostContract, testing::ValuesIn(host_cases()),
                         [](const testing::TestParamInfo<HostCase>& info) { return info.param.name; });

}  // namespace
