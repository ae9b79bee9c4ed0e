#include "app/panels.h"

#include <gtest/gtest.h>

#include <string>

#include "app/main_window.h"
#include "base/settings.h"
#include "base/status_line.h"
#include "platform/headless/headless_host.h"
#include "ui/frame.h"
#include "ui/texture.h"

namespace {

using platform::HeadlessHost;
using platform::Rect;

class PanelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_settings();
    reset_status_line();
    free_background_texture();
    make_credits(0, main.credits, sizeof main.credits);
    ASSERT_EQ(build_main_window(main, host, platform::show::normal), 0);
  }
  void TearDown() override {
    host.destroy_window(main.window);
    destroy_main_controls(main);
    free_background_texture();
    reset_status_line();
    reset_settings();
  }
  Rect rect_of(const StickyWindow& panel) const { return host.window_rect(panel.window); }
  // A child's window rectangle in its panel's client pixels.
  Rect in_panel(const StickyWindow& panel, platform::Window child) const {
    const Rect r = host.window_rect(child);
    const platform::Point o = host.client_to_screen(panel.window, {0, 0});
    return {r.left - o.x, r.top - o.y, r.right - o.x, r.bottom - o.y};
  }
  void click_button(MainChild child) {
    const Rect r = host.window_rect(main_child_window(main, child));
    host.click_screen((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // Drags the main window by its caption so that it ends at (x, y).
  void drag_main_to(int x, int y) {
    const Rect r = host.window_rect(main.window);
    host.drag_screen(r.left + 200, r.top + 5, x + 200, y + 5);
  }

  HeadlessHost host;
  MainWindow main;
};

TEST_F(PanelsTest, StatusBarStartsHiddenAndStuckBelowWithReadyOnItsFirstLine) {
  StatusBar& bar = main.panels.status_bar;
  const platform::WindowSpec& shape = host.spec_of(bar.sticky.window);
  EXPECT_EQ(shape.kind, platform::WindowKind::tool);
  EXPECT_EQ(host.parent_of(bar.sticky.window), main.window);
  EXPECT_EQ(bar.sticky.frame_style, kFrameMessages);
  EXPECT_FALSE(host.is_visible(bar.sticky.window));  // its toggle is off at a first start
  EXPECT_EQ(main_button(main, kChildStatusBar).state, 0);
  const Rect r = rect_of(bar.sticky);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 457);
  EXPECT_EQ(r.width(), 512);
  EXPECT_EQ(r.height(), 128);
  EXPECT_EQ(bar.sticky.stuck, 1);
  // The display: 10 x 80 cells at (8, 10), read-only.
  const Rect d = in_panel(bar.sticky, bar.display.window);
  EXPECT_EQ(d.left, 8);
  EXPECT_EQ(d.top, 10);
  EXPECT_EQ(d.width(), 6 * 80 + 7);
  EXPECT_EQ(d.height(), 8 * 10 + 7);
  EXPECT_EQ(bar.display.editable, 0);
  const std::string shown = lcd_text(bar.display);
  ASSERT_EQ(shown.size(), 800u);
  EXPECT_EQ(shown.substr(0, 80), "Listo." + std::string(74, ' '));
  EXPECT_EQ(shown.substr(80), std::string(720, ' '));
  EXPECT_EQ(status_snapshot().count, 1);
}

TEST_F(PanelsTest, StatusBarShowsEveryPostedLineAndScrollsAfterTen) {
  StatusBar& bar = main.panels.status_bar;
  for (int i = 1; i <= 9; ++i) post_status(("linea " + std::to_string(i)).c_str());
  std::string shown = lcd_text(bar.display);
  EXPECT_EQ(shown.substr(0, 6), "Listo.");
  EXPECT_EQ(shown.substr(9 * 80, 7), "linea 9");
  post_status("linea 10");
  shown = lcd_text(bar.display);
  EXPECT_EQ(shown.substr(0, 7), "linea 1");
  EXPECT_EQ(shown.substr(8 * 80, 7), "linea 9");
  EXPECT_EQ(shown.substr(9 * 80, 9), "linea 10 ");
  // The display paints what it holds: its first cell now shows "l".
  click_button(kChildStatusBar);
  ASSERT_TRUE(host.is_visible(bar.sticky.window));
  const MemoryCanvas c = host.compose_client(bar.sticky.window);
  MemoryCanvas alone(bar.display.columns * 6 + 7, bar.display.rows * 8 + 7);
  paint_lcd(bar.display, alone);
  for (int y = 0; y < alone.height(); y += 3) {
    for (int x = 0; x < 40; ++x) ASSERT_EQ(c.pixel(8 + x, 10 + y), alone.pixel(x, y)) << x << "," << y;
  }
  // Around the display, the background texture from (0, 0).
  EXPECT_EQ(c.pixel(3, 3), background_texture()->pixel(3, 3));
  EXPECT_EQ(c.pixel(500, 100), background_texture()->pixel(500, 100));
}

TEST_F(PanelsTest, TogglesShowAndHideTheirPanels) {
  StatusBar& bar = main.panels.status_bar;
  click_button(kChildStatusBar);
  EXPECT_EQ(main_button(main, kChildStatusBar).state, 1);
  EXPECT_TRUE(host.is_visible(bar.sticky.window));
  click_button(kChildStatusBar);
  EXPECT_FALSE(host.is_visible(bar.sticky.window));
}

TEST_F(PanelsTest, StuckPanelsFollowTheMainWindowAndKeepTheirOffsetsThroughTheHelpSwitch) {
  StatusBar& bar = main.panels.status_bar;
  click_button(kChildStatusBar);
  drag_main_to(100, 60);
  EXPECT_EQ(rect_of(bar.sticky).left, 100);
  EXPECT_EQ(rect_of(bar.sticky).top, 517);
  click_button(kChildHelp);
  ASSERT_EQ(settings().help_shown, 0);
  EXPECT_EQ(host.window_rect(main.window).height(), 179);
  EXPECT_EQ(host.window_rect(main.window).top, 60);
  EXPECT_EQ(rect_of(bar.sticky).top, 517);
  EXPECT_EQ(bar.sticky.offset_y, 457);
  EXPECT_EQ(bar.sticky.stuck, 1);
  click_button(kChildHelp);
  EXPECT_EQ(host.window_rect(main.window).height(), 201);
  EXPECT_EQ(rect_of(bar.sticky).top, 517);
  // Dragged by its own frame 10 pixels right and down, it snaps back onto
  // the main window's left edge, the only edge it is near, and stays stuck.
  const Rect r = rect_of(bar.sticky);
  host.drag_screen(r.left + 200, r.top + 5, r.left + 210, r.top + 15);
  EXPECT_EQ(rect_of(bar.sticky).left, 100);
  EXPECT_EQ(rect_of(bar.sticky).top, 527);
  EXPECT_EQ(bar.sticky.stuck, 1);
}

}  // namespace
