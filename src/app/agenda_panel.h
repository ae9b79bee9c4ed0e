// The contacts agenda: a panel stuck to the main window with one list of
// contacts (name as key, number as value) and groups (bold marker, the
// group's name as key, one space as value; the members live in the groups
// store). A double click puts an entry into the main window's name and
// number fields; Delete removes it (a group leaves the store with it). The
// groups toggle at the bottom opens the groups dialog.
#pragma once
#include "app/groups_store.h"
#include "app/panel_inputs.h"
#include "platform/window_host.h"
#include "ui/button.h"
#include "ui/lcd_display.h"
#include "ui/list_window.h"
#include "ui/pointer_sample.h"
#include "ui/sticky_window.h"

extern const char* const kAgendaHelpText;  // the help band's text
extern const char* const kGroupsButtonHelp;

constexpr int kAgendaValueColumn = 32;

struct AgendaPanel {
  StickyWindow sticky;  // the panel, frame style 2
  ListWindow list;      // contacts and groups, 1024 at most
  // The groups dialog's toggle: its on_click is set by whoever builds the
  // dialog; until then it only switches.
  Button groups;
  GroupsStore* store = nullptr;  // the program's groups; not owned
  LcdDisplay* name = nullptr;    // the main window's name and number fields; not owned
  LcdDisplay* number = nullptr;
};

// Creates the hidden panel in the group at the screen rectangle (whole
// window), its list laid out for the help flag and the groups toggle. It
// works on the inputs' groups and name and number fields. 0 success; -1
// failure, and then nothing is left.
int create_panel(AgendaPanel& agenda, StickyGroup& group, const platform::Rect& place,
                 const PanelInputs& inputs);
// Places the list for the help flag and repaints.
void layout_panel(AgendaPanel& agenda);
void destroy_panel(AgendaPanel& agenda);

// A group item's key (bold marker first, the name A-Z folded, as the
// groups store is looked up); false for a contact.
bool group_item_key(const char* text, ListSlot& key);

// The main window's add button: name field, separator, number field, as
// typed. An empty number is refused by the list; the same name (A-Z folded)
// updates that entry in its place.
void add_contact(AgendaPanel& agenda, int state);
// Activation of an entry: a group's name into the name field with the number
// emptied; a contact's name and number.
void select_contact(AgendaPanel& agenda, const char* text);
// Deletion of an entry: a group is removed from the store; a contact stays
// in the groups that hold it.
void agenda_item_deleted(AgendaPanel& agenda, const char* text);
