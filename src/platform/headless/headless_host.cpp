/*
 * Plays a window system in memory: windows are Node records that are drawn into canvases and
 * driven by calls standing in for mouse, keyboard and clock. A Window handle is the address of a
 * Node, and node() turns it back into a record only while that window is alive. Input calls set
 * the pointer, choose the target window and call its handler directly, with no message queue
 * between. Time stands still until advance_time moves now_ms_ and fires the timers that fall due.
 * Handlers may create or destroy windows in the middle of a call, so destroyed records stay in
 * nodes_ and windows are looked up again after calling out.
 */
#include "platform/headless/headless_host.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>

namespace platform {

// One window, living or destroyed. Destruction clears alive and leaves the record in nodes_, so a
// Node pointer held across a handler call still points at a record that can be asked.
struct HeadlessHost::Node {
  // The spec as given, except that class_name and title point at the two strings below and parent
  // is the resolved one.
  WindowSpec shape;
  std::string class_name;
  std::string title;
  Window parent = nullptr;  // parent of a child; owner (a top-level window) otherwise
  WindowHandler* handler = nullptr;
  Rect rect{0, 0, 0, 0};  // screen, or the parent's client area for a child
  bool visible = false;
  bool minimized = false;
  bool hidden_with_owner = false;  // hidden while its owner is minimised
  bool alive = true;
  // Follows the foreground: set_foreground_window sets it on the new window and clears it on the
  // old one.
  bool active = false;
  std::atomic<bool> dirty{true};  // invalidate may come from any thread
  long long z = 0;  // higher is nearer the top
  struct Timer {
    int period;
    // The moment on the now_ms_ clock at which the timer is next due.
    long long next;
  };
  std::map<int, Timer> timers;
};

namespace {

// A view of part of another canvas: coordinates moved by an offset and
// clipped to a rectangle, as a device context of a child window is; and,
// like a window's paint context, it may be narrowed to one area or leave
// out areas (the children of a window that clips them). For a canvas
// without pixels in memory; CanvasView does the same for the others.
class ClipCanvas final : public Canvas {
 public:
  // A negative width or height counts as 0. Narrowing changes area_ alone, so width() and height()
  // go on giving the full size and a painter lays its picture out as usual.
  ClipCanvas(Canvas& target, int x, int y, int width, int height)
      : target_(target), x_(x), y_(y), area_{0, 0, std::max(width, 0), std::max(height, 0)},
        width_(area_.right), height_(area_.bottom) {}
  // Draws only inside r (local coordinates).
  void narrow_to(const Rect& r) {
    // Intersects with what is left, so repeated calls can only shrink the area: 0 to 100 narrowed
    // to 20 to 150 leaves 20 to 100.
    area_ = {std::max(area_.left, r.left), std::max(area_.top, r.top),
             std::min(area_.right, r.right), std::min(area_.bottom, r.bottom)};
  }
  // Never draws inside r.
  void leave_out(const Rect& r) { left_out_.push_back(r); }

  void set_pixel(int x, int y, Colour colour) override {
    if (inside(x, y)) target_.set_pixel(x_ + x, y_ + y, colour);
  }
  // Plotted on this canvas and not on the target, so that its points pass the clip test in
  // set_pixel.
  void line(int x0, int y0, int x1, int y1, Colour colour) override {
    plot_pen_line(*this, x0, y0, x1, y1, colour);
  }
  void fill_rect(int left, int top, int right, int bottom, Colour colour) override {
    left = std::max(left, area_.left);
    top = std::max(top, area_.top);
    right = std::min(right, area_.right);
    bottom = std::min(bottom, area_.bottom);
    if (left >= right || top >= bottom) return;
    // Without left-out areas the clipped rectangle goes to the target in one call. With them, each
    // pixel has to be tested by itself.
    if (left_out_.empty()) {
      target_.fill_rect(x_ + left, y_ + top, x_ + right, y_ + bottom, colour);
      return;
    }
    for (int y = top; y < bottom; ++y) {
      for (int x = left; x < right; ++x) set_pixel(x, y, colour);
    }
  }
  void copy_block(int x, int y, int width, int height, const Canvas& source, int source_x,
                  int source_y) override {
    // The area and the left-out rectangles may cut the block anywhere, so each pixel is tested
    // before it is read from the source.
    for (int row = 0; row < height; ++row) {
      for (int column = 0; column < width; ++column) {
        if (inside(x + column, y + row)) {
          target_.set_pixel(x_ + x + column, y_ + y + row,
                            source.pixel(source_x + column, source_y + row));
        }
      }
    }
  }
  // A clipped pixel reads as 0, whatever the target holds there.
  Colour pixel(int x, int y) const override {
    return inside(x, y) ? target_.pixel(x_ + x, y_ + y) : 0;
  }
  int width() const override { return width_; }
  int height() const override { return height_; }

