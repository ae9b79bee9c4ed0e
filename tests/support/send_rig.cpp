/*
 * Sets up the lists and fields, then the settings, and last points the action at the rig's own
 * members, so the rig must outlive any use of the action. Call use_services before jobs should run
 * with particular services.
 */
#include "support/send_rig.h"

#include <string>

#include "app/agenda_panel.h"
#include "app/tray_panel.h"

SendRig::SendRig(int proxy_port) {
  ListOptions tray;
  tray.accept_empty_value = 1;
  tray.allow_duplicates = 1;
  tray.delete_enabled = 1;
  tray.value_column = kTrayValueColumn;
  ListOptions contacts;
  contacts.delete_enabled = 1;
  contacts.value_column = kAgendaValueColumn;
  init_list(outbox, 168, 113, tray);
  init_list(sent, 168, 106, tray);
  init_list(agenda, 296, 100, contacts);
  init_lcd(message, {7, 57, 1, 1, 999});
  init_lcd(name, {1, 20, 1, 1, 31});
  init_lcd(number, {1, 12, 0, 1, 18});
  reset_settings();
  // The member hides the function's name, hence the leading colons. The proxy changes below go
  // into the rig's copy.
  settings = ::settings();
  settings.proxy_on = 1;
  copy_field(settings.proxy_host, "127.0.0.1");
  copy_field(settings.proxy_port, std::to_string(proxy_port).c_str());
  ended.tray = {&outbox, &sent, &ended.gui, ""};
  action.outbox = &outbox;
  action.agenda = &agenda;
  action.groups = &groups;
  action.message = &message;
  action.name = &name;
  action.number = &number;
  action.gateway_at = {[](void*, int position) { return position; }, nullptr};
  action.settings = &settings;
  action.services = &services;
}

void SendRig::use_services(const SenderServices& base) {
  // Assigned in place: the action already points at this member.
  services = counting_tray_services(base, ended);
}

void SendRig::fill(const char* message_text, const char* name_text, const char* number_text) {
  set_lcd_text(message, message_text);
  set_lcd_text(name, name_text);
  set_lcd_text(number, number_text);
}
