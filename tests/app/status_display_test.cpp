#include "app/status_display.h"

#include <gtest/gtest.h>

#include <string>

#include "base/status_line.h"

namespace {

TEST(StatusDisplayTest, ShowsTheStatusLineUntilDetached) {
  reset_status_line();
  LcdDisplay status, other, editable;
  init_lcd(status, {kStatusLines, kStatusColumns, 1, 0, 20});
  init_lcd(other, {1, 20, 1, 0, 20});
  init_lcd(editable, {kStatusLines, kStatusColumns, 1, 1, 20});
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

}  // namespace
