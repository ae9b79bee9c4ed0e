/*
 * Checks an LCD control that shows the shared status line, first with posts from the same thread
 * and then with posts from another one. Each test resets the status line at its start and end,
 * because its text and count outlive the test. The display is detached before it is destroyed,
 * since lines go on being posted afterwards.
 */
#include "app/status_display.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "base/status_line.h"
#include "platform/headless/headless_host.h"

namespace {

TEST(StatusDisplayTest, ShowsTheStatusLineUntilDetached) {
  reset_status_line();
  LcdDisplay status, other, editable;
  init_lcd(status, {kStatusLines, kStatusColumns, 1, 0, 20});
  init_lcd(other, {1, 20, 1, 0, 20});
  init_lcd(editable, {kStatusLines, kStatusColumns, 1, 1, 20});
  // A display of one row and an editable one (fourth field 1) are both refused; the full-size one
  // that cannot be edited attaches.
  EXPECT_EQ(attach_lcd_status_display(other), -1);
  EXPECT_EQ(attach_lcd_status_display(editable), -1);
  post_status("antes");
  ASSERT_EQ(attach_lcd_status_display(status), 0);
  EXPECT_EQ(lcd_text(status).substr(0, 5), "antes");
  post_status("Listo.");
  const std::string shown = lcd_text(status);
  ASSERT_EQ(shown.size(), static_cast<std::size_t>(kStatusSize));
  EXPECT_EQ(shown.substr(80, 6), "Listo.");
  detach_lcd_status_display(status);
  destroy_lcd(status);
  post_status("despues");  // still works, now without a display
  EXPECT_EQ(status_snapshot().count, 3);
  reset_status_line();
}

// A sender's lines reach the display only through the GUI thread's queue,
// many lines in one refresh; after the detach, queued work leaves the
// display alone.
TEST(StatusDisplayTest, LinesFromOtherThreadsArePostedToTheGuiThread) {
  reset_status_line();
  platform::HeadlessHost host;
  platform::WindowSpec top;
  top.class_name = "StatusDisplayTestTop";
  top.width = 600;
  top.height = 200;
  struct Plain final : platform::WindowHandler {
  } parent;
  const platform::Window window = host.create_window(top, &parent);
  LcdDisplay status;
  ASSERT_EQ(create_lcd(status, host, window, 0, 0, {kStatusLines, kStatusColumns, 1, 0, 20}, ""), 0);
  ASSERT_EQ(attach_lcd_status_display(status), 0);
  std::thread sender([] {
    for (int i = 0; i < 100; ++i) post_status(("linea " + std::to_string(i)).c_str());
  });
  sender.join();
  EXPECT_EQ(lcd_text(status).substr(0, 6), std::string(6, ' ')) << "touched off the GUI thread";
  // The hundred posts fold into one queued refresh, which shows the newest ten lines, so the last
  // row (9) holds "linea 99".
  EXPECT_EQ(host.run_posted(), 1);
  EXPECT_EQ(lcd_text(status).substr(9 * kStatusColumns, 8), "linea 99");
  std::thread late([] { post_status("tarde"); });
  late.join();
  detach_lcd_status_display(status);
  // The empty text is a marker: if the refresh queued for "tarde" still wrote to the display, the
  // text would not stay empty.
  set_lcd_text(status, "");
  host.run_posted();
  EXPECT_EQ(lcd_text(status), "");
  destroy_lcd(status);
  reset_status_line();
}

}  // namespace