 private:
  bool inside(int x, int y) const {
    if (!area_.contains(x, y)) return false;
    for (const Rect& r : left_out_) {
      if (r.contains(x, y)) return false;
    }
    return true;
  }
  // Not owned: the target must outlive this view.
  Canvas& target_;
  int x_;
  int y_;
  // Must stay declared before width_ and height_, which the constructor initialises from it.
  Rect area_;
  int width_;
  int height_;
  std::vector<Rect> left_out_;
};

// Chooses the kind of view by whether the target hands out pixel rows. Either way the caller draws
// in coordinates that start at 0, 0 in the corner (x, y) of the target.
std::unique_ptr<Canvas> clip_of(Canvas& target, int x, int y, int width, int height) {
  const PixelRows rows = target.pixel_rows();
  if (rows.first != nullptr) return std::make_unique<CanvasView>(rows, x, y, width, height);
  return std::make_unique<ClipCanvas>(target, x, y, width, height);
}

constexpr Colour kSystemFaceGrey = 0x00C0C0C0;
// The shortest timer period. It also keeps advance_time finite: a period of 0 would make a timer
// due again at the same moment without end.
constexpr int kTimerMinimumMs = 10;

}  // namespace

HeadlessHost::HeadlessHost(const HeadlessMetrics& metrics) : metrics_(metrics) {}

// Work that was never run is still called once, with false in place of true, so that it learns it
// was dropped. The calls come after the lock is released, because work that took posted_lock_
// again would deadlock.
HeadlessHost::~HeadlessHost() {
  std::deque<PostedWork> dropped;
  {
    std::lock_guard<std::mutex> guard(posted_lock_);
    dropped.swap(queue_);
  }
  for (PostedWork& work : dropped) work(false);
}

void HeadlessHost::post(PostedWork work) {
  // Told under the lock: once the host's end takes the lock, no poster is
  // still inside the condition variable it is about to destroy.
  std::lock_guard<std::mutex> guard(posted_lock_);
  queue_.push_back(work);
  posted_.notify_all();
}

// Runs the work in the order it was posted and returns how many items ran. The lock is held only
// while one item is taken out, so running work may post more, and that is run in the same call.
int HeadlessHost::run_posted() {
  int ran = 0;
  for (;;) {
    PostedWork work;
    {
      std::lock_guard<std::mutex> guard(posted_lock_);
      if (queue_.empty()) return ran;
      work = queue_.front();
      queue_.pop_front();
    }
    work(true);
    ++ran;
  }
}

// Only waits and runs nothing: true as soon as work is queued, at once if some is already there,
// and false when the time is up with the queue empty. A wake-up without work goes on waiting.
bool HeadlessHost::wait_posted(int milliseconds) {
  std::unique_lock<std::mutex> guard(posted_lock_);
  return posted_.wait_for(guard, std::chrono::milliseconds(std::max(milliseconds, 0)),
                          [&] { return !queue_.empty(); });
}

// Compares the handle with the addresses of the known records and never follows it, so a stale or
// foreign value gives nullptr. So does a destroyed window, which is why callers test the result
// even for a handle they used a moment ago.
HeadlessHost::Node* HeadlessHost::node(Window window) const {
  if (window == nullptr) return nullptr;
  for (const auto& n : nodes_) {
    if (handle(n.get()) == window) return n->alive ? n.get() : nullptr;
  }
  return nullptr;
}

// Only the type changes, so handles can be compared for equality, and a handle stays the same for
// as long as the record exists.
Window HeadlessHost::handle(const Node* n) const {
  return reinterpret_cast<Window>(const_cast<Node*>(n));
}

// The strip on each side between the window's outer rectangle and its client area. A child has
// none, so its client area is its whole rectangle.
Insets HeadlessHost::insets_of(const Node& n) const {
  switch (n.shape.kind) {
    case WindowKind::top_level:
      return metrics_.top_level;
    case WindowKind::tool:
      return metrics_.tool;
    case WindowKind::popup:
      return n.shape.thin_border ? metrics_.thin_border : Insets{0, 0, 0, 0};
    case WindowKind::child:
      break;
  }
  return {0, 0, 0, 0};
}

// Works up through the parents together with client_origin until it meets a window that is not a
// child. With a top-level window at (100, 50), insets of 4 at the left and 20 at the top, a child
// at (10, 5) in it lies at (114, 75) on the screen.
Point HeadlessHost::screen_origin(const Node& n) const {
  if (n.minimized && n.shape.kind != WindowKind::child) return metrics_.minimized_place;
  if (n.shape.kind != WindowKind::child) return {n.rect.left, n.rect.top};
  const Node* parent = node(n.parent);
  const Point parent_client = parent != nullptr ? client_origin(*parent) : Point{0, 0};
  return {parent_client.x + n.rect.left, parent_client.y + n.rect.top};
}

Point HeadlessHost::client_origin(const Node& n) const {
  const Point origin = screen_origin(n);
  const Insets in = insets_of(n);
  return {origin.x + in.left, origin.y + in.top};
}

// A child is shown only if it and every window above it, up to and including the first that is not
// a child, are visible. Owners are not asked, and neither is minimized, so a minimised window
// still counts as shown.
bool HeadlessHost::shown(const Node& n) const {
  for (const Node* at = &n; at != nullptr; at = node(at->parent)) {
    if (!at->visible) return false;
    if (at->shape.kind != WindowKind::child) return true;
  }
  return false;
}

// Gives nullptr without a handler, for a child without a living parent, and when the handler
// destroys the window from on_created. The new window starts on top of the others, and a negative
// size becomes 0.
Window HeadlessHost::create_window(const WindowSpec& shape, WindowHandler* handler) {
  ++counts_.calls;
  if (handler == nullptr) return nullptr;
  Node* parent = node(shape.parent);
  if (shape.kind == WindowKind::child && parent == nullptr) return nullptr;
  auto created = std::make_unique<Node>();
  Node& n = *created;
  n.shape = shape;
  n.class_name = shape.class_name != nullptr ? shape.class_name : "";
  n.title = shape.title != nullptr ? shape.title : "";
  // The caller's strings need not outlive this call, so the spec is pointed at the node's own
  // copies. The node sits on the heap and only its owning pointer moves, so these addresses hold.
  n.shape.class_name = n.class_name.c_str();
  n.shape.title = n.title.c_str();
  // An owner is always a top-level window: the system takes the owner's
  // top-level ancestor when given a child.
  while (shape.kind != WindowKind::child && parent != nullptr &&
         parent->shape.kind == WindowKind::child) {
    parent = node(parent->parent);
  }
  n.parent = parent != nullptr ? handle(parent) : nullptr;
  n.shape.parent = n.parent;
  n.handler = handler;
  n.rect = {shape.x, shape.y, shape.x + std::max(shape.width, 0), shape.y + std::max(shape.height, 0)};
  n.visible = shape.visible;
  n.z = ++z_counter_;
  nodes_.push_back(std::move(created));
  Window window = handle(&n);
  // Called once the record is in nodes_, so that the handler can already use the handle.
  handler->on_created(window);
  if (!n.alive) return nullptr;
  return window;
}

// A window already gone is left alone. The window still counts as alive while its own handler and
// those of its children hear on_destroyed, so they can still ask for its place or its parent.
void HeadlessHost::destroy_node(Node& n) {
  if (!n.alive) return;
  const Window window = handle(&n);
  // Owned windows go first, then the window itself, then its children.
  for (const auto& other : nodes_) {
    if (other->alive && other->parent == window && other->shape.kind != WindowKind::child) {
      destroy_node(*other);
    }
  }
  n.handler->on_destroyed();
  for (const auto& other : nodes_) {
    if (other->alive && other->parent == window && other->shape.kind == WindowKind::child) {
      destroy_node(*other);
    }
  }
  n.alive = false;
  n.timers.clear();
  // No dead handle may stay in these three. They become null without on_focus or on_activate being
  // called, and no other window takes over here.
  if (capture_ == window) capture_ = nullptr;
  if (focus_ == window) focus_ = nullptr;
  if (foreground_ == window) foreground_ = nullptr;
}

void HeadlessHost::destroy_window(Window window) {
  ++counts_.calls;
  if (Node* n = node(window)) destroy_node(*n);
}

// Uses from inside this class are counted too: one set_capture raises the call count by two.
bool HeadlessHost::is_window(Window window) const {
  ++counts_.calls;
  return node(window) != nullptr;
}

WindowHandler* HeadlessHost::handler_of(Window window) const {
  ++counts_.calls;
  const Node* n = node(window);
  return n != nullptr ? n->handler : nullptr;
}

// For a window that is not a child this is its owner, or nullptr if it has none.
Window HeadlessHost::parent_of(Window window) const {
  ++counts_.calls;
  const Node* n = node(window);
  return n != nullptr ? n->parent : nullptr;
}

// The position is in the parent's client area for a child and on the screen otherwise. on_moved is
// called even if nothing changed or no repaint is wanted.
void HeadlessHost::move_window(Window window, int x, int y, int width, int height, bool repaint) {
  ++counts_.calls;
  Node* n = node(window);
  if (n == nullptr) return;
  n->rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
  if (repaint) {
    ++counts_.invalidates;
    n->dirty = true;
  }
  n->handler->on_moved();
}

// Every command but hide shows the window, raises it and marks it for painting, and all of those
// but minimize end a minimised state. Only normal and restore bring a top-level window to the
// foreground. Showing a window that is already shown in the same state raises it without an
// on_moved.
void HeadlessHost::show_window(Window window, int command) {
  ++counts_.calls;
  Node* n = node(window);
  if (n == nullptr) return;
  // Showing, hiding and minimising change the window's place as the system
  // sees it, and the window hears of it as of a move.
  const bool was_visible = n->visible;
  const bool was_minimized = n->minimized;
  if (command == show::hide) {
    n->visible = false;
  } else {
    n->visible = true;
    n->minimized = command == show::minimize;
    n->z = ++z_counter_;
    n->dirty = true;
    if (n->shape.kind == WindowKind::top_level &&
        (command == show::normal || command == show::restore)) {
      set_foreground_window(window);
    }
  }
  if (!is_window(window)) return;  // destroyed on its activation
  if (n->visible != was_visible || n->minimized != was_minimized) n->handler->on_moved();
  // The windows it owns hide while it is minimised and come back with it.
  if (!is_window(window) || n->shape.kind == WindowKind::child) return;
  if (n->minimized != was_minimized) show_owned(window, !n->minimized);
}

// When hiding, only windows now visible are taken, and hidden_with_owner remembers them. A window
// that was already hidden before its owner was minimised therefore stays hidden when the owner
// comes back.
void HeadlessHost::show_owned(Window owner, bool shown) {
  std::vector<Window> owned;
  for (const auto& other : nodes_) {
    if (other->alive && other->parent == owner && other->shape.kind != WindowKind::child &&
        (shown ? other->hidden_with_owner : other->visible)) {
      owned.push_back(handle(other.get()));
    }
  }
  // Works from the collected handles because on_moved may create or destroy windows, which would
  // upset a loop over nodes_ itself.
  for (Window w : owned) {
    Node* o = node(w);
    if (o == nullptr) continue;
    o->visible = shown;
    o->hidden_with_owner = !shown;
    if (shown) o->dirty = true;
    o->handler->on_moved();
  }
}

// Places, shows and raises the window with a single on_moved. Foreground and focus stay where they
// are, and the call is not counted.
void HeadlessHost::show_popup(Window window, int x, int y, int width, int height) {
  Node* n = node(window);
  if (n == nullptr) return;
  n->rect = {x, y, x + std::max(width, 0), y + std::max(height, 0)};
  n->visible = true;
  n->z = ++z_counter_;
  n->dirty = true;
  n->handler->on_moved();
}

bool HeadlessHost::is_visible(Window window) const {
  ++counts_.calls;
  const Node* n = node(window);
  return n != nullptr && shown(*n);
}

// Only leaves a mark; the painting waits for update_window, paint_pending or a compose call.
void HeadlessHost::invalidate(Window window) {
  ++counts_.calls;
  ++counts_.invalidates;
  if (Node* n = node(window)) n->dirty = true;
}

// The canvas has the size of the client area and is thrown away afterwards. What remains is that
// on_paint has run, was counted, and the mark is cleared.
void HeadlessHost::paint_node(Node& n) {
  const Insets in = insets_of(n);
  MemoryCanvas canvas(std::max(n.rect.width() - in.left - in.right, 0),
                      std::max(n.rect.height() - in.top - in.bottom, 0));
  ++counts_.paints;
  n.handler->on_paint(canvas);
  n.dirty = false;
}

// Paints a marked window even while it is hidden, unlike paint_pending, which passes over windows
// that are not shown.
void HeadlessHost::update_window(Window window) {
  ++counts_.calls;
  Node* n = node(window);
  if (n == nullptr || !n->dirty) return;
  paint_node(*n);
}

// Goes by index and asks for the size each time, since on_paint may create windows and so
// invalidate iterators. Windows added on the way are reached in the same pass.
void HeadlessHost::paint_pending() {
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    Node& n = *nodes_[i];
    if (n.alive && n.dirty && shown(n)) paint_node(n);
  }
}

