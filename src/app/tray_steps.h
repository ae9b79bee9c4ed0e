// The sender's steps on the messages tray: an outbox item's state while its
// job runs and when it failed, and the move of a sent one to the sent items.
// The steps themselves run on the GUI thread, which owns the lists; the
// services hand them over from the sender threads as posted work.
#pragma once
#include <string>

#include "core/sender.h"
#include "platform/window_host.h"
#include "ui/list_window.h"

struct TrayLists {
  ListWindow* outbox = nullptr;  // not owned; nullptr: the steps do nothing
  ListWindow* sent = nullptr;
  // The host whose GUI thread owns the lists: the services post there.
  platform::WindowHost* gui = nullptr;
  // The journal each move goes into before the lists change
  // (app/sent_journal.h); "": none.
  std::string journal;
};

// GUI thread. Sets the state of the outbox item with the id; nothing
// without one.
void set_outbox_state(TrayLists& tray, int outbox_id, int state);
// GUI thread. Takes the outbox item with the id out and adds its text to
// the sent items in state 0, having put the move into the journal; nothing
// when the item is gone (deleted meanwhile).
void move_to_sent(TrayLists& tray, int outbox_id);

// The services of the window's jobs: their two tray steps posted to the
// tray's GUI thread, their progress on the status line. The tray record
// must outlive every job run with them.
SenderServices tray_sender_services(SenderServices services, TrayLists& tray);
