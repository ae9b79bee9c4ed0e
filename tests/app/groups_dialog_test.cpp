/*
 * Drives the groups dialog with simulated clicks, keys and pastes on a headless host, then checks
 * what its lists, name field and pixels show and what reaches the data behind it. Most tests share
 * a fixture that builds an agenda list, a group store and a toggle button, and links the dialog to
 * all three. The dialog is opened by pressing the toggle, so agenda and store have to be filled
 * before that press to show up in it. Edits go into the store at once, while the agenda receives
 * new groups on Accept. The last test runs the main window instead and follows groups from the
 * contacts file through the dialog and back.
 */
#include "app/groups_dialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/agenda_panel.h"
#include "platform/headless/headless_host.h"
#include "support/frame_word.h"
#include "support/list_contents.h"
#include "support/built_main_window.h"
#include "support/test_parent.h"
#include "ui/artwork.h"
#include "ui/frame.h"
#include "ui/texture.h"

namespace {

using platform::HeadlessHost;
namespace key = platform::key;

// Copies a group's members out as strings in store order, so a whole group can be compared in one
// expectation.
std::vector<std::string> members_of(const GroupsStore& store, const char* name) {
  std::vector<std::string> out;
  for (int i = 0; i < group_member_count(store, name); ++i) {
    out.emplace_back(group_member(store, name, i));
  }
  return out;
}

// The literal is split after \x01 because a hex escape takes in every hex digit that follows:
// unsplit, the 6 of the number would become part of the escape.
const std::string kAna = "Ana\x01" "600111222";
const std::string kLuis = "Luis\x01" "600333444";
const std::string kEva = "Eva\x01" "600555666";
// An agenda row for a group: \x02 marks it bold, \x01 ends the name, and a single space stands as
// the value because the agenda accepts no empty ones. The space also ends the hex escape, so this
// literal needs no split.
std::string group_entry(const std::string& name) { return "\x02" + name + "\x01 "; }

class GroupsDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    free_background_texture();
    main_window = main.open(host, 512, 201);
    // A fatal failure here skips the test body, but TearDown still runs.
    ASSERT_NE(main_window, nullptr);
    // The agenda as the panel makes it: no empty values, no duplicates.
    ListOptions agenda_options;
    agenda_options.delete_enabled = 1;
    agenda_options.value_column = kAgendaValueColumn;
    ASSERT_EQ(init_list(agenda, 296, 96, agenda_options), 0);
    ASSERT_EQ(create_button(toggle, host, main_window, 10, 10, kButtonGroups, ButtonKind::toggle,
                            ButtonClick{}, ""),
              0);
    // Comes last, since the agenda and the toggle have to exist before they are linked. The agenda
    // stays shared from here on: rows added to it later appear at the dialog's next opening.
    link_groups_dialog(dialog, host, main_window, agenda, store, toggle);
  }
  void TearDown() override {
    // The dialog goes before the toggle, main window and agenda it was linked to, the reverse of
    // the order in SetUp.
    destroy_groups_dialog(dialog);
    destroy_button(toggle);
    host.destroy_window(main_window);
    list_destroy(agenda);
    free_background_texture();
  }

  void press_toggle() { host.click(toggle.window, 5, 5); }
  // Before the first opening and after a destroy there is no window, so the null test comes before
  // the host is asked.
  bool shown() { return dialog.window != nullptr && host.is_visible(dialog.window); }
  // A user's double click on a row: the first press selects it.
  void double_click_row(ListWindow& list, int row) {
    host.click(list.window, 20, row * kListRowHeight + 3);
    host.double_click(list.window, 20, row * kListRowHeight + 3);
  }
  void type_name(const char* text) {
    host.double_click(dialog.name.window, 3, 3);  // empties the field
    // Typed text goes to the window with the focus, so the field gets it before the first
    // character.
    host.set_focus(dialog.name.window);
    host.type_text(text);
  }
  // Pasted, as only pasting brings control bytes into the field.
  void paste_name(const char* text) {
    host.double_click(dialog.name.window, 3, 3);
    host.set_focus(dialog.name.window);
    host.set_clipboard_text(text);
    platform::KeyModifiers ctrl;
    ctrl.ctrl = true;
    host.key_down('V', ctrl);
    host.key_up('V');
  }
  void press(Button& button) { host.click(button.window, 5, 5); }
  void press_delete_on_row(ListWindow& list, int row) {
    host.click(list.window, 20, row * kListRowHeight + 3);
    host.key_down(key::del);
    host.key_up(key::del);
  }

  // Declared first and so destructed last, after the members whose windows live on it.
  HeadlessHost host;
  TestParent main;
  platform::Window main_window = nullptr;
  ListWindow agenda;
  GroupsStore store;
  Button toggle;
  GroupsDialog dialog;
};

