#include "app/tray_steps.h"

#include "base/status_line.h"

void set_outbox_state(TrayLists& tray, int outbox_id, int state) {
  if (tray.outbox != nullptr) list_set_state(*tray.outbox, outbox_id, state);
}

void move_to_sent(TrayLists& tray, int outbox_id) {
  if (tray.outbox == nullptr) return;
  ListSlot text;
  // The outbox's lock is let go before the sent items' is taken.
  if (list_take_by_id(*tray.outbox, outbox_id, text, sizeof text) == 0) return;
  if (tray.sent != nullptr) list_add(*tray.sent, text, kItemPlain);
}

SenderServices tray_sender_services(SenderServices services, TrayLists& tray) {
  // The window's jobs report on its status line.
  services.post_status = plain_callback<post_status>();
  services.set_outbox_state = bind_callback<set_outbox_state>(tray);
  services.move_to_sent = bind_callback<move_to_sent>(tray);
  return services;
}
