// An order file (pasarelas.orden) of any bytes, as the window reads it into
// the servers panel: every gateway of the user's once, each of the ten once
// and in their own order, and the order written back from the panel brings
// the same rows again, switched off where they were.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/servers_panel.h"
#include "net/gateway_table.h"

namespace {

// Each row's gateway, negative when the row is switched off.
std::vector<int> rows(ServersPanel& panel) {
  std::vector<int> out;
  for (int i = 0; i < server_count(panel); ++i) out.push_back(server_off(panel, i) ? -1 - gateway_at(panel, i) : gateway_at(panel, i));
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ServersPanel panel;
  static OwnGateways own;
  static bool ready = false;
  if (!ready) {
    if (init_list(panel.list, 200, 114, {}) != 0) std::abort();
    parse_own_gateways("[Kannel]\nkind = template\nhost = h\nport = 1\n[Mi movil]\nkind = template\nhost = h\n"
                       "port = 1\nmax = 70\n[B]\nkind = template\nhost = h\nport = 1\n",
                       &own, {});
    if (own.count != 3) std::abort();
    ready = true;
  }
  const std::string order(reinterpret_cast<const char*>(data), size);
  list_clear(panel.list);
  add_servers_in_table_order(panel);
  add_own_servers(panel, own, order);
  const std::vector<int> first = rows(panel);
  if (first.size() != static_cast<std::size_t>(kGatewayCount + own.count)) std::abort();
  std::vector<int> seen(static_cast<std::size_t>(kGatewayCount + own.count), 0);
  int next_ten = 0;
  for (int row : first) {
    const int id = row < 0 ? -1 - row : row;
    if (id < 0 || id >= kGatewayCount + own.count || seen[static_cast<std::size_t>(id)]++ != 0) std::abort();
    if (id < kGatewayCount && id != next_ten++) std::abort();  // the ten keep their order
  }
  const std::string written = own_order_text(panel);
  list_clear(panel.list);
  add_servers_in_table_order(panel);
  add_own_servers(panel, own, written);
  if (rows(panel) != first) std::abort();
  return 0;
}
