/*
 * Builds the contacts panel and carries entries between its list and the two LCD fields of the
 * main window. create_panel stores the pointers to the groups store and those fields first,
 * because the list's callbacks reach them through the agenda. An entry travels as one line of
 * text, which add_contact joins from key, separator and value and select_contact takes apart
 * again. A bold marker at the front of the key tells a group from a contact.
 */
#include "app/agenda_panel.h"

#include <cstring>
#include <string>

#include "app/entered_text.h"
#include "app/help_band.h"
#include "ui/artwork.h"
#include "ui/control_table.h"
#include "ui/frame.h"

const char* const kAgendaHelpText =
    "- Doble click para enviar un mensaje a un contacto\n"
    "- Tecla Suprimir para eliminar un contacto";
const char* const kGroupsButtonHelp =
    "GESTIÓN DE GRUPOS DE CONTACTOS\n"
    "------------------------------\n"
    "- Permite crear grupos de contactos\n"
    "  para mandar mensajes a todos a la vez.";

namespace {

struct ListPlace {
  int x;
  int y;
  int width;
  int height;
};

// Measured anew at each call, so the list follows the help band. With a client area of 200 by 300
// and an offset of 60 the list stands at 4, 64, is 176 wide and 212 high, and ends 24 above the
// bottom.
ListPlace agenda_list_place(const AgendaPanel& agenda) {
  const platform::Rect client = agenda.sticky.group->host->client_rect(agenda.sticky.window);
  const int h = help_band_offset();
  return {4, h + 4, client.width() - 24, client.height() - h - 28};
}

void paint_agenda_panel(AgendaPanel& agenda, Canvas& canvas) {
  paint_panel(agenda.sticky, canvas, kAgendaHelpText);
}

}  // namespace

int create_panel(AgendaPanel& agenda, StickyGroup& group, const platform::Rect& place,
                 const PanelInputs& inputs) {
  agenda.store = inputs.groups;
  agenda.name = inputs.fields.name;
  agenda.number = inputs.fields.number;
  const int width = place.width();
  const int height = place.height();
  if (create_sticky_window(agenda.sticky, group, place.left, place.top, width, height,
                           kFrameContacts, bind_callback<paint_agenda_panel>(agenda)) != 0) {
    return -1;
  }
  ListOptions options;
  options.on_activate = bind_callback<select_contact>(agenda);
  options.on_delete = bind_callback<agenda_item_deleted>(agenda);
  options.delete_enabled = 1;
  options.accept_empty_value = 0;
  options.allow_duplicates = 0;
  options.value_column = kAgendaValueColumn;
  const ListPlace at = agenda_list_place(agenda);
  // The groups toggle stays where it is made, whatever the help band does;
  // whoever builds the groups dialog gives it its action.
  const ControlRow toggle[] = {{ControlKind::toggle, (width - kButtonGroups.width) / 2,
                                height - 42, {}, &kButtonGroups, kGroupsButtonHelp}};
  const ControlParent parent{group.host, agenda.sticky.window, &agenda, inputs.pointer};
  // The toggle is made only once the list stands, so destroy_panel has to cope with a list or a
  // button that was never made.
  if (list_create(agenda.list, *group.host, agenda.sticky.window, at.x, at.y, at.width, at.height,
                  options) != 0 ||
      create_control_table(toggle, parent, {nullptr, 0, &agenda.groups, 1}) != 0) {
    destroy_panel(agenda);
    return -1;
  }
  return 0;
}

void layout_panel(AgendaPanel& agenda) {
  if (agenda.sticky.window == nullptr) return;
  const ListPlace at = agenda_list_place(agenda);
  list_move(agenda.list, at.x, at.y, at.width, at.height);
  agenda.sticky.group->host->invalidate(agenda.sticky.window);
}

// The button and the list go before the window that holds them.
void destroy_panel(AgendaPanel& agenda) {
  destroy_button(agenda.groups);
  list_destroy(agenda.list);
  destroy_sticky_window(agenda.sticky);
}

void add_contact(AgendaPanel& agenda, int) {
  std::string text = without_leading_blanks(lcd_text(*agenda.name));
  text += kFieldSeparator;
  text += lcd_text(*agenda.number);
  list_add(agenda.list, text.c_str(), kItemPlain);
}

void select_contact(AgendaPanel& agenda, const char* text) {
  // The first separator ends the key, so a later one stays in the number. Without a separator the
  // whole text is the key and the number is emptied.
  const char* separator = std::strchr(text, kFieldSeparator);
  const std::size_t key_length =
      separator != nullptr ? static_cast<std::size_t>(separator - text) : std::strlen(text);
  const std::string key(text, key_length);
  // The marker is skipped, and the group's value is dropped so that no number stands beside its
  // name.
  if (!key.empty() && key[0] == kBoldMarker) {
    set_lcd_text(*agenda.name, key.c_str() + 1);
    set_lcd_text(*agenda.number, "");
  } else {
    set_lcd_text(*agenda.name, key.c_str());
    set_lcd_text(*agenda.number, separator != nullptr ? separator + 1 : "");
  }
}

// For a contact the key is left unwritten, so callers must test the result before they use it.
bool group_item_key(const char* text, ListSlot& key) {
  if (text[0] != kBoldMarker) return false;
  ListSlot value;
  split_item(text, key, value);
  return true;
}

void agenda_item_deleted(AgendaPanel& agenda, const char* text) {
  ListSlot key;
  if (group_item_key(text, key)) group_remove(*agenda.store, key + 1);
}
