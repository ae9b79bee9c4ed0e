// A whole main window with its panels on the headless host, for tests that
// work it as a user does. The data files are read from and written to a
// folder of the test's own only when the test asks for it (use_data_folder
// before build).
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "app/main_window.h"
#include "base/settings.h"
#include "base/status_line.h"
#include "platform/headless/headless_host.h"
#include "support/temp_folder.h"
#include "ui/texture.h"

class BuiltMainWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_settings();
    reset_status_line();
    free_background_texture();
    make_credits(0, main.credits, sizeof main.credits);
  }
  void TearDown() override {
    close();
    group_free_all(main.groups);
    free_background_texture();
    reset_status_line();
    reset_settings();
  }
  void use_data_folder() {
    folder_name = folder.path().string();
    main.data_folder = folder_name.c_str();
  }
  void build() { ASSERT_EQ(build_main_window(main, host, platform::show::normal), 0); }
  // The window goes (saving the data files when it has a folder).
  void close() {
    if (main.window != nullptr) host.destroy_window(main.window);
    destroy_main_controls(main);
    destroy_configuration_dialog(main.config);
    destroy_groups_dialog(main.groups_dialog);
  }

  // A window's rectangle in the client pixels of another (its parent).
  platform::Rect in_client(platform::Window parent, platform::Window child) const {
    const platform::Rect r = host.window_rect(child);
    const platform::Point o = host.client_to_screen(parent, {0, 0});
    return {r.left - o.x, r.top - o.y, r.right - o.x, r.bottom - o.y};
  }
  // A press and release in the middle of a window (straight to it: at a
  // first start the configuration dialog stands over part of the tray).
  void click_window(platform::Window window) {
    const platform::Rect r = host.client_rect(window);
    host.click(window, r.width() / 2, r.height() / 2);
  }
  void click_child(MainChild child) { click_window(main_child_window(main, child)); }
  // A press and release at the middle of a window's place on the screen:
  // whichever window stands there gets it, as with the user's click.
  void click_on_screen(platform::Window window) {
    const platform::Rect r = host.window_rect(window);
    host.click_screen((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  }
  // Drags the main window by its caption so that it ends at (x, y).
  void drag_main_to(int x, int y) {
    const platform::Rect r = host.window_rect(main.window);
    host.drag_screen(r.left + 200, r.top + 5, x + 200, y + 5);
  }
  // Double-clicks row `row` of a list (its first press selects it).
  void double_click_row(ListWindow& list, int row) {
    const int y = row * kListRowHeight + 3;
    host.click(list.window, 10, y);
    host.double_click(list.window, 10, y);
  }
  std::string text_of(MainChild child) { return lcd_text(main_lcd(main, child)); }
  // Empties a field with a double click and types into it.
  void retype(MainChild child, const std::string& text) {
    const platform::Window window = main_child_window(main, child);
    host.double_click(window, 3, 3);
    host.click(window, 3, 3);
    host.type_text(text.c_str());
  }

  platform::HeadlessHost host;
  MainWindow main;
  TempFolder folder;
  std::string folder_name;
};
