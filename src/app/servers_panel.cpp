#include "app/servers_panel.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "app/help_band.h"
#include "net/gateway_table.h"
#include "ui/frame.h"

const char* const kServersHelpText =
    "- Utilice \"Arrastrar y Soltar\" para ordenar los\n"
    "  servidores por orden de preferencia";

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
  const platform::Rect client = panel.sticky.group->host->client_rect(panel.sticky.window);
  const int h = help_band_offset();
  return {kListMargin, h + kListMargin, client.width() - kListWidthLeft,
          client.height() - h - 2 * kListMargin};
}

void paint_servers_panel(ServersPanel& panel, Canvas& canvas) {
  paint_panel(panel.sticky, canvas, kServersHelpText);
}

}  // namespace

int create_panel(ServersPanel& panel, StickyGroup& group, const platform::Rect& place,
                 const PanelInputs& inputs) {
  if (create_sticky_window(panel.sticky, group, place.left, place.top, place.width(),
                           place.height(), kFrameServers,
                           bind_callback<paint_servers_panel>(panel)) != 0) {
    return -1;
  }
  const ListPlace at = list_place(panel);
  ListOptions options;  // nothing on activate or delete, no Delete key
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
  if (panel.counters != nullptr) panel.counters->gateway_at = bind_callback<gateway_at>(panel);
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
  for (const char* entry : gateway_table) list_add(panel.list, entry, kItemPlain);
}

namespace {

std::string own_row(const OwnGateway& gateway) {
  return std::string(gateway.name) + kFieldSeparator + "(" + std::to_string(gateway.max_chars) + ")";
}

}  // namespace

int gateway_at(ServersPanel& panel, int position) {
  ListSlot text;
  if (list_get_text(panel.list, position, text, sizeof text) != 0) return 0;
  for (int gateway = 0; gateway < kGatewayCount; ++gateway) {
    if (std::strcmp(text, gateway_table[gateway]) == 0) return gateway;
  }
  for (int i = 0; panel.own != nullptr && i < panel.own->count; ++i) {
    if (own_row(panel.own->items[i]) == text) return kGatewayCount + i;
  }
  return 0;
}

int server_count(ServersPanel& panel) { return list_count(panel.list); }

void add_own_servers(ServersPanel& panel, const OwnGateways& own, const std::string& order) {
  panel.own = &own;
  if (own.count == 0) return;
  ListLock guard(panel.list);
  std::vector<int> ten;
  for (int i = 0; i < list_count(panel.list); ++i) ten.push_back(gateway_at(panel, i));
  std::vector<std::string> rows;
  std::vector<bool> placed(static_cast<std::size_t>(own.count), false);
  std::size_t next_ten = 0;
  for (std::size_t at = 0; at < order.size();) {
    const std::size_t end = std::min(order.find('\n', at), order.size());
    const std::string line = order.substr(at, end - at);
    at = end + 1;
    if (line == "-") {
      if (next_ten < ten.size()) rows.push_back(gateway_table[ten[next_ten++]]);
      continue;
    }
    const int index = own_gateway_index(own, line.c_str());
    if (index >= 0 && !placed[static_cast<std::size_t>(index)]) {
      placed[static_cast<std::size_t>(index)] = true;
      rows.push_back(own_row(own.items[index]));
    }
  }
  while (next_ten < ten.size()) rows.push_back(gateway_table[ten[next_ten++]]);
  // A gateway the order has no place for is new to the folder: it goes
  // first, where a send tries it before the ten, which answer no more.
  std::vector<std::string> unplaced;
  for (int i = 0; i < own.count; ++i) {
    if (!placed[static_cast<std::size_t>(i)]) unplaced.push_back(own_row(own.items[i]));
  }
  rows.insert(rows.begin(), unplaced.begin(), unplaced.end());
  list_clear(panel.list);
  for (const std::string& row : rows) list_add(panel.list, row.c_str(), kItemPlain);
}

std::string own_order_text(ServersPanel& panel) {
  if (panel.own == nullptr || panel.own->count == 0) return std::string();
  ListLock guard(panel.list);
  std::string text;
  for (int i = 0; i < list_count(panel.list); ++i) {
    const int gateway = gateway_at(panel, i);
    text += gateway >= kGatewayCount ? std::string(panel.own->items[gateway - kGatewayCount].name) : "-";
    text += "\n";
  }
  return text;
}
