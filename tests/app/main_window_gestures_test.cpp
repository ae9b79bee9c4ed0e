// The whole window under what users do besides its own controls: the
// system's close command on each window, where the keys go after a dialog,
// and the shell's opening of the log and the reply page.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "support/built_main_window.h"

namespace {

class MainWindowGesturesTest : public BuiltMainWindow {
 protected:
  void SetUp() override {
    BuiltMainWindow::SetUp();
    build();
  }
  platform::Rect rect_of(platform::Window window) const { return host.window_rect(window); }
  // A drag of the main window's title band by (dx, dy).
  void drag_main(int dx, int dy) {
    const platform::Rect r = rect_of(main.window);
    host.drag_screen(r.left + 200, r.top + 8, r.left + 200 + dx, r.top + 8 + dy);
  }
  bool status_says(const char* text) { return std::strstr(status_snapshot().text, text) != nullptr; }
};

TEST_F(MainWindowGesturesTest, TheSystemCloseOnAPanelSwitchesItOffAndTheGroupKeepsIt) {
  const struct {
    StickyWindow* panel;
    MainChild toggle;
  } panels[] = {{&main.panels.servers.sticky, kChildServers},
                {&main.panels.agenda.sticky, kChildAgenda},
                {&main.panels.tray.sticky, kChildTray},
                {&main.panels.status_bar.sticky, kChildStatusBar}};
  for (const auto& k : panels) {
    Button& toggle = main_button(main, k.toggle);
    if (toggle.state == 0) click_child(k.toggle);
    ASSERT_TRUE(host.is_visible(k.panel->window)) << k.toggle;
    const platform::Rect before = rect_of(k.panel->window);
    host.paint_pending();
    host.system_close(k.panel->window);
    ASSERT_TRUE(host.is_window(k.panel->window)) << k.toggle;
    EXPECT_FALSE(host.is_visible(k.panel->window)) << k.toggle;
    EXPECT_EQ(toggle.state, 0) << k.toggle;
    EXPECT_TRUE(host.needs_paint(toggle.window)) << k.toggle;
    click_child(k.toggle);
    EXPECT_TRUE(host.is_visible(k.panel->window)) << k.toggle;
    EXPECT_EQ(rect_of(k.panel->window).left, before.left) << k.toggle;
    EXPECT_EQ(rect_of(k.panel->window).top, before.top) << k.toggle;
  }
  // Every panel still follows the main window.
  const platform::Rect agenda = rect_of(main.panels.agenda.sticky.window);
  const platform::Rect tray = rect_of(main.panels.tray.sticky.window);
  drag_main(100, 50);
  EXPECT_EQ(rect_of(main.panels.agenda.sticky.window).left, agenda.left + 100);
  EXPECT_EQ(rect_of(main.panels.agenda.sticky.window).top, agenda.top + 50);
  EXPECT_EQ(rect_of(main.panels.tray.sticky.window).left, tray.left + 100);
  EXPECT_EQ(rect_of(main.panels.tray.sticky.window).top, tray.top + 50);
  // The main window's own system close still ends the program.
  host.system_close(main.window);
  EXPECT_FALSE(host.is_window(main.window));
  EXPECT_EQ(host.quit_code(), 0);
}

TEST_F(MainWindowGesturesTest, TheSystemCloseOnTheConfigurationDialogDiscardsAndTheGearReopensIt) {
  ConfigDialog& dialog = main.config;
  Button& gear = main_button(main, kChildConfigure);
  ASSERT_TRUE(host.is_visible(dialog.window));  // a first start shows it
  host.double_click(dialog.fields[kFieldSignature].window, 3, 3);
  host.click(dialog.fields[kFieldSignature].window, 3, 3);
  host.type_text("Ana");
  host.system_close(dialog.window);
  ASSERT_TRUE(host.is_window(dialog.window));
  EXPECT_FALSE(host.is_visible(dialog.window));
  EXPECT_EQ(gear.state, 0);
  EXPECT_STREQ(settings().signature, "");
  // The keys go to the message field.
  EXPECT_EQ(host.focus(), main_child_window(main, kChildMessage));
  host.type_text("hola");
  EXPECT_EQ(text_of(kChildMessage), "hola");
  click_child(kChildConfigure);
  EXPECT_TRUE(host.is_visible(dialog.window));
  EXPECT_EQ(lcd_text(dialog.fields[kFieldSignature]), "");
}

TEST_F(MainWindowGesturesTest, AfterEitherDialogClosesTheKeysGoToTheMessageField) {
  GroupsDialog& groups = main.groups_dialog;
  Button& groups_toggle = main.panels.agenda.groups;
  // How each closing is made: the configuration dialog's two buttons and
  // its gear, the groups dialog's accept, its toggle and the system close.
  const struct {
    const char* name;
    std::function<void()> open;
    std::function<void()> close;
  } cases[] = {
      {"configuration accept", [] {}, [this] { click_window(main.config.buttons[kConfigAccept].window); }},
      {"configuration discard", [this] { click_child(kChildConfigure); },
       [this] { click_window(main.config.buttons[kConfigDiscard].window); }},
      {"gear off", [this] { click_child(kChildConfigure); },
       [this] { click_child(kChildConfigure); }},
      {"groups accept", [&] { click_window(groups_toggle.window); },
       [&] { click_window(groups.buttons[kGroupsAccept].window); }},
      {"groups toggle off", [&] { click_window(groups_toggle.window); },
       [&] { click_window(groups_toggle.window); }},
      {"groups system close", [&] { click_window(groups_toggle.window); },
       [&] { host.system_close(groups.window); }},
  };
  std::string typed;
  for (const auto& k : cases) {
    k.open();
    // The keys were elsewhere: in the dialog's field, or nowhere of ours.
    if (host.is_visible(groups.window)) {
      host.click(groups.name.window, 3, 3);
    } else {
      host.set_focus(nullptr);
    }
    k.close();
    EXPECT_FALSE(host.is_visible(main.config.window)) << k.name;
    EXPECT_FALSE(host.is_visible(groups.window)) << k.name;
    EXPECT_EQ(host.foreground_window(), main.window) << k.name;
    EXPECT_EQ(host.focus(), main_child_window(main, kChildMessage)) << k.name;
    host.type_text("x");
    typed += "x";
    EXPECT_EQ(text_of(kChildMessage), typed) << k.name;
  }
  EXPECT_EQ(groups_toggle.state, 0);
  // The groups dialog's system close kept it for its toggle.
  click_window(groups_toggle.window);
  EXPECT_TRUE(host.is_visible(groups.window));
}

TEST_F(MainWindowGesturesTest, TheLogAndTheReplyPageOpenOwnedByTheMainWindowAndAFailureIsSaid) {
  const struct {
    MainChild button;
    const char* file;
    const char* line;
  } cases[] = {{kChildLog, "log.html", "No se ha podido abrir log.html"},
               {kChildConfirmation, "respuesta.html", "No se ha podido abrir respuesta.html"}};
  for (const auto& k : cases) {
    reset_status_line();
    host.set_shell_open_fails(false);
    click_child(k.button);
    ASSERT_FALSE(host.shell_open_calls().empty());
    EXPECT_EQ(host.shell_open_calls().back(), k.file);
    EXPECT_EQ(host.shell_open_owners().back(), main.window);
    EXPECT_EQ(status_snapshot().count, 0) << k.file;
    host.set_shell_open_fails(true);
    click_child(k.button);
    EXPECT_EQ(status_snapshot().count, 1) << k.file;
    EXPECT_TRUE(status_says(k.line)) << k.file;
  }
}

}  // namespace