TEST_F(GroupsDialogTest, OpensCentredWithTheAgendasContactsAndTheStoresGroups) {
  // The group row sits between the two contacts to show that the contacts list leaves it out and
  // closes the gap. Its spelling "Amigos" differs from the store's "amigos", so the groups list
  // checked below proves to be filled from the store.
  for (const std::string& text : {kAna, group_entry("Amigos"), kLuis}) {
    list_add(agenda, text.c_str(), kItemPlain);
  }
  group_add(store, "amigos");
  group_add(store, "Trabajo");
  press_toggle();
  ASSERT_TRUE(shown());
  const platform::WindowSpec& shape = host.spec_of(dialog.window);
  EXPECT_STREQ(shape.class_name, "VorlixGroupsDlg");
  EXPECT_STREQ(shape.title, "VorlixGroupsDlg");
  EXPECT_EQ(shape.kind, platform::WindowKind::tool);
  EXPECT_EQ(host.parent_of(dialog.window), main_window);
  const platform::Rect r = host.window_rect(dialog.window);
  // This gives left 283 and top 255.
  EXPECT_EQ(r.left, (1024 - 458) / 2);  // the 1024 x 749 full-screen area
  EXPECT_EQ(r.top, (749 - 239) / 2);
  EXPECT_EQ(r.width(), 458);
  EXPECT_EQ(r.height(), 239);

  EXPECT_EQ(texts_of(dialog.contacts), (std::vector<std::string>{kAna, kLuis}));
  EXPECT_EQ(texts_of(dialog.groups),
            (std::vector<std::string>{group_entry("amigos"), group_entry("Trabajo")}));
  EXPECT_TRUE(texts_of(dialog.members).empty());
  EXPECT_EQ(lcd_text(dialog.name), "");

  // The controls at their client places.
  const platform::Point o = host.client_to_screen(dialog.window, {0, 0});
  struct Place {
    platform::Window window;
    int x, y, width, height;
  };
  // The button places count back from the 458 x 239 window size: New group lies at (185, 191) and
  // Accept at (393, 184).
  for (const Place& p : {Place{dialog.contacts.window, 4, 4, 200, 114},
                         Place{dialog.members.window, 229, 4, 200, 114},
                         Place{dialog.groups.window, 4, 134, 200, 50},
                         Place{dialog.groups.scroll.window, 204, 134, 16, 50},
                         Place{dialog.name.window, 64, 192, lcd_window_width(17), 15},
                         Place{dialog.buttons[kGroupsNewGroup].window, 458 - 273, 239 - 48, 32, 18},
                         Place{dialog.buttons[kGroupsAccept].window, 458 - 65, 239 - 55, 42, 23}}) {
    const platform::Rect c = host.window_rect(p.window);
    EXPECT_EQ(c.left - o.x, p.x) << p.x << "," << p.y;
    EXPECT_EQ(c.top - o.y, p.y) << p.x << "," << p.y;
    EXPECT_EQ(c.width(), p.width) << p.x << "," << p.y;
    EXPECT_EQ(c.height(), p.height) << p.x << "," << p.y;
  }
  // Everything inside the client area.
  EXPECT_LE(host.window_rect(dialog.buttons[kGroupsAccept].window).bottom - o.y,
            host.client_rect(dialog.window).height());
  EXPECT_LE(host.window_rect(dialog.members.scroll.window).right - o.x,
            host.client_rect(dialog.window).width());
}

