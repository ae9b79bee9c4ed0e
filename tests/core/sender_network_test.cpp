// The sender over real loopback connections: peers that never answer a
// connect, or drip their reply, hold each attempt only for its bounds, and the
// part falls back to the next gateway.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "base/status_line.h"
#include "core/sender.h"
#include "net/gateway_procedures.h"
#include "net/gateway_table.h"
#include "platform/clock.h"
#include "support/loopback_server.h"
#include "support/stalled_port.h"
#include "support/temp_folder.h"

namespace {

// Where each gateway's server stands on loopback, and the bounds every
// attempt gets (product bounds, shortened).
struct Loopback {
  int port_of[kGatewayCount] = {};
  std::string reply_page;
  std::vector<std::int64_t> attempt_ms;  // how long each attempt took
};

int send_on_loopback(void* context, const RoutePart& request, RouteReply* reply) {
  Loopback& loopback = *static_cast<Loopback*>(context);
  GatewayDescriptor d = *request.route.descriptor;
  d.server_address = "127.0.0.1";
  Route route = request.route;
  route.descriptor = &d;
  HttpWaits waits{1, 1, loopback.port_of[route.id]};
  waits.connect_seconds = 1;
  waits.reply_seconds = 2;
  const ProcedureSettings settings{waits, loopback.reply_page.c_str()};
  const std::int64_t start = platform::monotonic_ms();
  const RoutePart direct{route, request.phone, request.text, request.wire_text, request.sender_address,
                         request.ucs2, "", 0};
  const int result = send_route_part_with(direct, settings, reply);
  loopback.attempt_ms.push_back(platform::monotonic_ms() - start);
  return result;
}

TEST(SenderNetworkTest, StalledAndDrippingGatewaysEndInTimeAndTheSendFallsBack) {
  // Gateway 0 never takes the connection, gateway 1 drips its reply for ever,
  // gateway 5 answers with its phrase.
  const StalledPort stalled;
  ASSERT_TRUE(stalled.ready());
  ServerScript drip{await_request_step(), send_step("HTTP/1.1 200 OK\r\n\r\n<html>")};
  for (int i = 0; i < 300; ++i) {
    drip.push_back(wait_step(100));
    drip.push_back(send_step("."));
  }
  LoopbackServer dripping;
  ASSERT_TRUE(dripping.start({drip}));
  const std::string phrase = kGatewayDescriptors[5].success_phrase;
  LoopbackServer good;
  ASSERT_TRUE(good.start({{await_request_step(),
                           send_step("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(phrase.size()) +
                                     "\r\n\r\n" + phrase),
                           close_step()}}));

  TempFolder folder("vorlix-sender-net");
  Loopback loopback;
  loopback.port_of[0] = stalled.port();
  loopback.port_of[1] = dripping.port();
  loopback.port_of[5] = good.port();
  loopback.reply_page = folder.file("respuesta.html");
  SenderServices services;
  services.send_part = {send_on_loopback, &loopback};
  std::string console;
  services.write_console = {[](void* c, const char* data, std::size_t length) {
                              static_cast<std::string*>(c)->append(data, length);
                            },
                            &console};

  auto* job = new SendJob{};
  const int order[kGatewayCount] = {0, 1, 5, 2, 3, 4, 6, 7, 8, 9};
  for (int i = 0; i < kGatewayCount; ++i) job->servers[i] = order[i];
  job->server_count = kGatewayCount;
  copy_field(job->phone, "612345678");
  copy_field(job->text, "Hola");
  job->console = 1;
  reset_status_line();
  SendOutcome outcome{};
  ASSERT_EQ(run_send_job(job, services, &outcome), 0);
  EXPECT_EQ(outcome.whole_sent, 1);

  ASSERT_EQ(loopback.attempt_ms.size(), 7u) << console;
  // Past its bound an attempt may still take what an attempt that waits for
  // nothing took here (a loaded machine slows both), with two seconds to spare;
  // the drip (30 s) and the kernel's own connect time-out last far longer.
  const std::int64_t slack = std::min<std::int64_t>(2000 + 10 * loopback.attempt_ms[6], 20000);
  for (int i = 0; i < 3; ++i) {
    EXPECT_GE(loopback.attempt_ms[i], 900) << "connect " << i;
    EXPECT_LT(loopback.attempt_ms[i], 1000 + slack) << "connect " << i;
  }
  for (int i = 3; i < 6; ++i) {
    EXPECT_GE(loopback.attempt_ms[i], 1900) << "reply " << i;
    EXPECT_LT(loopback.attempt_ms[i], 2000 + slack) << "reply " << i;
  }
  EXPECT_NE(console.find("Contactando con www.lycos.es...\n"), std::string::npos) << console;
  EXPECT_NE(console.find("enviado correctamente\n"), std::string::npos) << console;
  EXPECT_EQ(good.connections(), 1);
  EXPECT_EQ(dripping.connections(), 3);
  reset_status_line();
}

}  // namespace
