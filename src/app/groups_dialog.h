// The groups dialog: a skinned tool window of the main window that builds
// the groups of contacts one message can be sent to at once. It shows the
// agenda's contacts, the members of the group being edited and every group.
// A name typed into its field and the new-group button make a group;
// double-clicking a contact adds it to the group named in the field; Delete
// in the members list takes a member out. Every change reaches the groups
// store at once; accepting also puts an entry for every group into the
// agenda, which is what the contacts file keeps.
//
// The agenda's groups toggle opens and hides it. Each opening destroys what
// was there and builds it anew from the agenda and the store.
#pragma once
#include "app/groups_store.h"
#include "base/callback.h"
#include "base/canvas.h"
#include "platform/window_host.h"
#include "ui/button.h"
#include "ui/lcd_display.h"
#include "ui/list_window.h"
#include "ui/pointer_sample.h"
#include "ui/skinned_dialog.h"

constexpr const char* kGroupsDialogClassName = "VorlixGroupsDlg";
constexpr int kGroupsDialogWidth = 458;
constexpr int kGroupsDialogHeight = 239;
constexpr int kGroupNameCapacity = 20;  // typing keeps the name to 17 characters

// The buttons, in the order the dialog makes them.
enum GroupsButton { kGroupsNewGroup, kGroupsAccept, kGroupsButtonCount };

// The host is set by link_groups_dialog; the window is the tool window,
// nullptr while closed; its toggle is the agenda's groups toggle.
struct GroupsDialog final : SkinnedDialog {
  platform::Window owner = nullptr;      // the main window
  ListWindow contacts;  // the agenda's contacts; a double click adds one to the group
  ListWindow members;   // the edited group's members; Delete takes one out
  ListWindow groups;    // one bold entry per group; a double click edits that group
  LcdDisplay name;      // the edited group's name
  Button buttons[kGroupsButtonCount];  // by GroupsButton
  ListWindow* agenda = nullptr;  // the agenda's list; not owned
  GroupsStore* store = nullptr;  // the program's groups; not owned

  void paint_labels(Canvas& canvas) override;
};

// Connects the dialog to the main window, the agenda's list, the store and
// the groups toggle, and makes the toggle open and hide the dialog. All of
// them must outlive the dialog, and so must the pointer reading the
// controls share (nullptr: each reads for itself). Nothing is created yet.
void link_groups_dialog(GroupsDialog& dialog, platform::WindowHost& host,
                        platform::Window main_window, ListWindow& agenda, GroupsStore& store,
                        Button& toggle, PointerSample* shared_pointer = nullptr);
// Destroys any dialog there is, then creates it visible, centred in the
// full-screen work area, and fills the contacts list from the agenda (its
// contacts, in order) and the groups list from the store (in order). The
// members list and the name field start empty. 0 success; -1 failure, and
// then nothing of the dialog is left and the toggle is off.
int open_groups_dialog(GroupsDialog& dialog);
// Hides the dialog; nothing reaches the agenda. A dialog that was shown
// then calls closed.
void hide_groups_dialog(GroupsDialog& dialog);
// Destroys the controls and the window (the window may be gone already with
// its owner). Also at program exit.
void destroy_groups_dialog(GroupsDialog& dialog);
// The groups toggle: on opens the dialog anew, off hides it.
void toggle_groups_dialog(GroupsDialog& dialog, int on);

// Activation in the groups list: the group's name (A-Z in lower case) into
// the name field, its members into the members list.
void select_group(GroupsDialog& dialog, const char* text);
// Activation in the contacts list: the contact joins the group named in the
// field, if there is one.
void add_member_from_contact(GroupsDialog& dialog, const char* text);
// The members list is about to remove the text: the group named in the
// field loses it.
void member_deleted(GroupsDialog& dialog, const char* text);
// The new-group button: a group named as the field, unless the field is
// empty, already names a group or holds a byte the item layout or the
// contacts file would take apart (separator, bold marker, line end). The
// members list empties; the field keeps the name for the contacts picked
// next.
void new_group(GroupsDialog& dialog);
// The accept button: the toggle off (which hides the dialog), then an agenda
// entry for every group still in the store, in the groups list's order (an
// existing entry is replaced in its place, a new one goes at the end).
void accept_groups(GroupsDialog& dialog);
