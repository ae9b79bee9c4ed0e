/*
 * Shows the servers as rows of a reorderable list and answers which gateway stands at a row or is
 * the n-th one switched on. create_panel builds the window, then the list, then the rows, and last
 * hands the counters a callback into gateway_in_use. gateway_of_item ties list item ids to server
 * indexes, so lookups go from position to id to gateway. add_own_servers rebuilds the rows from an
 * order text, and own_order_text writes such a text from the rows; for the ten it holds places,
 * not identities, so their order must be in the list before add_own_servers runs.
 */
#include "app/servers_panel.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/help_band.h"
#include "net/route.h"
#include "ui/frame.h"

const char* const kServersHelpText =
    "- Arrastrar y Soltar para ordenar los servidores\n"
    "- Doble click: apagar/encender (gris: no se usa)";

namespace {

constexpr int kListMargin = 4;
// The list and its scroll bar leave this much of the client width.
constexpr int kListWidthLeft = 24;

struct ListPlace {
  int x, y, width, height;
};

// With h the help band's height (0 with the helps off) and W x H the
// client size: (4, h + 4), W - 24 wide, H - h - 8 high.
ListPlace list_place(const ServersPanel& panel) {
  // A client of 200 x 300 with a 40 high band gives (4, 44), 176 wide and 252 high.
  const platform::Rect client = panel.sticky.group->host->client_rect(panel.sticky.window);
  const int h = help_band_offset();
  return {kListMargin, h + kListMargin, client.width() - kListWidthLeft,
          client.height() - h - 2 * kListMargin};
}

void paint_servers_panel(ServersPanel& panel, Canvas& canvas) {
  paint_panel(panel.sticky, canvas, kServersHelpText);
}

// A double click or Enter on a row.
void server_activated(ServersPanel& panel, const char*) { switch_server(panel, panel.list.selection); }

// An order line's row and whether it marks the row switched off.
constexpr const char* kOffMark = "\toff";

// A "-" followed by the mark gives "-" with *off set. A line that is nothing but the mark is not
// longer than it, so it stays whole, as a name.
std::string row_of_line(const std::string& line, bool* off) {
  const std::size_t mark = std::strlen(kOffMark);
  *off = line.size() > mark && line.compare(line.size() - mark, mark, kOffMark) == 0;
  return *off ? line.substr(0, line.size() - mark) : line;
}

}  // namespace

int create_panel(ServersPanel& panel, StickyGroup& group, const platform::Rect& place,
                 const PanelInputs& inputs) {
  if (create_sticky_window(panel.sticky, group, place.left, place.top, place.width(),
                           place.height(), kFrameServers,
                           bind_callback<paint_servers_panel>(panel)) != 0) {
    return -1;
  }
  // The place comes from the new window's client area, so the window has to exist first.
  const ListPlace at = list_place(panel);
  ListOptions options;  // nothing on delete, no Delete key
  options.on_activate = bind_callback<server_activated>(panel);
  options.accept_empty_value = 0;
  options.allow_duplicates = 0;
  options.value_column = kServersValueColumn;
  // A new first server changes what the counters count against.
  if (inputs.counters != nullptr) {
    options.on_reordered = bind_callback<refresh_message_counters>(*inputs.counters);
  }
  if (list_create(panel.list, *group.host, panel.sticky.window, at.x, at.y, at.width, at.height,
                  options) != 0) {
    destroy_panel(panel);
    return -1;
  }
  add_servers_in_table_order(panel);
  panel.counters = inputs.counters;
  if (panel.counters != nullptr) {
    // The callback is bound to this panel, so destroy_panel must clear it before the panel goes.
    panel.counters->gateway_at = bind_callback<gateway_in_use>(panel);
  }
  return 0;
}

void destroy_panel(ServersPanel& panel) {
  if (panel.counters != nullptr) panel.counters->gateway_at = {};
  panel.counters = nullptr;
  list_destroy(panel.list);
  destroy_sticky_window(panel.sticky);
}

void layout_panel(ServersPanel& panel) {
  if (panel.sticky.window == nullptr) return;
  const ListPlace at = list_place(panel);
  list_move(panel.list, at.x, at.y, at.width, at.height);
  panel.sticky.group->host->invalidate(panel.sticky.window);
}

void add_servers_in_table_order(ServersPanel& panel) {
  for (int gateway = 0; gateway < kGatewayCount; ++gateway) add_server_row(panel, gateway);
}

void add_server_row(ServersPanel& panel, int gateway, int state) {
  const std::string text = route_row_text(gateway, panel.own);
  if (text.empty()) return;
  const int item = list_add(panel.list, text.c_str(), state);
  if (item < 0) return;
  std::vector<int>& by_item = panel.gateway_of_item;
  // An id may lie past the end of the table: id 12 in a table of 10 grows it to 13, with 10 and 11
  // at -1 until rows take them.
  if (by_item.size() <= static_cast<std::size_t>(item)) by_item.resize(static_cast<std::size_t>(item) + 1, -1);
  by_item[static_cast<std::size_t>(item)] = gateway;
}

