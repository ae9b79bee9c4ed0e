// The send action: turns what the user asked for into send jobs, one per
// recipient, each with its own outbox item (state 1, sending) and its own
// sender thread. It is reached from the main window's send button (the
// message field to the number field, or to every member of the group named
// in the name field) and from the tray's retry button (every failed outbox
// item again).
//
// Everything it works on is passed in through a SendAction record, so that
// tests build one from standalone lists, displays and scripted services.
// GUI thread only: it reads the settings and the groups store, which belong
// to that thread, and copies into each job what the job needs.
#pragma once
#include "app/groups_store.h"
#include "base/callback.h"
#include "base/settings.h"
#include "core/send_job.h"
#include "core/sender.h"
#include "ui/lcd_display.h"
#include "ui/list_window.h"

// A job from the heap, zero-filled; nullptr when memory runs out.
SendJob* allocate_send_job();

struct SendAction {
  ListWindow* outbox = nullptr;         // the tray's outbox: one item per job
  ListWindow* agenda = nullptr;         // offered the name and number of a send from the button
  const GroupsStore* groups = nullptr;  // looked up by the name field when the number is empty
  LcdDisplay* message = nullptr;        // the main window's fields
  LcdDisplay* name = nullptr;
  LcdDisplay* number = nullptr;
  // The gateway at a position (0-9) of the servers panel, read when each
  // job is built; gateway 0 everywhere by default.
  Callback<int(int position)> gateway_at;
  // How many rows the servers panel has (0 until it says: the ten).
  Callback<int()> server_count;
  // Whether the row at the position is switched off (never tried); none
  // is by default.
  Callback<bool(int position)> server_off;
  const Settings* settings = nullptr;        // signature, numbering, reversed, proxy
  const SenderServices* services = nullptr;  // what the jobs run with; outlives every job
  Callback<SendJob*()> new_job = plain_callback<allocate_send_job>();
};

// Sends the message to the number, or (from the button, with no number) to
// every member of the group named in the name field, in the group's order.
// From the button it also empties the message field and offers the name
// and number to the agenda. A name that is no group, or a group without
// members, does nothing at all. A recipient too long for a job's phone
// field gets its outbox item in state 2 and is not sent.
void send_action(SendAction& action, const char* number, const char* message, int from_button);

// The send button: the number field's and the message field's texts.
void send_from_fields(SendAction& action);

// The retry button: every failed outbox item (state 2) is taken out, in list
// order, and sent again to its number with its message; items still sending
// stay. An item whose key holds no number is only taken out.
void retry_failed(SendAction& action);
