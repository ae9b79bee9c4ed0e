// The message field's two counters: the counted length ("%03d") and the
// number of parts ("%02d") of the message, on the gateway the servers panel
// puts first. They follow every change of the message.
#pragma once
#include "base/callback.h"
#include "net/own_gateways.h"
#include "ui/lcd_display.h"

struct MessageCounters {
  LcdDisplay* message = nullptr;
  LcdDisplay* chars = nullptr;
  LcdDisplay* parts = nullptr;
  // The gateway at a position of the servers panel; gateway 0 until the
  // panel sets it.
  Callback<int(int position)> gateway_at;
  // The first of them as the last refresh read it. A change of the message
  // counts against it without reading the servers list, whose lock may not
  // be taken under the message's (a reorder takes them the other way round).
  int first_gateway = 0;
  const OwnGateways* own = nullptr;  // the user's own gateways; not owned
};

// What they show: the message plus the signature, with the numbering of
// the settings, on the gateway of that index (gateway 0 for an unknown one).
// The user's own gateways count from kGatewayCount on (own: their list).
int count_parts(const char* message, int gateway, const OwnGateways* own = nullptr);
int counted_length(const char* message, int parts);

// Makes the counters follow the message field's changes.
void link_message_counters(MessageCounters& counters, LcdDisplay& message, LcdDisplay& chars,
                           LcdDisplay& parts);
// Reads the first gateway again and writes both counters for the message
// as it is now: after a change of the settings or of the servers' order.
// Not to be called with the message field's lock held.
void refresh_message_counters(MessageCounters& counters);