// Frame and client area share one dirty mark, so this leaves the same trace as invalidate.
void HeadlessHost::redraw_frame(Window window) {
  ++counts_.calls;
  ++counts_.invalidates;
  if (Node* n = node(window)) n->dirty = true;
}

// In screen coordinates, for a child too. A minimised window reports the fixed place and size from
// the metrics, while rect keeps the normal ones for when it is restored.
Rect HeadlessHost::window_rect(Window window) const {
  ++counts_.calls;
  const Node* n = node(window);
  if (n == nullptr) return {0, 0, 0, 0};
  const Point origin = screen_origin(*n);
  if (n->minimized && n->shape.kind != WindowKind::child) {
    return {origin.x, origin.y, origin.x + metrics_.minimized_width,
            origin.y + metrics_.minimized_height};
  }
  return {origin.x, origin.y, origin.x + n->rect.width(), origin.y + n->rect.height()};
}

// The corner is (0, 0) and only the size varies: a window 200 wide with insets of 4 on both sides
// gives 192, and one narrower than its insets gives 0. While minimised the normal size still
// counts.
Rect HeadlessHost::client_rect(Window window) const {
  ++counts_.calls;
  const Node* n = node(window);
  if (n == nullptr) return {0, 0, 0, 0};
  const Insets in = insets_of(*n);
  return {0, 0, std::max(n->rect.width() - in.left - in.right, 0),
          std::max(n->rect.height() - in.top - in.bottom, 0)};
}

