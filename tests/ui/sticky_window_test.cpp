#include "ui/sticky_window.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_host.h"
#include "ui/frame.h"

namespace {

using platform::HeadlessHost;
using platform::Rect;

// The main window's side of the protocol: the group follows its moves.
struct MainRecord final : platform::WindowHandler {
  void on_moved() override {
    if (group != nullptr) move_sticky_group(*group);
  }
  StickyGroup* group = nullptr;
};

struct Place {
  int x, y, width, height;
};

// The four panels at their creation places, beside a main window at (0, 0)
// of 512 x 201.
constexpr Place kStartPlaces[kStickyWindowLimit] = {
    {0, 206, 320, 128}, {0, 329, 320, 128}, {320, 206, 192, 256}, {0, 457, 512, 128}};

class StickyTest : public ::testing::Test {
 protected:
  explicit StickyTest(const platform::HeadlessMetrics& metrics = {}) : host(metrics) {}
  void SetUp() override {
    platform::WindowSpec shape;
    shape.class_name = "Main";
    shape.width = 512;
    shape.height = 201;
    shape.visible = true;
    main_window = host.create_window(shape, &main);
    ASSERT_NE(main_window, nullptr);
    init_sticky_group(group, host, main_window);
    for (int i = 0; i < kStickyWindowLimit; ++i) {
      const Place& p = kStartPlaces[i];
      ASSERT_EQ(create_sticky_window(panels[i], group, p.x, p.y, p.width, p.height, i + 1, {}), 0);
    }
    group.complete = true;
    main.group = &group;
  }
  void TearDown() override { host.destroy_window(main_window); }

  Rect rect_of(const StickyWindow& panel) const { return host.window_rect(panel.window); }
  // Drags a window by its caption so that its top-left corner ends at (x, y).
  void drag_to(platform::Window window, int x, int y) {
    const Rect r = host.window_rect(window);
    host.drag_screen(r.left + 40, r.top + 5, x + 40, y + 5);
  }
  void show_only(int index) {
    for (int i = 0; i < kStickyWindowLimit; ++i) show_sticky_window(panels[i], i == index);
  }

