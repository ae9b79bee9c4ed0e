#include "ui/sticky_window.h"

#include <algorithm>
#include <cstdlib>

#include "ui/frame.h"
#include "ui/tooltip.h"

const char* const kStickyClassNames[kStickyWindowLimit] = {"StickyWindow1", "StickyWindow2",
                                                           "StickyWindow3", "StickyWindow4"};

namespace {

bool within_snap(int distance) { return std::abs(distance) <= kStickySnapDistance; }

platform::Rect unite(const platform::Rect& a, const platform::Rect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

}  // namespace

void StickyWindow::on_destroyed() {
  remove_front_window(window);
  ControlWindow::on_destroyed();
}

void StickyWindow::on_moved() {
  if (group == nullptr || !group->host->is_window(group->main)) return;
  platform::WindowHost& host = *group->host;
  const platform::Rect r = host.window_rect(window);
  const bool moved = r.left != heard_x || r.top != heard_y;
  heard_x = r.left;
  heard_y = r.top;
  // A minimised main window stands at its icon. A hidden panel that stays
  // put also hears of its place in the z-order, as when the main window
  // comes back from its icon (still its rectangle, no longer minimised).
  // Snapped there, a panel would keep that offset from then on.
  if (host.is_minimized(group->main) || (!moved && !host.is_visible(window))) return;
  snap_sticky_window(*this, host.window_rect(group->main));
}

void StickyWindow::on_paint_frame(Canvas& canvas, int width, int height, bool active) {
  draw_frame(canvas, {0, 0, width, height}, frame_style, active, frame_metrics(*group->host));
}

void init_sticky_group(StickyGroup& group, platform::WindowHost& host, platform::Window main) {
  group = StickyGroup{};
  group.host = &host;
  group.main = main;
}

int create_sticky_window(StickyWindow& sticky, StickyGroup& group, int x, int y, int width,
                         int height, int frame_style, Callback<void(Canvas&)> paint) {
  if (group.host == nullptr || group.count >= kStickyWindowLimit) return -1;
  sticky.group = &group;
  sticky.window = nullptr;
  sticky.stuck = 0;
  sticky.offset_x = 0;
  sticky.offset_y = 0;
  sticky.heard_x = x;
  sticky.heard_y = y;
  sticky.frame_style = frame_style;
  sticky.paint = paint;
  platform::WindowSpec shape = window_spec(platform::WindowKind::tool, kStickyClassNames[group.count],
                                           group.main, x, y, width, height);
  // The panel's background never paints over its lists and buttons.
  shape.clip_children = true;
  if (create_control_window(sticky, *group.host, shape) != 0) return -1;
  group.windows[group.count++] = &sticky;
  add_front_window(sticky.window);
  return 0;
}

void destroy_sticky_window(StickyWindow& sticky) {
  if (sticky.group != nullptr && sticky.window != nullptr) {
    sticky.group->host->destroy_window(sticky.window);
  }
  sticky.window = nullptr;
}

void show_sticky_window(StickyWindow& sticky, int on) {
  if (sticky.group == nullptr) return;
  sticky.group->host->show_window(sticky.window, on != 0 ? platform::show::show
                                                         : platform::show::hide);
}

void snap_sticky_window(StickyWindow& sticky, const platform::Rect& m) {
  platform::WindowHost& host = *sticky.group->host;
  platform::Rect p = host.window_rect(sticky.window);
  sticky.stuck = 0;
  int dx = 0;
  int dy = 0;
  // Horizontal pairs: to the right, right edges aligned, to the left, left
  // edges aligned; a later match replaces an earlier one.
  const int horizontal[] = {m.right - p.left, m.right - p.right, m.left - p.right,
                            m.left - p.left};
  for (int d : horizontal) {
    if (within_snap(d)) {
      dx = d;
      sticky.stuck = 1;
    }
  }
  // Vertical pairs: below, tops aligned, above, bottoms aligned.
  const int vertical[] = {m.bottom - p.top, m.top - p.top, m.top - p.bottom, m.bottom - p.bottom};
  for (int d : vertical) {
    if (within_snap(d)) {
      dy = d;
      sticky.stuck = 1;
    }
  }
  p.left += dx;
  p.top += dy;
  sticky.offset_x = p.left - m.left;
  sticky.offset_y = p.top - m.top;
  // The move brings the panel's own position change back here, which then
  // finds nothing left to do.
  if (dx != 0 || dy != 0) move_keep_size(host, sticky.window, p.left, p.top);
}

void move_keep_size(platform::WindowHost& host, platform::Window window, int x, int y) {
  const platform::Rect r = host.window_rect(window);
  host.move_window(window, x, y, r.width(), r.height(), true);
}

void move_sticky_group(StickyGroup& group) {
  if (!group.complete || group.host == nullptr) return;
  platform::WindowHost& host = *group.host;
  if (!host.is_window(group.main)) return;
  // A minimised main window stands at the system's icon place: panels sent
  // after it would stay off the screen when it comes back.
  if (host.is_minimized(group.main)) return;
  for (int i = 0; i < group.count; ++i) {
    if (!host.is_window(group.windows[i]->window)) return;
  }
  const platform::Rect m = host.window_rect(group.main);
  platform::Rect u = m;
  for (int i = 0; i < group.count; ++i) {
    StickyWindow& panel = *group.windows[i];
    if (panel.stuck != 0) {
      move_keep_size(host, panel.window, m.left + panel.offset_x, m.top + panel.offset_y);
    } else {
      snap_sticky_window(panel, m);  // a main window moved near a free panel catches it
    }
    // Hidden panels move along but do not count for the screen's edges.
    if (host.is_visible(panel.window)) u = unite(u, host.window_rect(panel.window));
  }
  // The edges of the monitor the main window is on, less its task bar.
  const platform::Rect work = host.work_area(group.main);
  int dx = within_snap(u.left - work.left) ? work.left - u.left : 0;
  int dy = within_snap(u.top - work.top) ? work.top - u.top : 0;
  if (within_snap(u.right - work.right)) dx = work.right - u.right;
  if (within_snap(u.bottom - work.bottom)) dy = work.bottom - u.bottom;
  // The main window's move comes back here once more, with the panels
  // following and nothing left to snap.
  if (dx != 0 || dy != 0) move_keep_size(host, group.main, m.left + dx, m.top + dy);
}