// The point comes back unchanged when the window is gone.
Point HeadlessHost::client_to_screen(Window window, Point client) const {
  ++counts_.calls;
  const Node* n = node(window);
  if (n == nullptr) return client;
  const Point origin = client_origin(*n);
  return {origin.x + client.x, origin.y + client.y};
}

// Setting an id again replaces its period and starts it afresh. At time 100 a period of 5 is
// raised to 10, and the timer is first due at 110.
void HeadlessHost::set_timer(Window window, int timer_id, int period_ms) {
  ++counts_.calls;
  Node* n = node(window);
  if (n == nullptr) return;
  const int period = std::max(period_ms, kTimerMinimumMs);
  n->timers[timer_id] = {period, now_ms_ + period};
}

void HeadlessHost::kill_timer(Window window, int timer_id) {
  ++counts_.calls;
  if (Node* n = node(window)) n->timers.erase(timer_id);
}

// Each living window's timer with this id gets a full period from now, so those with equal periods
// fall due together from here on.
void HeadlessHost::restart_timers(int timer_id) {
  ++counts_.calls;
  for (const auto& n : nodes_) {
    if (!n->alive) continue;
    auto timer = n->timers.find(timer_id);
    if (timer != n->timers.end()) timer->second.next = now_ms_ + timer->second.period;
  }
}

// The window that held the capture before is not told, and a handle that is no living window
// changes nothing.
void HeadlessHost::set_capture(Window window) {
  ++counts_.calls;
  if (is_window(window)) capture_ = window;
}

void HeadlessHost::release_capture() {
  ++counts_.calls;
  capture_ = nullptr;
}

Window HeadlessHost::capture() const {
  ++counts_.calls;
  return capture_;
}

// nullptr takes the focus away from all windows. focus_ changes before the handlers hear of it, so
// focus() already gives the new window inside them, and the new one is looked up only after the
// old one's handler has run, in case that destroyed it.
void HeadlessHost::set_focus(Window window) {
  ++counts_.calls;
  if (window != nullptr && !is_window(window)) return;
  const Window old = focus_;
  if (old == window) return;
  focus_ = window;
  if (Node* n = node(old)) n->handler->on_focus(false);
  if (Node* n = node(window)) n->handler->on_focus(true);
}

