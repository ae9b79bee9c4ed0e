#include "app/panels.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/servers_panel.h"
#include "base/settings.h"
#include "net/gateway_table.h"
#include "base/status_line.h"
#include "platform/headless/headless_host.h"
#include "support/built_main_window.h"
#include "ui/font.h"
#include "ui/frame.h"
#include "ui/list_window.h"
#include "ui/texture.h"

namespace {

using platform::HeadlessHost;
using platform::Rect;

class PanelsTest : public BuiltMainWindow {
 protected:
  void SetUp() override {
    BuiltMainWindow::SetUp();
    build();
  }
  Rect rect_of(const StickyWindow& panel) const { return host.window_rect(panel.window); }
  // A child's window rectangle in its panel's client pixels.
  Rect in_panel(const StickyWindow& panel, platform::Window child) const {
    return in_client(panel.window, child);
  }
  void click_button(MainChild child) { click_on_screen(main_child_window(main, child)); }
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

std::vector<std::string> server_texts(ListWindow& list) {
  std::vector<std::string> out;
  for (int i = 0; i < list.model.count; ++i) out.emplace_back(list.model.texts[i]);
  return out;
}

TEST_F(PanelsTest, ServersPanelStartsShownStuckUnderTheMainWindowWithTheGatewaysInTableOrder) {
  ServersPanel& servers = main.panels.servers;
  EXPECT_EQ(host.parent_of(servers.sticky.window), main.window);
  EXPECT_EQ(servers.sticky.frame_style, kFrameServers);
  EXPECT_TRUE(host.is_visible(servers.sticky.window));  // its toggle is on at a first start
  const Rect r = rect_of(servers.sticky);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 201);  // created 5 below the main window, snapped up
  EXPECT_EQ(r.width(), 320);
  EXPECT_EQ(r.height(), 128);
  EXPECT_EQ(servers.sticky.stuck, 1);
  // The panels take the window classes in creation order.
  EXPECT_STREQ(host.spec_of(servers.sticky.window).class_name, "StickyWindow1");
  const std::vector<std::string> texts = server_texts(servers.list);
  ASSERT_EQ(texts.size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(texts[i], gateway_row_text(i)) << i;
  // The list's choices: nothing on Delete, no empty values, one item per
  // address, names and lengths from column 32.
  EXPECT_EQ(servers.list.options.delete_enabled, 0);
  EXPECT_EQ(servers.list.options.accept_empty_value, 0);
  EXPECT_EQ(servers.list.options.allow_duplicates, 0);
  EXPECT_EQ(servers.list.options.value_column, 32);
  host.set_focus(servers.list.window);
  host.key_down(platform::key::del);
  EXPECT_EQ(list_count(servers.list), 10);
  EXPECT_EQ(list_add(servers.list, "www.nuevo.es", kItemPlain), -1);
  EXPECT_EQ(list_add(servers.list, gateway_row_text(4).c_str(), kItemPlain), -1);
  EXPECT_EQ(list_count(servers.list), 10);
}

TEST_F(PanelsTest, ServersListSitsBelowTheHelpBandAndMovesUp22WithoutIt) {
  ServersPanel& servers = main.panels.servers;
  const Rect client = host.client_rect(servers.sticky.window);
  struct Place {
    int help, y, height;
  };
  for (const Place& p : {Place{1, 26, client.height() - 30}, Place{0, 4, client.height() - 8},
                         Place{1, 26, client.height() - 30}}) {
    set_help_shown(main, p.help);
    const Rect list = in_panel(servers.sticky, servers.list.window);
    EXPECT_EQ(list.left, 4) << p.help;
    EXPECT_EQ(list.top, p.y) << p.help;
    EXPECT_EQ(list.width(), client.width() - 24) << p.help;
    EXPECT_EQ(list.height(), p.height) << p.help;
    EXPECT_EQ(servers.list.x, 4) << p.help;
    EXPECT_EQ(servers.list.y, p.y) << p.help;
    // The bar stands right of the list; the panel keeps its place.
    const Rect bar = in_panel(servers.sticky, servers.list.scroll.window);
    EXPECT_EQ(bar.left, list.right) << p.help;
    EXPECT_EQ(bar.top, p.y) << p.help;
    EXPECT_EQ(rect_of(servers.sticky).top, 201) << p.help;
    EXPECT_EQ(servers.sticky.offset_y, 201) << p.help;
  }
}

TEST_F(PanelsTest, ServersPanelPaintsTheTextureAndItsHelpBand) {
  ServersPanel& servers = main.panels.servers;
  MemoryCanvas c = host.compose_client(servers.sticky.window);
  const Canvas& texture = *background_texture();
  EXPECT_EQ(c.pixel(0, 0), kHelpBandColour);
  EXPECT_EQ(c.pixel(c.width() - 1, 21), kHelpBandColour);
  EXPECT_EQ(c.pixel(1, 23), texture.pixel(1, 23));
  EXPECT_EQ(c.pixel(c.width() - 2, 50), texture.pixel(c.width() - 2, 50));
  // The text from glyph cells at (2, 2): the first character's ink.
  const unsigned char* dash = glyph_bits('-');
  int ink = 0;
  for (int i = 0; i < 8; ++i) {
    for (int j = 0; j < 6; ++j) {
      if (dash[i * 6 + j] == 0) continue;
      ++ink;
      EXPECT_EQ(c.pixel(3 + j, 3 + i), kHelpTextColour);
    }
  }
  EXPECT_GT(ink, 0);
  EXPECT_EQ(std::string(kServersHelpText),
            "- Arrastrar y Soltar para ordenar los servidores\n"
            "- Doble click: apagar/encender (gris: no se usa)");
  set_help_shown(main, 0);
  c = host.compose_client(servers.sticky.window);
  EXPECT_EQ(c.pixel(0, 0), texture.pixel(0, 0));
  EXPECT_EQ(c.pixel(3, 3), texture.pixel(3, 3));
}

TEST_F(PanelsTest, TheFirstServerSetsTheCountersAndTheOrderHoldsWithThePanelHidden) {
  ServersPanel& servers = main.panels.servers;
  LcdDisplay& message = main_lcd(main, kChildMessage);
  // 125 characters: one part of 130 with its number on 140 characters,
  // two parts on Terra's 120.
  const std::string text(125, 'a');
  set_lcd_text(message, text.c_str());
  EXPECT_EQ(lcd_text(main_lcd(main, kChildPartCount)), "01");
  EXPECT_EQ(lcd_text(main_lcd(main, kChildCharCount)), "130");
  EXPECT_EQ(gateway_at(servers, 0), 0);
  // The user drags the third server (Terra) to the top of the list.
  const platform::Point list = host.client_to_screen(servers.list.window, {0, 0});
  host.drag_screen(list.x + 20, list.y + 2 * 8 + 3, list.x + 20, list.y + 3);
  EXPECT_EQ(server_texts(servers.list)[0], gateway_row_text(2));
  EXPECT_EQ(server_texts(servers.list)[1], gateway_row_text(0));
  EXPECT_EQ(gateway_at(servers, 0), 2);
  EXPECT_EQ(gateway_at(servers, 2), 1);
  // The counters follow at the drop, with no key typed.
  EXPECT_EQ(lcd_text(main_lcd(main, kChildPartCount)), "02");
  EXPECT_EQ(lcd_text(main_lcd(main, kChildCharCount)), "135");
  // Hidden, the panel's order still counts.
  click_button(kChildServers);
  ASSERT_FALSE(host.is_visible(servers.sticky.window));
  set_lcd_text(message, "");
  set_lcd_text(message, text.c_str());
  EXPECT_EQ(lcd_text(main_lcd(main, kChildPartCount)), "02");
  EXPECT_EQ(gateway_at(servers, 0), 2);
}

// A row stands for the gateway it was added for, whatever its text says;
// a row added for none counts as gateway 0.
TEST_F(PanelsTest, ARowsGatewayIsTheOneItWasAddedForNotItsText) {
  ServersPanel& servers = main.panels.servers;
  // Same address as Terra (so it replaces that item's text), another length.
  EXPECT_EQ(list_add(servers.list, "www.terra.es\x01Terra\t(99)", kItemPlain), -1);
  EXPECT_EQ(gateway_at(servers, 2), 2);
  EXPECT_EQ(gateway_at(servers, 3), 3);
  ASSERT_GE(list_add(servers.list, gateway_row_text(7).substr(1).c_str(), kItemPlain), 0);
  EXPECT_EQ(gateway_at(servers, 10), 0);
  list_remove_at(servers.list, 10);
  // Positions without an item.
  EXPECT_EQ(gateway_at(servers, 10), 0);
  EXPECT_EQ(gateway_at(servers, -1), 0);
  list_clear(servers.list);
  EXPECT_EQ(gateway_at(servers, 0), 0);
}

}  // namespace
