/*
 * Checks the panel of outgoing and sent messages inside a fully built main window: its options,
 * its layout with and without the help band, and how an activated row goes back into the message
 * fields. The fixture builds the window for each test and tray() reaches into it, so the panel is
 * tested with the window's own wiring. The tests click through the headless host and then read the
 * controls back.
 */
#include "app/tray_panel.h"

#include <gtest/gtest.h>

#include <string>

#include "support/built_main_window.h"
#include "ui/artwork.h"
#include "ui/frame.h"

namespace {

class TrayPanelTest : public BuiltMainWindow {
 protected:
  void SetUp() override {
    BuiltMainWindow::SetUp();
    build();
  }
  TrayPanel& tray() { return main.panels.tray; }
};

void count_press(int& presses) { ++presses; }

TEST_F(TrayPanelTest, IsAMessagesPanelBesideTheServersWithTwoListsAndTheRetryButton) {
  const platform::Window panel = tray().sticky.window;
  EXPECT_EQ(tray().sticky.frame_style, kFrameMessages);
  EXPECT_TRUE(host.is_visible(panel));  // its toggle is on at a first start
  EXPECT_EQ(tray().sticky.stuck, 1);
  for (ListWindow* list : {&tray().outbox, &tray().sent}) {
    EXPECT_EQ(list->options.value_column, 12);
    EXPECT_EQ(list->options.delete_enabled, 1);
    EXPECT_EQ(list->options.accept_empty_value, 1);
    EXPECT_EQ(list->options.allow_duplicates, 1);
  }
  EXPECT_EQ(tray().retry.toggle, 0);
  EXPECT_EQ(tray().retry.width, kButtonRetry.width);
  EXPECT_STREQ(tray().retry.help.tooltip.text, kRetryButtonHelp);
  // The panel's own retry does nothing: a press takes nothing out until its
  // owner connects the send action (the main window does at once).
  tray().on_retry = {};
  // The literals are split because a hex escape takes in every hex digit that follows it:
  // "\x02600" would be a single escape. The item reads 02, number, 01, text.
  list_add(tray().outbox, "\x02" "600\x01" "hola", kItemFailed);
  click_window(tray().retry.window);
  EXPECT_EQ(list_count(tray().outbox), 1);
  int presses = 0;
  tray().on_retry = bind_callback<count_press>(presses);
  click_window(tray().retry.window);
  EXPECT_EQ(presses, 1);
}

TEST_F(TrayPanelTest, LayoutWithAndWithoutTheHelpBand) {
  const platform::Window panel = tray().sticky.window;
  const platform::Rect client = host.client_rect(panel);
  const int w = client.width();
  const int hh = client.height();
  for (int help : {1, 0}) {
    SCOPED_TRACE(help);
    set_button_state(main_button(main, kChildHelp), help);
    const int h = help != 0 ? 22 : 0;
    struct Place {
      platform::Window window;
      int x, y, width, height;
    };
    // With the band h is 22, so the outbox starts at 26, the button at 120 and the sent items at
    // 146; without it they start at 4, 98 and 124. The outbox keeps its height, while the sent
    // list gives up the band's 22 rows, so its bottom stays at hh - 4 either way.
    const Place places[] = {
        {tray().outbox.window, 4, h + 4, w - 24, hh - 143},
        {tray().sent.window, 4, h + 124, w - 24, hh - h - 128},
        {tray().retry.window, 72, h + 98, 42, 24},  // one row taller than its image
    };
    for (const Place& p : places) {
      const platform::Rect r = in_client(panel, p.window);
      EXPECT_EQ(r.left, p.x);
      EXPECT_EQ(r.top, p.y);
      EXPECT_EQ(r.width(), p.width);
      EXPECT_EQ(r.height(), p.height);
    }
    EXPECT_EQ(tray().outbox.y, h + 4);
    EXPECT_EQ(tray().sent.y, h + 124);
    EXPECT_EQ(in_client(panel, tray().sent.scroll.window).left, 4 + w - 24);
    const MemoryCanvas shown = host.compose_client(panel);
    // The band, or the background texture from its own (0, 0) (which may
    // by chance be of the band's colour).
    EXPECT_EQ(shown.pixel(1, 20), help != 0 ? kHelpBandColour : background_texture()->pixel(1, 20));
  }
}

TEST_F(TrayPanelTest, ActivatingAnItemPutsItsMessageBack) {
  // A name is typed first so that the test can see it cleared: the stored item carries only a
  // number, and an old name must not stay beside it.
  retype(kChildName, "Ana");
  list_add(tray().sent, "\x02" "600111222\x01" "Nos vemos a las 8", kItemPlain);
  list_add(tray().outbox, "\x02" "611222333\x01" "Otro", kItemFailed);
  double_click_row(tray().sent, 0);
  EXPECT_EQ(text_of(kChildMessage), "Nos vemos a las 8");
  EXPECT_EQ(text_of(kChildName), "");
  EXPECT_EQ(text_of(kChildNumber), "600111222");
  // The counters follow the message put back.
  EXPECT_NE(text_of(kChildCharCount), "000");
  double_click_row(tray().outbox, 0);
  EXPECT_EQ(text_of(kChildNumber), "611222333");
  EXPECT_EQ(text_of(kChildMessage), "Otro");
}

}  // namespace
