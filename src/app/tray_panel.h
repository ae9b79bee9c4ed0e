// The messages tray: a panel stuck to the main window with the outbox above
// (messages being sent, state 1, and failed ones, state 2) and the sent
// items below, and the retry button between them. Items are the bold
// marker, the phone number as key, the separator and the message text. A
// double click puts an item back into the main window's fields; Delete
// removes it.
#pragma once
#include "app/panel_inputs.h"
#include "base/callback.h"
#include "platform/window_host.h"
#include "ui/button.h"
#include "ui/lcd_display.h"
#include "ui/list_window.h"
#include "ui/pointer_sample.h"
#include "ui/sticky_window.h"

extern const char* const kTrayHelpText;  // the help band's text
extern const char* const kRetryButtonHelp;

constexpr int kTrayValueColumn = 12;

struct TrayPanel {
  StickyWindow sticky;  // the panel, frame style 3
  ListWindow outbox;    // one item per send job; ids are the jobs' outbox ids
  ListWindow sent;      // the jobs that went out, state 0
  Button retry;         // push button
  // The retry button's action: every failed outbox item sent again. Set by
  // the send action; by default a press does nothing.
  Callback<void()> on_retry;
  MessageFields fields;
};

// Creates the hidden panel in the group at the screen rectangle (whole
// window), its two lists and the retry button laid out for the help flag.
// A reused message goes into the inputs' fields. 0 success; -1 failure, and
// then nothing is left.
int create_panel(TrayPanel& tray, StickyGroup& group, const platform::Rect& place,
                 const PanelInputs& inputs);
// Places the lists and the button for the help flag and repaints.
void layout_panel(TrayPanel& tray);
void destroy_panel(TrayPanel& tray);

// The retry button's on_click.
void retry_pressed(TrayPanel& tray, int state);
// Activation of an item of either list: its message into the message field,
// the name emptied, its number (the key without the bold marker) into the
// number field.
void reuse_message(TrayPanel& tray, const char* text);
