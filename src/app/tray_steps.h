// The sender's steps on the messages tray: an outbox item's state while its
// job runs and when it failed, and the move of a sent one to the sent items.
// Called from sender threads; each step holds one list's mutex at a time.
#pragma once
#include "core/sender.h"
#include "ui/list_window.h"

struct TrayLists {
  ListWindow* outbox = nullptr;  // not owned; nullptr: the steps do nothing
  ListWindow* sent = nullptr;
};

// Sets the state of the outbox item with the id; nothing without one.
void set_outbox_state(TrayLists& tray, int outbox_id, int state);
// Takes the outbox item with the id out and adds its text to the sent items
// in state 0; nothing when the item is gone (deleted meanwhile).
void move_to_sent(TrayLists& tray, int outbox_id);

// The services of the window's jobs: their two tray steps working on these
// lists, their progress on the status line. The tray record must outlive
// every job run with them.
SenderServices tray_sender_services(SenderServices services, TrayLists& tray);