Window HeadlessHost::focus() const {
  ++counts_.calls;
  return focus_;
}

bool HeadlessHost::key_pressed(int key_code) const {
  ++counts_.calls;
  return keys_down_.count(key_code) != 0;
}

Point HeadlessHost::pointer_position() const {
  ++counts_.calls;
  ++counts_.pointer_reads;
  return pointer_;
}

// Simulated time, cut to 32 bits: it wraps to 0 after 2^32 ms, about 49.7 days, so moments should
// be compared by their unsigned difference.
std::uint32_t HeadlessHost::tick_ms() const {
  ++counts_.calls;
  return static_cast<std::uint32_t>(now_ms_);
}

Window HeadlessHost::foreground_window() const {
  ++counts_.calls;
  return foreground_;
}

// nullptr stands for the foreground being outside this program, and a popup never takes it. The
// old window hears first, but foreground_ has already changed by then. Moving between two windows
// of the program calls on_activate only; on_app_activate needs a change from or to nullptr.
void HeadlessHost::set_foreground_window(Window window) {
  ++counts_.calls;
  if (window != nullptr && !is_window(window)) return;
  if (window != nullptr && node(window)->shape.kind == WindowKind::popup) return;
  const Window old = foreground_;
  if (old == window) return;
  foreground_ = window;
  if (Node* n = node(old)) {
    n->active = false;
    n->dirty = true;
    n->handler->on_activate(false);
  }
  if (Node* n = node(window)) {
    n->active = true;
    n->z = ++z_counter_;
    n->dirty = true;
    n->handler->on_activate(true);
  }
  // The program as a whole becomes active or inactive.
  if ((old == nullptr) != (window == nullptr)) {
    const bool app_active = window != nullptr;
    // Collected before calling out, as a handler may create or destroy windows; each handle is
    // then looked up again.
    std::vector<Window> top;
    for (const auto& other : nodes_) {
      if (other->alive && other->shape.kind != WindowKind::child) top.push_back(handle(other.get()));
    }
    for (Window w : top) {
      if (Node* n = node(w)) n->handler->on_app_activate(app_active);
    }
  }
}

void HeadlessHost::set_foreground_elsewhere() { set_foreground_window(nullptr); }

// Acts only while the foreground is elsewhere: it returns to the highest window that is visible,
// not minimised and neither a child nor a popup. If there is none, it stays elsewhere.
void HeadlessHost::close_window_elsewhere() {
  if (foreground_ != nullptr) return;
  const Node* best = nullptr;
  for (const auto& n : nodes_) {
    if (!n->alive || !n->visible || n->minimized || n->shape.kind == WindowKind::child ||
        n->shape.kind == WindowKind::popup) {
      continue;
    }
    if (best == nullptr || n->z > best->z) best = n.get();
  }
  if (best != nullptr) set_foreground_window(handle(best));
}

int HeadlessHost::metric(Metric which) const {
  ++counts_.calls;
  switch (which) {
    case Metric::screen_width:
      return metrics_.screen_width;
    case Metric::screen_height:
      return metrics_.screen_height;
    case Metric::full_screen_width:
      return metrics_.full_screen_width;
    case Metric::full_screen_height:
      return metrics_.full_screen_height;
    case Metric::frame_width:
      return metrics_.frame_width;
    case Metric::frame_height:
      return metrics_.frame_height;
    case Metric::menu_height:
      return metrics_.menu_height;
    case Metric::small_caption_height:
      return metrics_.small_caption_height;
  }
  // Reached only by a value outside the enumerators above.
  return 0;
}

// Opens nothing. The target and its owner are noted at the same index of two lists, also when the
// call is set to fail; a null target gives -1 and is not noted.
int HeadlessHost::shell_open(Window owner, const char* target) {
  ++counts_.calls;
  if (target == nullptr) return -1;
  shell_calls_.emplace_back(target);
  shell_owners_.push_back(owner);
  return shell_fails_ ? -1 : 0;
}

// Plays the user's close command. When on_close returns true the window stays; when it returns
// false the window is destroyed here.
void HeadlessHost::system_close(Window window) {
  Node* n = node(window);
  if (n == nullptr || n->shape.kind == WindowKind::child) return;
  if (!n->handler->on_close()) destroy_window(window);
}

// Each question uses up the next prepared answer, in order, and the answer is false once none is
// left. The question is kept as title, line feed and text.
bool HeadlessHost::ask_retry(const char* title, const char* text) {
  ++counts_.calls;
  retry_questions_.push_back(std::string(title) + "\n" + text);
  if (retry_answers_.empty()) return false;
  const bool answer = retry_answers_.front();
  retry_answers_.erase(retry_answers_.begin());
  return answer;
}

std::string HeadlessHost::clipboard_text() {
  ++counts_.calls;
  return clipboard_;
}

// Does not wait: it runs the posted work and returns the quit code, or -1 if post_quit has not
// been called.
int HeadlessHost::run_message_loop() {
  ++counts_.calls;
  run_posted();
  return quit_code_ ? *quit_code_ : -1;
}

// The first code stands; later calls do not replace it.
void HeadlessHost::post_quit(int code) {
  ++counts_.calls;
  if (!quit_code_) quit_code_ = code;
}