TEST_F(GroupsDialogTest, ANewGroupOfTwoContactsEndsBoldAtTheAgendasEnd) {
  for (const std::string& text : {kAna, kLuis, kEva}) list_add(agenda, text.c_str(), kItemPlain);
  press_toggle();
  // The blanks before the name go, as the contacts file would drop them.
  type_name("  Amigos");
  press(dialog.buttons[kGroupsNewGroup]);
  EXPECT_EQ(texts_of(dialog.groups), (std::vector<std::string>{group_entry("Amigos")}));
  double_click_row(dialog.contacts, 0);
  double_click_row(dialog.contacts, 2);
  double_click_row(dialog.contacts, 2);  // the same contact again is kept once
  EXPECT_EQ(texts_of(dialog.members), (std::vector<std::string>{kAna, kEva}));
  // The store is asked for "amigos" though the group was made as "Amigos": lookup ignores case,
  // while the spelling typed is the one kept.
  EXPECT_EQ(members_of(store, "amigos"), (std::vector<std::string>{kAna, kEva}));
  EXPECT_EQ(lcd_text(dialog.name), "  Amigos");  // kept for the next contacts

  press(dialog.buttons[kGroupsAccept]);
  EXPECT_FALSE(shown());
  // Accept closes the dialog without a press on the toggle, so it has to switch the toggle off
  // itself and have it repainted.
  EXPECT_EQ(toggle.state, 0);
  EXPECT_TRUE(host.needs_paint(toggle.window));
  EXPECT_EQ(texts_of(agenda), (std::vector<std::string>{kAna, kLuis, kEva, group_entry("Amigos")}));
}

TEST_F(GroupsDialogTest, SelectingAGroupShowsItsNameInLowerCaseAndOnlyItsMembers) {
  group_add(store, "Familia");
  group_add_member(store, "Familia", kAna.c_str());
  group_add(store, "Trabajo");
  group_add_member(store, "Trabajo", kLuis.c_str());
  group_add_member(store, "Trabajo", kEva.c_str());
  press_toggle();
  // Row 1 is chosen before row 0 so that the second choice has two members to replace: any left
  // over from "Trabajo" would show in the last expectation.
  double_click_row(dialog.groups, 1);
  EXPECT_EQ(lcd_text(dialog.name), "trabajo");
  EXPECT_EQ(texts_of(dialog.members), (std::vector<std::string>{kLuis, kEva}));
  double_click_row(dialog.groups, 0);
  EXPECT_EQ(lcd_text(dialog.name), "familia");
  EXPECT_EQ(texts_of(dialog.members), (std::vector<std::string>{kAna}));
}

TEST_F(GroupsDialogTest, DeletingAMemberTakesItOutOfTheGroupAtOnce) {
  list_add(agenda, kAna.c_str(), kItemPlain);
  group_add(store, "trabajo");
  // Neither member is in the agenda, so the members list has to come from the store alone.
  group_add_member(store, "trabajo", kLuis.c_str());
  group_add_member(store, "trabajo", kEva.c_str());
  press_toggle();
  double_click_row(dialog.groups, 0);
  press_delete_on_row(dialog.members, 0);
  EXPECT_EQ(texts_of(dialog.members), (std::vector<std::string>{kEva}));
  EXPECT_EQ(members_of(store, "trabajo"), (std::vector<std::string>{kEva}));
  // Off and on again: rebuilt from the store, the member stays gone.
  press_toggle();
  EXPECT_FALSE(shown());
  press_toggle();
  ASSERT_TRUE(shown());
  // A reopened dialog starts with no group chosen, so the members stay hidden until a group is
  // double-clicked again.
  EXPECT_EQ(lcd_text(dialog.name), "");
  EXPECT_TRUE(texts_of(dialog.members).empty());
  double_click_row(dialog.groups, 0);
  EXPECT_EQ(texts_of(dialog.members), (std::vector<std::string>{kEva}));
}

TEST_F(GroupsDialogTest, DeleteDoesNothingInTheContactsAndGroupsLists) {
  list_add(agenda, kAna.c_str(), kItemPlain);
  group_add(store, "trabajo");
  group_add_member(store, "trabajo", kAna.c_str());
  press_toggle();
  press_delete_on_row(dialog.contacts, 0);
  press_delete_on_row(dialog.groups, 0);
  EXPECT_EQ(texts_of(dialog.contacts), (std::vector<std::string>{kAna}));
  EXPECT_EQ(texts_of(dialog.groups), (std::vector<std::string>{group_entry("trabajo")}));
  EXPECT_EQ(members_of(store, "trabajo"), (std::vector<std::string>{kAna}));
  EXPECT_EQ(texts_of(agenda), (std::vector<std::string>{kAna}));
}

