#include "app/sender_wiring.h"

#include "base/status_line.h"
#include "core/sending_log.h"
#include "net/route.h"
#include "net/socket_layer.h"
#include "platform/clock.h"
#include "platform/console.h"

namespace {

long long now_in_seconds() { return static_cast<long long>(platform::now_seconds()); }

}  // namespace

// The messages tray does not exist in this build: the command-line mode has
// no lists (its outbox id is 0), so the tray steps keep their defaults, which
// do nothing.
SenderServices real_sender_services() {
  SenderServices services;
  services.check_proxy = plain_callback<check_proxy>();
  services.check_direct = plain_callback<check_direct>();
  services.send_part = plain_callback<send_route_part>();
  services.log_attempt = plain_callback<log_attempt>();
  services.now_seconds = plain_callback<now_in_seconds>();
  services.post_status = plain_callback<post_status>();
  services.write_console = plain_callback<platform::console_write>();
  return services;
}