// Paints the client area with its corner at (x, y) of the target: first the window itself, then
// its visible children from the lowest z up, so that nearer ones cover those behind. Each child
// passes through compose_into and so paints its own children in the same way.
void HeadlessHost::paint_client(Node& n, Canvas& target, int x, int y) {
  const Insets in = insets_of(n);
  const int width = std::max(n.rect.width() - in.left - in.right, 0);
  const int height = std::max(n.rect.height() - in.top - in.bottom, 0);
  std::vector<Node*> children;
  for (const auto& other : nodes_) {
    if (other->alive && other->visible && other->parent == handle(&n) &&
        other->shape.kind == WindowKind::child) {
      children.push_back(other.get());
    }
  }
  std::stable_sort(children.begin(), children.end(),
                   [](const Node* a, const Node* b) { return a->z < b->z; });
  const bool clips = n.shape.clip_children;
  const PixelRows rows = target.pixel_rows();
  if (rows.first != nullptr) {
    // In memory the window paints through a view, and a window that clips
    // its children gets their areas put back as they were: the same as
    // leaving them alone.
    CanvasView own(rows, x, y, width, height);
    // Runs parallel to children: kept[i] holds what lay beneath children[i] before the window
    // painted.
    std::vector<MemoryCanvas> kept;
    if (clips) {
      for (const Node* child : children) {
        kept.emplace_back(child->rect.width(), child->rect.height());
        kept.back().copy_block(0, 0, child->rect.width(), child->rect.height(), own,
                               child->rect.left, child->rect.top);
      }
    }
    ++counts_.paints;
    n.handler->on_paint(own);
    for (std::size_t i = 0; i < kept.size(); ++i) {
      const Rect& r = children[i]->rect;
      own.copy_block(r.left, r.top, r.width(), r.height(), kept[i], 0, 0);
    }
  } else {
    // Without pixel rows the children's areas are kept out of the drawing, in place of being saved
    // and put back.
    ClipCanvas own(target, x, y, width, height);
    if (clips) {
      for (const Node* child : children) own.leave_out(child->rect);
    }
    ++counts_.paints;
    n.handler->on_paint(own);
  }
  n.dirty = false;
  // Children draw through a clip of the client area, so one that reaches past its edge is cut off
  // there.
  const std::unique_ptr<Canvas> area = clip_of(target, x, y, width, height);
  for (Node* child : children) {
    // An earlier handler call may have destroyed this child or the window itself. Their records
    // remain, so both can still be asked.
    if (!child->alive || !n.alive) continue;
    // The window's own painting left the child's area untouched, so it paints once more for each
    // such child: with two of them its handler is called three times, and each time is counted.
    if (clips && child->shape.shows_parent) {
      // What the parent shows there goes beneath the child's picture.
      ++counts_.paints;
      if (rows.first != nullptr) {
        const PixelRows own = CanvasView(rows, x, y, width, height).pixel_rows();
        CanvasView beneath(clip_rows(own, child->rect.left, child->rect.top, child->rect.right,
                                     child->rect.bottom),
                           0, 0, width, height);
        n.handler->on_paint(beneath);
      } else {
        // The parent paints with its usual coordinates and full size; only the child's rectangle
        // lets pixels through.
        ClipCanvas beneath(target, x, y, width, height);
        beneath.narrow_to(child->rect);
        n.handler->on_paint(beneath);
      }
    }
    compose_into(*child, *area, child->rect.left, child->rect.top, true);
  }
}

// With whole set, (x, y) is the outer corner and the frame is drawn first, beneath the client
// area. Insets of 4 at the left and 20 at the top then put the client area of a window drawn at
// (0, 0) at (4, 20). Otherwise (x, y) is the client area's corner and no frame is drawn.
void HeadlessHost::compose_into(Node& n, Canvas& target, int x, int y, bool whole) {
  const int width = n.rect.width();
  const int height = n.rect.height();
  const Insets in = insets_of(n);
  if (whole) {
    const std::unique_ptr<Canvas> frame = clip_of(target, x, y, width, height);
    if (n.handler->draws_frame()) {
      n.handler->on_paint_frame(*frame, width, height, n.active);
    } else if (in.left != 0 || in.top != 0 || in.right != 0 || in.bottom != 0) {
      // The system's own border and caption, as a plain face.
      const Colour face = n.shape.kind == WindowKind::popup ? 0 : kSystemFaceGrey;
      frame->fill_rect(0, 0, width, height, face);
    }
    // The handler may have destroyed the window while drawing its frame.
    if (!n.alive) return;
    paint_client(n, target, x + in.left, y + in.top);
  } else {
    paint_client(n, target, x, y);
  }
}

// A fresh picture of the window with its frame, whether or not it is visible or marked for
// painting. The marks of the windows painted are cleared on the way, and a window that is gone
// gives an empty canvas.
MemoryCanvas HeadlessHost::compose(Window window) {
  Node* n = node(window);
  if (n == nullptr) return MemoryCanvas(0, 0);
  MemoryCanvas canvas(n->rect.width(), n->rect.height());
  compose_into(*n, canvas, 0, 0, true);
  return canvas;
}

MemoryCanvas HeadlessHost::compose_client(Window window) {
  Node* n = node(window);
  if (n == nullptr) return MemoryCanvas(0, 0);
  const Rect client = client_rect(window);
  MemoryCanvas canvas(client.width(), client.height());
  compose_into(*n, canvas, 0, 0, false);
  return canvas;
}

