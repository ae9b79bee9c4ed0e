// The servers panel: the ten gateways in the user's order of preference, in
// a list the user reorders by drag and drop. The first one is the gateway
// the message counters count against; the whole order is the server order
// of every send job built afterwards.
#pragma once
#include <string>
#include <vector>

#include "app/message_counters.h"
#include "app/panel_inputs.h"
#include "net/own_gateways.h"
#include "platform/window_host.h"
#include "ui/list_window.h"
#include "ui/sticky_window.h"

extern const char* const kServersHelpText;
constexpr int kServersValueColumn = 32;  // name and length from this column

// A row is switched off and on by a double click (or Enter) on it: an off
// row (state kItemOff) is drawn grey and no send of the window tries it.
struct ServersPanel {
  StickyWindow sticky;  // the panel, frame style 1
  ListWindow list;      // gateway table entries, in the user's order
  MessageCounters* counters = nullptr;  // counting on the first gateway switched on; not owned
  const OwnGateways* own = nullptr;     // the user's own gateways, rows among the ten; not owned
  // The order file is written: there are own gateways, it was there at
  // start-up, or a row was switched off.
  bool keeps_order = false;
  // The server index each row stands for, by the list item's id (-1: none).
  std::vector<int> gateway_of_item;
};

// Creates the hidden panel in the group at the screen rectangle (whole
// window), its list laid out for the help flag and filled in table order
// (the order of a first start; the settings file gives the user's); the
// counters count on its first gateway and follow its reordering. 0
// success; -1 failure, and then nothing is left.
int create_panel(ServersPanel& panel, StickyGroup& group, const platform::Rect& place,
                 const PanelInputs& inputs);
void destroy_panel(ServersPanel& panel);
// Puts the list below the help band (helps on) or at the top (off).
void layout_panel(ServersPanel& panel);
// Adds the ten gateways in table order (the order of a first start).
void add_servers_in_table_order(ServersPanel& panel);
// Adds the row of a server index (0-9 the ten, kGatewayCount + i the
// user's own gateway i) at the end, in the state (kItemOff: switched off);
// nothing for an index that names none.
void add_server_row(ServersPanel& panel, int gateway, int state = kItemPlain);
// The server index of the row at the position; 0 when there is no row
// there.
int gateway_at(ServersPanel& panel, int position);
// The rows: the ten and the user's own.
int server_count(ServersPanel& panel);
// Whether the row at the position is switched off.
bool server_off(ServersPanel& panel, int position);
// The gateway of the n-th row switched on (as gateway_at); 0 when fewer are.
int gateway_in_use(ServersPanel& panel, int n);
// Switches the row at the position off, or on again.
void switch_server(ServersPanel& panel, int position);

// The user's own gateways as rows ("name", "(max)") put where the order
// text (one line a row: "-" a place of the ten in their order, or an own
// gateway's name; either followed by a tab and "off" for a row switched
// off) had them, switched off as it says; those it does not name (all of
// them without an order file) first, in file order. The ten keep their
// order. Own gateways without an order text yet: the ten start switched
// off.
void add_own_servers(ServersPanel& panel, const OwnGateways& own, const std::string& order);
// The order text of the rows as they stand; "" while the panel keeps none.
std::string own_order_text(ServersPanel& panel);