  HeadlessHost host;
  MainRecord main;
  platform::Window main_window = nullptr;
  StickyGroup group;
  StickyWindow panels[kStickyWindowLimit];
};

TEST_F(StickyTest, PanelsAreHiddenToolWindowsOfTheMainWindowInClassOrder) {
  for (int i = 0; i < kStickyWindowLimit; ++i) {
    const platform::WindowSpec& shape = host.spec_of(panels[i].window);
    EXPECT_EQ(shape.kind, platform::WindowKind::tool);
    EXPECT_EQ(std::string(shape.class_name), "StickyWindow" + std::to_string(i + 1));
    EXPECT_STREQ(shape.title, shape.class_name);
    EXPECT_EQ(host.parent_of(panels[i].window), main_window);
    EXPECT_FALSE(host.is_visible(panels[i].window));
    EXPECT_EQ(panels[i].stuck, 0);
    const Rect r = rect_of(panels[i]);
    EXPECT_EQ(r.left, kStartPlaces[i].x);
    EXPECT_EQ(r.top, kStartPlaces[i].y);
    EXPECT_EQ(r.width(), kStartPlaces[i].width);
    EXPECT_EQ(r.height(), kStartPlaces[i].height);
  }
  // The table has room for four.
  StickyWindow fifth;
  EXPECT_EQ(create_sticky_window(fifth, group, 0, 0, 50, 50, 1, {}), -1);
  EXPECT_EQ(fifth.window, nullptr);
  EXPECT_EQ(group.count, kStickyWindowLimit);
}

TEST_F(StickyTest, AtTheFirstGroupMoveAllFourStickStackedUnderTheMainWindow) {
  move_sticky_group(group);
  const Place stacked[] = {{0, 201, 320, 128}, {0, 329, 320, 128}, {320, 201, 192, 256},
                           {0, 457, 512, 128}};
  for (int i = 0; i < kStickyWindowLimit; ++i) {
    EXPECT_EQ(panels[i].stuck, 1) << i;
    EXPECT_EQ(rect_of(panels[i]).left, stacked[i].x) << i;
    EXPECT_EQ(rect_of(panels[i]).top, stacked[i].y) << i;
    EXPECT_EQ(panels[i].offset_x, stacked[i].x) << i;
    EXPECT_EQ(panels[i].offset_y, stacked[i].y) << i;
  }
  // The whole stack follows the main window, shown or not.
  show_only(0);
  drag_to(main_window, 100, 50);
  for (int i = 0; i < kStickyWindowLimit; ++i) {
    EXPECT_EQ(rect_of(panels[i]).left, 100 + stacked[i].x) << i;
    EXPECT_EQ(rect_of(panels[i]).top, 50 + stacked[i].y) << i;
  }
}

TEST_F(StickyTest, GroupWaitsUntilItIsComplete) {
  group.complete = false;
  move_sticky_group(group);
  for (const StickyWindow& panel : panels) EXPECT_EQ(panel.stuck, 0);
  EXPECT_EQ(rect_of(panels[0]).top, 206);
}

struct SnapCase {
  const char* name;
  int drop_x, drop_y;  // where the user drops the panel
  int x, y;            // where it ends up
  int stuck;
  int main_dx, main_dy;  // then the main window is dragged by this much
  int after_x, after_y;  // and the panel is here
};

// The main window stands at (200, 100)-(712, 301); the panel (320 x 128)
// starts stuck below it, left edges aligned.
const SnapCase kSnapCases[] = {
    {"TenBelowSnapsUpAndFollows", 200, 311, 200, 301, 1, 30, 40, 230, 341},
    {"SixteenAwaySnapsOnBothAxes", 216, 317, 200, 301, 1, 30, 40, 230, 341},
    {"SeventeenAwayComesLoose", 217, 318, 217, 318, 0, -40, -40, 217, 318},
    {"FreePanelIsCaughtByTheMainWindowComingNear", 217, 318, 217, 318, 0, 7, 10, 207, 311},
    {"RightOfTheRightEdgeAndBelowTheTopSnapsOnBothAxes", 722, 108, 712, 100, 1, 30, 40, 742,
     140},
    {"AloneOneAxisIsEnough", 200, 500, 200, 500, 1, -50, 20, 150, 520},
    {"AboveAlignsBottomOnTop", 300, -20, 300, -28, 1, 0, 60, 300, 32},
};

void PrintTo(const SnapCase& k, std::ostream* os) { *os << k.name; }

class SnapTest : public StickyTest, public ::testing::WithParamInterface<SnapCase> {};

TEST_P(SnapTest, DroppedPanel) {
  const SnapCase& k = GetParam();
  move_sticky_group(group);
  drag_to(main_window, 200, 100);
  show_only(0);
  StickyWindow& panel = panels[0];
  ASSERT_EQ(panel.stuck, 1);
  drag_to(panel.window, k.drop_x, k.drop_y);
  EXPECT_EQ(rect_of(panel).left, k.x);
  EXPECT_EQ(rect_of(panel).top, k.y);
  EXPECT_EQ(rect_of(panel).width(), 320);
  EXPECT_EQ(rect_of(panel).height(), 128);
  EXPECT_EQ(panel.stuck, k.stuck);
  EXPECT_EQ(panel.offset_x, k.x - 200);
  EXPECT_EQ(panel.offset_y, k.y - 100);
  drag_to(main_window, 200 + k.main_dx, 100 + k.main_dy);
  EXPECT_EQ(rect_of(panel).left, k.after_x);
  EXPECT_EQ(rect_of(panel).top, k.after_y);
}

INSTANTIATE_TEST_SUITE_P(Sticky, SnapTest, ::testing::ValuesIn(kSnapCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ScreenCase {
  const char* name;
  bool panel_shown;
  int to_x, to_y;          // the main window is dragged here
  int main_x, main_y;      // and ends here
};

// One panel, 320 wide, stuck to the main window's left side; the full-screen
// client area is 1024 x 749.
const ScreenCase kScreenCases[] = {
    {"GroupLeftAt12MovesLeft12", true, 332, 300, 320, 300},
    {"GroupLeftAt16MovesLeft16", true, 336, 300, 320, 300},
    {"GroupLeftAt17StaysPut", true, 337, 300, 337, 300},
    {"HiddenPanelDoesNotCount", false, 332, 300, 332, 300},
    {"HiddenPanelLeavesTheMainWindowToSnap", false, 10, 300, 0, 300},
    {"TopWithin16SnapsUp", true, 400, 8, 400, 0},
    {"RightEdge", true, 502, 300, 512, 300},
    {"BottomEdge", true, 400, 536, 400, 548},
};

void PrintTo(const ScreenCase& k, std::ostream* os) { *os << k.name; }

class ScreenEdgeTest : public StickyTest, public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ScreenEdgeTest, GroupSnapsToTheScreen) {
  const ScreenCase& k = GetParam();
  drag_to(main_window, 400, 300);
  show_only(k.panel_shown ? 0 : -1);
  move_keep_size(host, panels[0].window, 80, 300);  // its right edge onto the main window's left
  ASSERT_EQ(panels[0].stuck, 1);
  ASSERT_EQ(panels[0].offset_x, -320);
  drag_to(main_window, k.to_x, k.to_y);
  const Rect m = host.window_rect(main_window);
  EXPECT_EQ(m.left, k.main_x);
  EXPECT_EQ(m.top, k.main_y);
  EXPECT_EQ(m.width(), 512);
  // The stuck panel follows, shown or hidden.
  EXPECT_EQ(rect_of(panels[0]).left, k.main_x - 320);
  EXPECT_EQ(rect_of(panels[0]).top, k.main_y);
}

INSTANTIATE_TEST_SUITE_P(Sticky, ScreenEdgeTest, ::testing::ValuesIn(kScreenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The edges are the work area's of the main window's monitor, not the
// full-screen metric (Wine says 779 on a 768-pixel screen): a task bar at
// the bottom (740) and a monitor beside the first one's right edge.
struct WorkAreaStickyTest : StickyTest {
  static platform::HeadlessMetrics metrics() {
    platform::HeadlessMetrics m;
    m.full_screen_height = 779;
    m.work_area = {1024, 0, 2048, 740};
    return m;
  }
  WorkAreaStickyTest() : StickyTest(metrics()) {}
};

TEST_F(WorkAreaStickyTest, TheGroupSnapsToTheWorkAreaOfItsMonitor) {
  struct Case {
    int to_x, to_y, main_x, main_y;
  } cases[] = {
      {1400, 530, 1400, 539},  // bottom: 740 - 201
      {1030, 300, 1024, 300},  // the monitor's left edge
      {1530, 300, 1536, 300},  // its right edge
  };
  show_only(-1);
  for (const Case& c : cases) {
    drag_to(main_window, c.to_x, c.to_y);
    const Rect m = host.window_rect(main_window);
    EXPECT_EQ(m.left, c.main_x) << c.to_x << "," << c.to_y;
    EXPECT_EQ(m.top, c.main_y) << c.to_x << "," << c.to_y;
  }
}

// A hidden panel hears of its place too (its z-order changes when the main
// window comes back from its icon, whose rectangle the main window still
// has then): it keeps the offsets it has.
TEST_F(StickyTest, AHiddenPanelKeepsItsOffsetsWhereverTheMainWindowStands) {
  move_sticky_group(group);
  StickyWindow& agenda = panels[1];
  ASSERT_FALSE(host.is_visible(agenda.window));
  const int offset_y = agenda.offset_y;
  main.group = nullptr;  // the main window stands elsewhere without the group
  host.move_window(main_window, 0, 600, 160, 24, true);
  const Rect r = rect_of(agenda);
  host.move_window(agenda.window, r.left, r.top, r.width(), r.height(), true);
  EXPECT_EQ(agenda.offset_x, 0);
  EXPECT_EQ(agenda.offset_y, offset_y);
  main.group = &group;
  host.move_window(main_window, 30, 40, 512, 201, true);
  EXPECT_EQ(rect_of(agenda).left, 30);
  EXPECT_EQ(rect_of(agenda).top, 40 + offset_y);
}

// Where the system puts a minimised main window: off the screen (Windows),
// or at an icon on the screen's bottom left edge (Wine), whose left edge
// the panels share.
class MinimiseTest : public StickyTest, public ::testing::WithParamInterface<platform::Point> {
 protected:
  MinimiseTest() : StickyTest(icon_at(GetParam())) {}
  static platform::HeadlessMetrics icon_at(platform::Point place) {
    platform::HeadlessMetrics metrics;
    metrics.minimized_place = place;
    return metrics;
  }
};

TEST_P(MinimiseTest, PanelsHideWithTheMainWindowAndComeBackStuckInPlace) {
  move_sticky_group(group);
  for (StickyWindow& panel : panels) show_sticky_window(panel, 1);
  show_sticky_window(panels[1], 0);  // the agenda switched off stays off
  host.show_window(main_window, platform::show::minimize);
  for (const StickyWindow& panel : panels) EXPECT_FALSE(host.is_visible(panel.window));
  host.show_window(main_window, platform::show::restore);
  const Place stacked[] = {{0, 201, 0, 0}, {0, 329, 0, 0}, {320, 201, 0, 0}, {0, 457, 0, 0}};
  for (int i = 0; i < kStickyWindowLimit; ++i) {
    EXPECT_EQ(host.is_visible(panels[i].window), i != 1) << i;
    EXPECT_EQ(panels[i].stuck, 1) << i;
    EXPECT_EQ(rect_of(panels[i]).left, stacked[i].x) << i;
    EXPECT_EQ(rect_of(panels[i]).top, stacked[i].y) << i;
  }
  // Every later move carries them at the same offsets, the hidden one too.
  drag_to(main_window, 60, 70);
  for (int i = 0; i < kStickyWindowLimit; ++i) {
    EXPECT_EQ(rect_of(panels[i]).left, stacked[i].x + 60) << i;
    EXPECT_EQ(rect_of(panels[i]).top, stacked[i].y + 70) << i;
  }
}

INSTANTIATE_TEST_SUITE_P(Sticky, MinimiseTest,
                         ::testing::Values(platform::Point{-32000, -32000}, platform::Point{0, 744}),
                         [](const auto& info) { return info.param.x < 0 ? "OffScreen" : "IconOnScreen"; });

struct Painter {
  int calls = 0;
};
void paint_solid(Painter& painter, Canvas& canvas) {
  ++painter.calls;
  canvas.fill_rect(0, 0, canvas.width(), canvas.height(), rgb(1, 2, 3));
}

TEST_F(StickyTest, PanelDrawsItsFrameStyleAndItsOwnerPaintsTheClientArea) {
  Painter painter;
  StickyWindow& panel = panels[2];  // style 3
  panel.paint = bind_callback<paint_solid>(painter);
  show_sticky_window(panel, 1);
  const MemoryCanvas shot = host.compose(panel.window);
  MemoryCanvas frame(shot.width(), shot.height());
  draw_frame(frame, {0, 0, shot.width(), shot.height()}, 3, false, frame_metrics(host));
  EXPECT_EQ(painter.calls, 1);
  EXPECT_EQ(shot.pixel(100, 0), frame.pixel(100, 0));
  EXPECT_EQ(shot.pixel(10, 8), frame.pixel(10, 8));  // the title word's band
  EXPECT_EQ(shot.pixel(1, 100), frame.pixel(1, 100));
  const platform::Point client = host.client_to_screen(panel.window, {0, 0});
  const Rect r = rect_of(panel);
  EXPECT_EQ(shot.pixel(client.x - r.left + 5, client.y - r.top + 5), rgb(1, 2, 3));
  show_sticky_window(panel, 0);
  EXPECT_FALSE(host.is_visible(panel.window));
}

}  // namespace