// Draws on the caller's canvas, which need not have its pixels in memory; a window that is gone
// leaves it as it is.
void HeadlessHost::compose_client(Window window, Canvas& into) {
  if (Node* n = node(window)) compose_into(*n, into, 0, 0, false);
}

// Sends the mouse to the capturing window and rewrites the point for it. With client origins at
// (100, 100) and (150, 120), the point (60, 30) of the first becomes (10, 10) of the second.
// Without a living capture, or when the window holds it itself, nothing changes.
Window HeadlessHost::route_mouse(Window window, int* x, int* y) const {
  if (capture_ == nullptr || capture_ == window || !is_window(capture_)) return window;
  const Point screen = client_to_screen(window, {*x, *y});
  const Point origin = client_to_screen(capture_, {0, 0});
  *x = screen.x - origin.x;
  *y = screen.y - origin.y;
  return capture_;
}

// The point is in client coordinates. Nothing here moves the focus or the foreground; that is left
// to the handler.
void HeadlessHost::mouse_down(Window window, int x, int y, MouseButton button,
                              KeyModifiers modifiers) {
  if (!is_window(window)) return;
  // Has to come before route_mouse, which may rewrite x and y for another window.
  pointer_ = client_to_screen(window, {x, y});
  const Window target = route_mouse(window, &x, &y);
  if (Node* n = node(target)) n->handler->on_mouse_down(button, x, y, modifiers);
}

void HeadlessHost::mouse_up(Window window, int x, int y, MouseButton button,
                            KeyModifiers modifiers) {
  if (!is_window(window)) return;
  pointer_ = client_to_screen(window, {x, y});
  const Window target = route_mouse(window, &x, &y);
  if (Node* n = node(target)) n->handler->on_mouse_up(button, x, y, modifiers);
}

// Stands for the second press alone: the first click and the last release are for the caller to
// send. A window whose spec does not ask for double clicks gets a plain press.
void HeadlessHost::double_click(Window window, int x, int y, MouseButton button,
                                KeyModifiers modifiers) {
  Node* n = node(window);
  if (n == nullptr) return;
  if (!n->shape.double_clicks) {
    mouse_down(window, x, y, button, modifiers);
    return;
  }
  pointer_ = client_to_screen(window, {x, y});
  const Window target = route_mouse(window, &x, &y);
  if (Node* t = node(target)) t->handler->on_double_click(button, x, y, modifiers);
}

void HeadlessHost::mouse_move(Window window, int x, int y, KeyModifiers modifiers) {
  if (!is_window(window)) return;
  pointer_ = client_to_screen(window, {x, y});
  const Window target = route_mouse(window, &x, &y);
  if (Node* n = node(target)) n->handler->on_mouse_move(x, y, modifiers);
}

// The release is routed afresh, so it follows a capture taken during the press, and it does
// nothing if the press destroyed the window.
void HeadlessHost::click(Window window, int x, int y, MouseButton button, KeyModifiers modifiers) {
  mouse_down(window, x, y, button, modifiers);
  mouse_up(window, x, y, button, modifiers);
}

// Takes the highest visible child under the point and repeats the search inside it, ending with
// the window itself when no child is there. The point stays in screen coordinates at each level,
// as window_rect does.
Window HeadlessHost::deepest_child_at(Window window, int screen_x, int screen_y) const {
  const Node* best = nullptr;
  for (const auto& other : nodes_) {
    if (!other->alive || !other->visible || other->parent != window ||
        other->shape.kind != WindowKind::child) {
      continue;
    }
    if (window_rect(handle(other.get())).contains(screen_x, screen_y) &&
        (best == nullptr || other->z > best->z)) {
      best = other.get();
    }
  }
  if (best == nullptr) return window;
  return deepest_child_at(handle(best), screen_x, screen_y);
}

Window HeadlessHost::window_at(int x, int y) const { return window_at(x, y, false); }

// Finds the highest visible window that is not minimised, then goes down into its children;
// nullptr if the point is over none. With mouse set, popups are passed over and what lies behind
// them is found.
Window HeadlessHost::window_at(int x, int y, bool mouse) const {
  const Node* best = nullptr;
  for (const auto& n : nodes_) {
    if (!n->alive || !n->visible || n->minimized || n->shape.kind == WindowKind::child) continue;
    if (mouse && n->shape.kind == WindowKind::popup) continue;
    if (window_rect(handle(n.get())).contains(x, y) && (best == nullptr || n->z > best->z)) {
      best = n.get();
    }
  }
  if (best == nullptr) return nullptr;
  const Window top = handle(best);
  const Point client = client_to_screen(top, {0, 0});
  const Rect area = client_rect(top);
  // A point on the frame belongs to the window itself, since children lie within the client area.
  if (!area.contains(x - client.x, y - client.y)) return top;
  return deepest_child_at(top, x, y);
}

void HeadlessHost::click_screen(int x, int y, MouseButton button) {
  pointer_ = {x, y};
  const Window window = window_at(x, y, true);
  Node* n = node(window);
  if (n == nullptr) return;
  const Point client = client_to_screen(window, {0, 0});
  const Rect area = client_rect(window);
  // A child has no insets, so only the other kinds can be hit on a frame.
  if (n->shape.kind != WindowKind::child && !area.contains(x - client.x, y - client.y)) {
    // The frame: the window may take the press; the system's move loop
    // that would otherwise follow has nothing to do here.
    n->handler->on_frame_mouse_down(button, x, y);
    return;
  }
  click(window, x - client.x, y - client.y, button);
}

