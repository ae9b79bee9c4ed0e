/*
 * Runs the dialog in which groups of contacts are made and edited, and keeps the groups store in
 * step with it. Linking stores the pointers and hooks the toggle, so it has to come before
 * opening; each opening tears down the previous controls, creates new ones and fills the lists
 * from the agenda and the store. The name field is the shared state: choosing a group writes it,
 * and adding a contact, deleting a member and creating a group read it to find their group. Those
 * edits go straight to the store, while this dialog gives the agenda its group entries only on
 * accepting.
 */
#include "app/groups_dialog.h"

#include <cstring>
#include <string>

#include "app/entered_text.h"
#include "ui/artwork.h"
#include "ui/control_table.h"
#include "ui/frame.h"

namespace {

constexpr const char* kHelpAccept =
    "ACEPTAR LOS CAMBIOS\n"
    "-------------------\n"
    "- Guarda los cambios realizados\n"
    "  y cierra la ventana de gestión de grupos.";

constexpr int kLabelX = 10;
constexpr int kLabelY = 194;

// The lists' places and sizes in the client area.
struct ListPlace {
  int x, y, width, height;
};
// The contacts end at x = 204, which leaves 25 pixels before the members at 229.
constexpr ListPlace kContactsPlace = {4, 4, 200, 114};
constexpr ListPlace kMembersPlace = {229, 4, 200, 114};
constexpr ListPlace kGroupsPlace = {4, 134, 200, 50};

// A group's entry: bold marker, name as key, one space as value.
std::string group_item_text(const std::string& name) {
  std::string text(1, kBoldMarker);
  text += name;
  text += kFieldSeparator;
  text += ' ';
  return text;
}

// The group's name an entry of the groups list stands for (A-Z folded).
std::string group_name_of(const char* text) {
  // The marker is skipped first, or it would become part of the key and the store would not find
  // the group.
  if (text[0] == kBoldMarker) ++text;
  char key[kListSlotSize];
  char value[kListSlotSize];
  split_item(text, key, value);
  return key;
}

// Bytes that would break a group's entry apart in the lists or in the
// contacts file, which holds one entry per line.
bool usable_group_name(const std::string& name) {
  return name.find_first_of("\x01\x02\r\n") == std::string::npos;
}

void group_entry_deleted(GroupsDialog& dialog, const char* text) {
  group_remove(*dialog.store, group_name_of(text).c_str());
}
void new_group_clicked(GroupsDialog& dialog, int) { new_group(dialog); }
void accept_clicked(GroupsDialog& dialog, int) { accept_groups(dialog); }

// The name field, then the buttons from the dialog's lower right corner,
// measured on its whole size as the controls' places are.
constexpr int kCornerX = kGroupsDialogWidth;
constexpr int kCornerY = kGroupsDialogHeight;
// The push rows follow the order of GroupsButton, and the row counts match the records in
// controls_of. The buttons land at 458 - 273 = 185, 239 - 48 = 191 and at 393, 184.
const ControlRow kControls[] = {
    {ControlKind::lcd, 64, 192, {1, 17, 1, 1, kGroupNameCapacity}},
    {ControlKind::push, kCornerX - 273, kCornerY - 48, {}, &kButtonAddContact, nullptr,
     callback_fn<new_group_clicked>},
    {ControlKind::push, kCornerX - 65, kCornerY - 55, {}, &kButtonAccept, kHelpAccept,
     callback_fn<accept_clicked>},
};

// Creation and destruction both take the records from here, so they cover the same controls.
ControlRecords controls_of(GroupsDialog& dialog) {
  return {&dialog.name, 1, dialog.buttons, kGroupsButtonCount};
}

int create_list(ListWindow& list, GroupsDialog& dialog, const ListPlace& at,
                const ListOptions& options) {
  return list_create(list, *dialog.host, dialog.window, at.x, at.y, at.width, at.height, options);
}

int create_controls(GroupsDialog& dialog) {
  ListOptions contacts;
  contacts.on_activate = bind_callback<add_member_from_contact>(dialog);
  contacts.value_column = 22;
  ListOptions members;
  members.on_delete = bind_callback<member_deleted>(dialog);
  members.delete_enabled = 1;
  members.value_column = 22;
  // Groups are deleted from the agenda; Delete does nothing here.
  ListOptions groups;
  groups.on_activate = bind_callback<select_group>(dialog);
  groups.on_delete = bind_callback<group_entry_deleted>(dialog);
  groups.value_column = 30;
  // The first failure stops the chain and leaves the earlier lists in place; open_groups_dialog
  // clears them away.
  if (create_list(dialog.contacts, dialog, kContactsPlace, contacts) != 0 ||
      create_list(dialog.members, dialog, kMembersPlace, members) != 0 ||
      create_list(dialog.groups, dialog, kGroupsPlace, groups) != 0) {
    return -1;
  }
  const ControlParent parent{dialog.host, dialog.window, &dialog, dialog.pointer};
  return create_control_table(kControls, parent, controls_of(dialog));
}

void fill_lists(GroupsDialog& dialog) {
  {
    const int count = list_count(*dialog.agenda);
    char text[kListSlotSize];
    for (int i = 0; i < count; ++i) {
      if (list_get_text(*dialog.agenda, i, text, sizeof text) != 0) continue;
      // The agenda mixes contacts and groups; a leading bold marker tells a group, which is left
      // out of the contacts.
      if (text[0] != kBoldMarker) list_add(dialog.contacts, text, kItemPlain);
    }
  }
  for (const Group& group : dialog.store->groups) {
    list_add(dialog.groups, group_item_text(group.name).c_str(), kItemPlain);
  }
}

}  // namespace

