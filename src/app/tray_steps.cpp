#include "app/tray_steps.h"

#include <new>

#include "app/sent_journal.h"
#include "base/status_line.h"

void set_outbox_state(TrayLists& tray, int outbox_id, int state) {
  if (tray.outbox != nullptr) list_set_state(*tray.outbox, outbox_id, state);
}

void move_to_sent(TrayLists& tray, int outbox_id) {
  if (tray.outbox == nullptr) return;
  const int index = model_index_of(tray.outbox->model, outbox_id);
  if (index < 0) return;
  // On the disk first: a crash before the lists' save loses no message and
  // leaves none to be sent again. A journal that cannot be written leaves
  // the move to that save.
  if (!tray.journal.empty()) {
    const char* text = tray.outbox->model.texts[index].c_str();
    journal_move(tray.journal.c_str(), text, items_with_text(tray.outbox->model, text),
                 tray.sent != nullptr ? items_with_text(tray.sent->model, text) : 0);
  }
  ListSlot text;
  if (list_take_by_id(*tray.outbox, outbox_id, text, sizeof text) == 0) return;
  if (tray.sent != nullptr) list_add(*tray.sent, text, kItemPlain);
}

namespace {

// One step on its way to the GUI thread.
struct PostedStep {
  TrayLists* tray;
  int outbox_id;
  int state;  // -1: the move to the sent items
};

void run_step(void* context, bool run) {
  auto* step = static_cast<PostedStep*>(context);
  if (run) {
    if (step->state < 0) {
      move_to_sent(*step->tray, step->outbox_id);
    } else {
      set_outbox_state(*step->tray, step->outbox_id, step->state);
    }
  }
  delete step;
}

void post_step(TrayLists& tray, int outbox_id, int state) {
  if (tray.gui == nullptr) return;
  auto* step = new (std::nothrow) PostedStep{&tray, outbox_id, state};
  // Without memory the item keeps its state until the retry.
  if (step == nullptr) return;
  tray.gui->post({run_step, step});
}

void post_state(TrayLists& tray, int outbox_id, int state) { post_step(tray, outbox_id, state); }
void post_move(TrayLists& tray, int outbox_id) { post_step(tray, outbox_id, -1); }

}  // namespace

SenderServices tray_sender_services(SenderServices services, TrayLists& tray) {
  // The window's jobs report on its status line.
  services.post_status = plain_callback<post_status>();
  services.set_outbox_state = bind_callback<post_state>(tray);
  services.move_to_sent = bind_callback<post_move>(tray);
  return services;
}