// A drag that starts in a client area becomes a press, a single move and a release. One that
// starts on a frame is first offered to the handler, and if that returns true nothing more
// happens.
void HeadlessHost::drag_screen(int from_x, int from_y, int to_x, int to_y) {
  pointer_ = {from_x, from_y};
  const Window window = window_at(from_x, from_y);
  Node* n = node(window);
  if (n == nullptr) return;
  const Point client = client_to_screen(window, {0, 0});
  const Rect area = client_rect(window);
  if (n->shape.kind != WindowKind::child && !area.contains(from_x - client.x, from_y - client.y)) {
    if (n->handler->on_frame_mouse_down(MouseButton::left, from_x, from_y)) return;
    pointer_ = {to_x, to_y};
    if (from_y >= client.y) return;  // the border below the caption moves nothing
    // Plays the system's move by the caption, shifting the window by the length of the drag: at
    // (100, 0), a drag from (110, 5) to (130, 25) takes it to (120, 20).
    const Rect r = window_rect(window);
    move_window(window, r.left + to_x - from_x, r.top + to_y - from_y, r.width(), r.height(),
                true);
    return;
  }
  mouse_down(window, from_x - client.x, from_y - client.y);
  mouse_move(window, to_x - client.x, to_y - client.y);
  mouse_up(window, to_x - client.x, to_y - client.y);
}

// The key is noted before the handler is called, so key_pressed already finds it there, and it
// counts as down until key_up. Without a focus window it is only noted.
void HeadlessHost::key_down(int key_code, KeyModifiers modifiers) {
  keys_down_.insert(key_code);
  if (Node* n = node(focus_)) n->handler->on_key_down(key_code, modifiers);
}

void HeadlessHost::key_up(int key_code) { keys_down_.erase(key_code); }

void HeadlessHost::type_char(unsigned char c) {
  if (Node* n = node(focus_)) n->handler->on_char(c);
}

// A null text types nothing. The focus is looked up for each character, so the rest of the text
// follows if a handler moves it.
void HeadlessHost::type_text(const char* text) {
  for (const char* p = text; p != nullptr && *p != '\0'; ++p) type_char(static_cast<unsigned char>(*p));
}

// Runs the posted work, then fires the timers in order of their due moments, with now_ms_ set to
// each one so that tick_ms agrees. Timers of 10 and 25 ms set at 0 and advanced by 30 fire at 10,
// 20, 25 and 30. A negative span counts as 0.
void HeadlessHost::advance_time(int milliseconds) {
  run_posted();
  const long long end = now_ms_ + std::max(milliseconds, 0);
  for (;;) {
    // The search starts over after each firing, because a handler may set or kill timers and
    // create or destroy windows.
    Node* due_node = nullptr;
    int due_id = 0;
    // One past the end, so that a timer due exactly at the end still fires.
    long long due = end + 1;
    for (const auto& n : nodes_) {
      if (!n->alive) continue;
      for (const auto& [id, timer] : n->timers) {
        // Strictly earlier, so among timers due together the window created first wins, and within
        // a window the lowest id.
        if (timer.next < due) {
          due = timer.next;
          due_node = n.get();
          due_id = id;
        }
      }
    }
    if (due_node == nullptr) break;
    now_ms_ = due;
    auto& timer = due_node->timers[due_id];
    // Moved on before the handler runs, so that a handler that kills or resets this timer has the
    // last word.
    timer.next += timer.period;
    due_node->handler->on_timer(due_id);
  }
  now_ms_ = end;
}

std::vector<Window> HeadlessHost::windows() const {
  std::vector<Window> out;
  for (const auto& n : nodes_) {
    if (n->alive) out.push_back(handle(n.get()));
  }
  return out;
}

// A window that is gone gives a shared empty spec. Place, size and visibility in it are those
// asked for at creation; later moves and showing do not change them.
const WindowSpec& HeadlessHost::spec_of(Window window) const {
  static const WindowSpec none{};
  const Node* n = node(window);
  return n != nullptr ? n->shape : none;
}

bool HeadlessHost::is_active(Window window) const {
  const Node* n = node(window);
  return n != nullptr && n->active;
}

bool HeadlessHost::is_minimized(Window window) const {
  const Node* n = node(window);
  return n != nullptr && n->minimized;
}

// Timer ids with their periods as kept, that is, after set_timer has raised short ones to the
// minimum.
std::map<int, int> HeadlessHost::timers_of(Window window) const {
  std::map<int, int> out;
  if (const Node* n = node(window)) {
    for (const auto& [id, timer] : n->timers) out[id] = timer.period;
  }
  return out;
}

// The counters are read one after another, so while other threads are calling, the four values
// need not belong to one moment.
HostCallCounts HeadlessHost::call_counts() const {
  HostCallCounts counts;
  counts.calls = counts_.calls.load();
  counts.pointer_reads = counts_.pointer_reads.load();
  counts.invalidates = counts_.invalidates.load();
  counts.paints = counts_.paints.load();
  return counts;
}

void HeadlessHost::reset_call_counts() {
  counts_.calls = 0;
  counts_.pointer_reads = 0;
  counts_.invalidates = 0;
  counts_.paints = 0;
}

// True for a hidden window as well, though paint_pending will not paint it until it is shown.
bool HeadlessHost::needs_paint(Window window) const {
  const Node* n = node(window);
  return n != nullptr && n->dirty;
}

}  // namespace platform