void link_groups_dialog(GroupsDialog& dialog, platform::WindowHost& host,
                        platform::Window main_window, ListWindow& agenda, GroupsStore& store,
                        Button& toggle, PointerSample* shared_pointer) {
  dialog.host = &host;
  dialog.frame_style = kFrameGroups;
  dialog.pointer = shared_pointer;
  dialog.owner = main_window;
  dialog.agenda = &agenda;
  dialog.store = &store;
  dialog.toggle = &toggle;
  toggle.on_click = bind_callback<toggle_groups_dialog>(dialog);
}

int open_groups_dialog(GroupsDialog& dialog) {
  // Before linking there is no toggle to switch off either, so this leaves at once.
  if (dialog.host == nullptr) return -1;
  // The same records are used for every opening, so the old controls must go before new ones are
  // created in them.
  destroy_groups_dialog(dialog);
  if (create_skinned_dialog(dialog, *dialog.host, dialog.owner, kGroupsDialogClassName,
                            kGroupsDialogWidth, kGroupsDialogHeight, true) != 0 ||
      create_controls(dialog) != 0) {
    destroy_groups_dialog(dialog);
    // The click that opened the dialog left the toggle on; with no dialog to show, it goes back
    // off.
    switch_dialog_toggle_off(dialog);
    return -1;
  }
  fill_lists(dialog);
  return 0;
}

void hide_groups_dialog(GroupsDialog& dialog) { hide_skinned_dialog(dialog); }

void destroy_groups_dialog(GroupsDialog& dialog) {
  // The controls go before the window that holds them. This also runs on a dialog that was only
  // partly created.
  list_destroy(dialog.contacts);
  list_destroy(dialog.members);
  list_destroy(dialog.groups);
  destroy_control_table(controls_of(dialog));
  destroy_skinned_dialog(dialog);
}

void toggle_groups_dialog(GroupsDialog& dialog, int on) {
  if (on) {
    // The result can be dropped because a failed opening has already switched the toggle off.
    open_groups_dialog(dialog);
  } else {
    hide_groups_dialog(dialog);
  }
}

void select_group(GroupsDialog& dialog, const char* text) {
  const std::string name = group_name_of(text);
  // From here on the field names the edited group for adding and deleting members.
  set_lcd_text(dialog.name, name.c_str());
  list_clear(dialog.members);
  const int count = group_member_count(*dialog.store, name.c_str());
  for (int i = 0; i < count; ++i) {
    list_add(dialog.members, group_member(*dialog.store, name.c_str(), i), kItemPlain);
  }
}

void add_member_from_contact(GroupsDialog& dialog, const char* text) {
  const std::string name = without_leading_blanks(lcd_text(dialog.name));
  // Without such a group neither the list nor the store is touched, so no member is shown that the
  // store lacks.
  if (group_index(*dialog.store, name.c_str()) < 0) return;
  list_add(dialog.members, text, kItemPlain);
  group_add_member(*dialog.store, name.c_str(), text);
}

void member_deleted(GroupsDialog& dialog, const char* text) {
  group_remove_member(*dialog.store, without_leading_blanks(lcd_text(dialog.name)).c_str(), text);
}

void new_group(GroupsDialog& dialog) {
  const std::string name = without_leading_blanks(lcd_text(dialog.name));
  if (name.empty() || !usable_group_name(name)) return;
  // Any result but 1 means no group was added, and both lists stay as they are.
  if (group_add(*dialog.store, name.c_str()) != 1) return;
  list_add(dialog.groups, group_item_text(name).c_str(), kItemPlain);
  list_clear(dialog.members);
}

void accept_groups(GroupsDialog& dialog) {
  // Switching off hides the dialog without destroying it, so the groups list can still be read
  // below.
  switch_dialog_toggle_off(dialog);
  const int count = list_count(dialog.groups);
  char text[kListSlotSize];
  for (int i = 0; i < count; ++i) {
    if (list_get_text(dialog.groups, i, text, sizeof text) != 0) continue;
    // A group the agenda deleted meanwhile stays deleted.
    if (group_index(*dialog.store, group_name_of(text).c_str()) < 0) continue;
    // The text goes over with its bold marker, by which fill_lists tells it from a contact at the
    // next opening.
    list_add(*dialog.agenda, text, kItemPlain);
  }
}

void GroupsDialog::paint_labels(Canvas& canvas) {
  draw_image(canvas, kLabelX, kLabelY, kLabelGrupo, false);
}
