#include "app/agenda_panel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/built_main_window.h"
#include "ui/artwork.h"
#include "ui/frame.h"

namespace {

class AgendaPanelTest : public BuiltMainWindow {
 protected:
  void SetUp() override {
    BuiltMainWindow::SetUp();
    build();
  }
  AgendaPanel& agenda() { return main.panels.agenda; }
  std::vector<std::string> entries() {
    std::vector<std::string> out;
    for (int i = 0; i < list_count(agenda().list); ++i) {
      ListSlot text;
      list_get_text(agenda().list, i, text, sizeof text);
      out.push_back(text);
    }
    return out;
  }
  void add(const std::string& name, const std::string& number) {
    retype(kChildName, name);
    retype(kChildNumber, number);
    click_child(kChildAddContact);
  }
};

TEST_F(AgendaPanelTest, IsAContactsPanelBelowTheServersWithItsListAndGroupsToggle) {
  const platform::Window panel = agenda().sticky.window;
  EXPECT_EQ(agenda().sticky.frame_style, kFrameContacts);
  EXPECT_EQ(host.parent_of(panel), main.window);
  // Shown at a first start by its toggle, and stuck to the main window.
  EXPECT_TRUE(host.is_visible(panel));
  EXPECT_EQ(agenda().sticky.stuck, 1);
  // The groups toggle where the creation size puts it, whatever the band.
  const platform::Rect button = in_client(panel, agenda().groups.window);
  EXPECT_EQ(button.left, (320 - 61) / 2);
  EXPECT_EQ(button.top, 128 - 42);
  EXPECT_EQ(button.width(), kButtonGroups.width);
  EXPECT_EQ(agenda().groups.toggle, 1);
  EXPECT_STREQ(agenda().groups.help.tooltip.text, kGroupsButtonHelp);
  // A press switches the toggle on (what it opens is the groups dialog's test).
  click_window(agenda().groups.window);
  EXPECT_EQ(agenda().groups.state, 1);
  EXPECT_EQ(agenda().list.options.value_column, 32);
  EXPECT_EQ(agenda().list.options.delete_enabled, 1);
}

TEST_F(AgendaPanelTest, ListLayoutFollowsTheHelpBand) {
  const platform::Window panel = agenda().sticky.window;
  const platform::Rect client = host.client_rect(panel);
  for (int help : {1, 0}) {
    SCOPED_TRACE(help);
    set_button_state(main_button(main, kChildHelp), help);
    const int h = help != 0 ? 22 : 0;
    const platform::Rect list = in_client(panel, agenda().list.window);
    EXPECT_EQ(list.left, 4);
    EXPECT_EQ(list.top, h + 4);
    EXPECT_EQ(list.width(), client.width() - 24);
    EXPECT_EQ(list.height(), client.height() - h - 28);
    EXPECT_EQ(agenda().list.y, h + 4);
    const platform::Rect bar = in_client(panel, agenda().list.scroll.window);
    EXPECT_EQ(bar.left, list.right);
    EXPECT_EQ(bar.top, list.top);
    // The band and its text, in the band's text colour.
    const MemoryCanvas shown = host.compose_client(panel);
    // The band, or the background texture from its own (0, 0) (which may
    // by chance be of the band's colour).
    EXPECT_EQ(shown.pixel(1, 20), help != 0 ? kHelpBandColour : background_texture()->pixel(1, 20));
    int text = 0;
    for (int x = 0; x < 200; ++x) {
      for (int y = 2; y < 20; ++y) text += shown.pixel(x, y) == kHelpTextColour ? 1 : 0;
    }
    EXPECT_EQ(text > 100, help != 0);
  }
}

TEST_F(AgendaPanelTest, AddingUpdatesTheEntryWithTheSameNameInItsPlace) {
  add("Ana", "600111222");
  add("Luis", "600333444");
  add("ANA", "700");
  EXPECT_EQ(entries(), (std::vector<std::string>{"ANA\x01" "700", "Luis\x01" "600333444"}));
  // No number, nothing added; no name, a nameless contact.
  add("Eva", "");
  add("", "611");
  EXPECT_EQ(entries().size(), 3u);
  EXPECT_EQ(entries()[2], "\x01" "611");
}

TEST_F(AgendaPanelTest, ActivatingAnEntryFillsTheFields) {
  list_add(agenda().list, "Ana Pérez\x01" "600111222", kItemPlain);
  list_add(agenda().list, "\x02" "Familia\x01 ", kItemPlain);
  retype(kChildNumber, "999");
  double_click_row(agenda().list, 1);
  EXPECT_EQ(text_of(kChildName), "Familia");
  EXPECT_EQ(text_of(kChildNumber), "");
  double_click_row(agenda().list, 0);
  EXPECT_EQ(text_of(kChildName), "Ana Pérez");  // the key as stored, case kept
  EXPECT_EQ(text_of(kChildNumber), "600111222");
}

TEST_F(AgendaPanelTest, DeletingAGroupTakesItOutOfTheStoreAndAContactStaysInItsGroups) {
  GroupsStore& groups = main.groups;
  list_add(agenda().list, "Ana\x01" "600", kItemPlain);
  for (const char* name : {"familia", "trabajo", "amigos"}) {
    group_add(groups, name);
    group_add_member(groups, name, "Ana\x01" "600");
    list_add(agenda().list, (std::string("\x02") + name + "\x01 ").c_str(), kItemPlain);
  }
  group_add_member(groups, "amigos", "Bea\x01" "601");
  // The group entry "trabajo" (row 2), then the contact (row 0), with Delete.
  host.click(agenda().list.window, 10, 2 * kListRowHeight + 3);
  host.key_down(platform::key::del);
  host.click(agenda().list.window, 10, 3);
  host.key_down(platform::key::del);
  EXPECT_EQ(entries(), (std::vector<std::string>{"\x02" "familia\x01 ", "\x02" "amigos\x01 "}));
  EXPECT_EQ(group_index(groups, "trabajo"), -1);
  EXPECT_EQ(group_member_count(groups, "familia"), 1);
  EXPECT_STREQ(group_member(groups, "familia", 0), "Ana\x01" "600");
  EXPECT_EQ(group_member_count(groups, "amigos"), 2);
}

}  // namespace
