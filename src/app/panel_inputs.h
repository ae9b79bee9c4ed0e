// What the panels take from the main window when they are made. Each
// record pointed to must outlive the panels.
#pragma once
#include "app/groups_store.h"
#include "app/message_counters.h"
#include "ui/lcd_display.h"
#include "ui/pointer_sample.h"

// The main window's fields a reused message or a picked contact goes into;
// not owned.
struct MessageFields {
  LcdDisplay* message = nullptr;
  LcdDisplay* name = nullptr;
  LcdDisplay* number = nullptr;
};

struct PanelInputs {
  MessageFields fields;
  GroupsStore* groups = nullptr;        // the program's groups
  MessageCounters* counters = nullptr;  // count on the servers panel's first gateway
  PointerSample* pointer = nullptr;     // one reading per round of ticks; nullptr: each its own
};
