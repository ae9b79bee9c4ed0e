#include "app/sender_wiring.h"

#include "core/sending_log.h"
#include "net/gateway_procedures.h"
#include "net/socket_layer.h"
#include "platform/clock.h"
#include "platform/console.h"

namespace {

// The messages tray does not exist in this build: the command-line mode has
// no lists (its outbox id is 0), so there is no item to mark or move and
// doing nothing is the right outcome.
void set_outbox_state_without_tray(int /*outbox_id*/, int /*state*/) {}
void move_to_sent_without_tray(int /*outbox_id*/) {}

long long now_in_seconds() { return static_cast<long long>(platform::now_seconds()); }

}  // namespace

SenderServices real_sender_services() {
  SenderServices services{};
  services.check_proxy = check_proxy;
  services.check_direct = check_direct;
  services.send_part_by_query = send_part_by_query;
  services.send_part_by_form = send_part_by_form;
  services.log_attempt = log_attempt;
  services.set_outbox_state = set_outbox_state_without_tray;
  services.move_to_sent = move_to_sent_without_tray;
  services.now_seconds = now_in_seconds;
  services.write_console = platform::console_write;
  return services;
}