TEST_F(GroupsDialogTest, NamesThatMakeNoGroupAndContactsWithoutAGroupChangeNothing) {
  list_add(agenda, kAna.c_str(), kItemPlain);
  group_add(store, "Amigos");
  press_toggle();
  // A contact double-clicked while the field names no group.
  type_name("nadie");
  double_click_row(dialog.contacts, 0);
  EXPECT_TRUE(texts_of(dialog.members).empty());
  struct Case {
    const char* why;
    const char* typed;
  };
  // The pasted literals are split for the same reason as the contacts above: \x01 followed
  // directly by b would read as the one character 0x1b. Each case starts from an emptied field, so
  // none depends on the one before.
  for (const Case& c : {Case{"empty", ""}, Case{"a group in another case", "AMIGOS"},
                        Case{"a field separator", "a\x01" "b"}, Case{"a line break", "a\nb"},
                        Case{"a bold marker", "\x02" "ab"}}) {
    paste_name(c.typed);
    press(dialog.buttons[kGroupsNewGroup]);
    // The single group is the "Amigos" added at the start; the name of the failing case is printed
    // with the count.
    EXPECT_EQ(store.groups.size(), 1u) << c.why;
    EXPECT_EQ(texts_of(dialog.groups), (std::vector<std::string>{group_entry("Amigos")})) << c.why;
  }
  // A field that names a group in another case adds to it.
  type_name("AMIGOS");
  double_click_row(dialog.contacts, 0);
  EXPECT_EQ(members_of(store, "amigos"), (std::vector<std::string>{kAna}));
}

TEST_F(GroupsDialogTest, SwitchedOffWithoutAcceptTheStoreKeepsTheChangesAndTheAgendaNothing) {
  list_add(agenda, kAna.c_str(), kItemPlain);
  press_toggle();
  type_name("Nuevos");
  press(dialog.buttons[kGroupsNewGroup]);
  double_click_row(dialog.contacts, 0);
  press_toggle();
  EXPECT_FALSE(shown());
  // Switching off undoes nothing: the group and its member were stored as they were made. What is
  // skipped is adding the group's row to the agenda.
  EXPECT_EQ(members_of(store, "nuevos"), (std::vector<std::string>{kAna}));
  EXPECT_EQ(texts_of(agenda), (std::vector<std::string>{kAna}));
  // The next opening shows the agenda as it is then.
  list_add(agenda, kLuis.c_str(), kItemPlain);
  press_toggle();
  EXPECT_EQ(texts_of(dialog.contacts), (std::vector<std::string>{kAna, kLuis}));
  EXPECT_EQ(texts_of(dialog.groups), (std::vector<std::string>{group_entry("Nuevos")}));
}

TEST_F(GroupsDialogTest, AGroupTheAgendaDeletedWhileOpenIsNotBroughtBack) {
  list_add(agenda, group_entry("Viejos").c_str(), kItemPlain);
  group_add(store, "viejos");
  group_add(store, "Otros");
  press_toggle();
  // The agenda deletes its entry and the group goes from the store.
  list_clear(agenda);
  group_remove(store, "viejos");
  press(dialog.buttons[kGroupsAccept]);
  EXPECT_EQ(texts_of(agenda), (std::vector<std::string>{group_entry("Otros")}));
}

TEST_F(GroupsDialogTest, PaintsItsFrameWordAndLabel) {
  press_toggle();
  // Composed with the frame, in window coordinates; the label further down is checked on the
  // client area alone, in client coordinates.
  const MemoryCanvas whole = host.compose(dialog.window);
  // "Gestión de grupos" of style 5, active or inactive, at (7, 3).
  const FrameWordInk ink = frame_word_ink(whole, kFrameGroups);
  EXPECT_GT(ink.letters, 100);
  EXPECT_EQ(ink.wrong, 0);
  // The yellow band at the right edge, 4 columns (454 to 457): the second
  // at sin(pi / 3) of full, or of a third in the inactive look.
  const Colour band = whole.pixel(455, 120);
  // Either look passes, as the test does not fix whether the window is active. For red and green,
  // 255 x 0.866 = 220.8 gives 220, and a third, 85 x 0.866 = 73.6, gives 73.
  EXPECT_TRUE(band == rgb(220, 220, 13) || band == rgb(73, 73, 4)) << std::hex << band;

  // The label "Grupo" at (10, 194), bottom row first, over the texture.
  const MemoryCanvas client = host.compose_client(dialog.window);
  const Image& label = kLabelGrupo;
  int drawn = 0;
  for (int row = 0; row < label.height; ++row) {
    for (int col = 0; col < label.width; ++col) {
      const Colour v = label.pixels[row * label.width + col];
      // Key-coloured pixels are transparent and show the texture, so they have no fixed colour to
      // compare.
      if (v == IMAGE_KEY_COLOUR) continue;
      ++drawn;
      // Row 0 of the image is its bottom line, so it is expected at y = 194 + height - 1 and the
      // last row at y = 194.
      ASSERT_EQ(client.pixel(10 + col, 194 + label.height - 1 - row), v) << row << "," << col;
    }
  }
  // Without this, an image made up of key colour alone would pass the loop with nothing compared.
  EXPECT_GT(drawn, 30);
  // Around it, the texture: dark purple.
  const Colour bg = client.pixel(300, 200);
  EXPECT_LT(red_of(bg), 90);
  EXPECT_LT(green_of(bg), 50);
  EXPECT_LT(blue_of(bg), 100);
}