int gateway_at(ServersPanel& panel, int position) {
  const int item = model_id_at(panel.list.model, position);
  const std::vector<int>& by_item = panel.gateway_of_item;
  if (item < 0 || static_cast<std::size_t>(item) >= by_item.size()) return 0;
  // An id without a gateway holds -1, which becomes 0 here, the same answer as for a missing row.
  return std::max(by_item[static_cast<std::size_t>(item)], 0);
}

int server_count(ServersPanel& panel) { return list_count(panel.list); }

bool server_off(ServersPanel& panel, int position) {
  return position >= 0 && position < list_count(panel.list) &&
         panel.list.model.states[position] == kItemOff;
}

int gateway_in_use(ServersPanel& panel, int n) {
  for (int i = 0; i < list_count(panel.list); ++i) {
    if (server_off(panel, i)) continue;
    // n counts down over the rows switched on: with rows off, on, on and n = 1, row 1 lowers n to
    // 0 and row 2 is returned.
    if (n-- == 0) return gateway_at(panel, i);
  }
  return 0;
}

void switch_server(ServersPanel& panel, int position) {
  {
    if (position < 0 || position >= list_count(panel.list)) return;
    const int state = panel.list.model.states[position] == kItemOff ? kItemPlain : kItemOff;
    list_set_state(panel.list, panel.list.model.ids[position], state);
    // From here on own_order_text gives a text, even if this call switched the row on again;
    // without the flag the off state would be left out of it.
    panel.keeps_order = true;
  }
  // The first row switched on may be another now.
  if (panel.counters != nullptr) refresh_message_counters(*panel.counters);
}

void add_own_servers(ServersPanel& panel, const OwnGateways& own, const std::string& order) {
  panel.own = &own;
  panel.keeps_order = own.count > 0 || !order.empty();
  if (!panel.keeps_order) return;
  std::vector<int> ten;
  // The current order of the ten is taken here, before list_clear empties the rows it is read
  // from.
  for (int i = 0; i < list_count(panel.list); ++i) ten.push_back(gateway_at(panel, i));
  struct Row {
    int gateway;
    bool off;
  };
  // With own gateways A and B and an order of "-" then A switched off, the rows become B, the
  // first of the ten, A off, then the other nine.
  std::vector<Row> rows;
  std::vector<bool> placed(static_cast<std::size_t>(own.count), false);
  std::size_t next_ten = 0;
  // Gateways newly defined with no order yet: the user means to send
  // through them, not through the ten.
  const bool ten_off = own.count > 0 && order.empty();
  for (std::size_t at = 0; at < order.size();) {
    // The last line may lack its line feed: find then gives npos, which min turns into the end of
    // the text.
    const std::size_t end = std::min(order.find('\n', at), order.size());
    bool off = false;
    const std::string line = row_of_line(order.substr(at, end - at), &off);
    at = end + 1;
    if (line == "-") {
      if (next_ten < ten.size()) rows.push_back({ten[next_ten++], off});
      continue;
    }
    const int index = own_gateway_index(own, line.c_str());
    // A name that is unknown or comes a second time adds no row.
    if (index >= 0 && !placed[static_cast<std::size_t>(index)]) {
      placed[static_cast<std::size_t>(index)] = true;
      rows.push_back({kGatewayCount + index, off});
    }
  }
  while (next_ten < ten.size()) rows.push_back({ten[next_ten++], ten_off});
  // A gateway the order has no place for is new to the folder: it goes
  // first, where a send tries it before the ten, which answer no more.
  std::vector<Row> unplaced;
  for (int i = 0; i < own.count; ++i) {
    if (!placed[static_cast<std::size_t>(i)]) unplaced.push_back({kGatewayCount + i, false});
  }
  rows.insert(rows.begin(), unplaced.begin(), unplaced.end());
  list_clear(panel.list);
  for (const Row& row : rows) add_server_row(panel, row.gateway, row.off ? kItemOff : kItemPlain);
}

std::string own_order_text(ServersPanel& panel) {
  if (!panel.keeps_order) return std::string();
  std::string text;
  for (int i = 0; i < list_count(panel.list); ++i) {
    const int gateway = gateway_at(panel, i);
    text += panel.own != nullptr && gateway >= kGatewayCount
                ? std::string(panel.own->items[gateway - kGatewayCount].name)
                : "-";
    if (server_off(panel, i)) text += kOffMark;
    text += "\n";
  }
  return text;
}