TEST_F(GroupsDialogTest, ReopeningAndExitLeaveNoWindowBehind) {
  press_toggle();
  const std::size_t open_windows = host.windows().size();
  press_toggle();
  press_toggle();
  EXPECT_EQ(host.windows().size(), open_windows);
  destroy_groups_dialog(dialog);
  EXPECT_EQ(dialog.window, nullptr);
  EXPECT_FALSE(host.is_window(dialog.contacts.window));
  // At exit the owner may go first; destroying afterwards is harmless.
  press_toggle();
  press_toggle();
  ASSERT_TRUE(shown());
  host.destroy_window(main_window);
  // TearDown destroys this handle too, so it is cleared once the window is gone.
  main_window = nullptr;
  destroy_groups_dialog(dialog);
  EXPECT_EQ(dialog.window, nullptr);
}

// The whole program on the headless host: the agenda's own toggle, the
// contacts file read at the build and written when the window goes.
class GroupsDialogInMainWindow : public BuiltMainWindow {
 protected:
  // Binary mode keeps the \r\n pairs as they are on disk, so the result can be compared byte for
  // byte.
  std::string read(const char* name) {
    std::ifstream in(folder.file(name), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  void write(const char* name, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // program is built.
    std::ofstream(folder.file(name), std::ios::binary) << bytes;
  }
};

TEST_F(GroupsDialogInMainWindow, GroupsFromTheFileAndNewOnesGoBackIntoIt) {
  // The leading 3 counts the agenda's rows: Ana, the group and Eva. A group row is followed by its
  // own member count and members, so Luis belongs to "Amigos" and is not counted among the three.
  write("contactos.vlx", "3\r\n" + kAna + "\r\n" + group_entry("Amigos") + "\r\n1\r\n" + kLuis +
                             "\r\n" + kEva + "\r\n");
  // The folder has to be set before the build, because the contacts file is read during it.
  use_data_folder();
  build();
  GroupsDialog& dialog = main.groups_dialog;
  Button& toggle = main.panels.agenda.groups;
  click_window(toggle.window);
  ASSERT_TRUE(host.is_visible(dialog.window));
  EXPECT_EQ(host.parent_of(dialog.window), main.window);
  // Luis is missing here because the file holds him as a group member and not as an agenda row.
  EXPECT_EQ(texts_of(dialog.contacts), (std::vector<std::string>{kAna, kEva}));
  // The file's group comes back with its name in lower case.
  EXPECT_EQ(texts_of(dialog.groups), (std::vector<std::string>{group_entry("amigos")}));
  double_click_row(dialog.groups, 0);
  EXPECT_EQ(lcd_text(dialog.name), "amigos");
  EXPECT_EQ(texts_of(dialog.members), (std::vector<std::string>{kLuis}));
  // Row 1 is Eva, who joins "amigos" and keeps her own agenda row, so she appears twice in the
  // file written.
  double_click_row(dialog.contacts, 1);
  host.double_click(dialog.name.window, 3, 3);
  host.click(dialog.name.window, 3, 3);
  host.type_text("Vecinos");
  click_window(dialog.buttons[kGroupsNewGroup].window);
  // The field now names "Vecinos", so Ana goes into the new group and not into "amigos".
  double_click_row(dialog.contacts, 0);
  click_window(dialog.buttons[kGroupsAccept].window);
  EXPECT_FALSE(host.is_visible(dialog.window));
  EXPECT_EQ(toggle.state, 0);
  // Closing the window is what writes the file, so it has to come before the read.
  close();
  // The count rises from 3 to 4 for the new group, which goes last with Ana as its one member.
  // "amigos" keeps its place with two members, Luis and Eva, and the second Eva is her own agenda
  // row.
  EXPECT_EQ(read("contactos.vlx"), "4\r\n" + kAna + "\r\n" + group_entry("amigos") + "\r\n2\r\n" +
                                       kLuis + "\r\n" + kEva + "\r\n" + kEva + "\r\n" +
                                       group_entry("Vecinos") + "\r\n1\r\n" + kAna + "\r\n");
}

}  // namespace
