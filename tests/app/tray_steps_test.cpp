#include "app/tray_steps.h"

#include <gtest/gtest.h>

#include <string>

#include "support/built_main_window.h"

namespace {

// The sender's tray steps as the program wires them: the main window's
// services work on its own tray, with the network scripted here.
class TrayStepsTest : public BuiltMainWindow {
 protected:
  void SetUp() override {
    BuiltMainWindow::SetUp();
    build();
  }
  ListWindow& outbox() { return main.panels.tray.outbox; }
  ListWindow& sent() { return main.panels.tray.sent; }
  // A job for the outbox item, through a scripted network that accepts
  // every part or none, with the window's tray steps.
  void run_job(int outbox_id, int gateways_accept) {
    SenderServices services = main.sender_services;
    services.check_proxy = {[](void*, const char*, int, const char**, StatusLine) { return 0; }, nullptr};
    services.check_direct = {[](void*, const char**, StatusLine) { return 0; }, nullptr};
    const auto accept = [](void*, const RoutePart&, RouteReply*) { return 0; };
    const auto refuse = [](void*, const RoutePart&, RouteReply*) { return 1; };
    services.send_part = {gateways_accept != 0 ? +accept : +refuse, nullptr};
    services.log_attempt = {};
    auto* job = new SendJob{};
    for (int i = 0; i < kGatewayCount; ++i) job->servers[i] = i;
    job->server_count = kGatewayCount;
    copy_field(job->phone, "600111222");
    copy_field(job->text, "hola");
    copy_field(job->proxy_host, "127.0.0.1");
    job->outbox_id = outbox_id;
    run_send_job(job, services);
    // The steps were posted to the GUI thread: nothing moved yet.
    EXPECT_EQ(list_count(sent()), sent_before);
    host.run_posted();
  }
  int sent_before = 0;
};

TEST_F(TrayStepsTest, ASentItemMovesToTheSentItemsAndAFailedOneIsCrossed) {
  const int first = list_add(outbox(), "\x02" "600111222\x01" "hola", kItemSending);
  const int second = list_add(outbox(), "\x02" "600111222\x01" "hola", kItemSending);
  run_job(first, 1);
  ASSERT_EQ(list_count(outbox()), 1);
  EXPECT_EQ(outbox().model.ids[0], second);
  ASSERT_EQ(list_count(sent()), 1);
  EXPECT_EQ(sent().model.states[0], kItemPlain);
  ListSlot text;
  list_get_text(sent(), 0, text, sizeof text);
  EXPECT_STREQ(text, "\x02" "600111222\x01" "hola");

  sent_before = 1;
  run_job(second, 0);
  ASSERT_EQ(list_count(outbox()), 1);
  EXPECT_EQ(outbox().model.states[0], kItemFailed);
  EXPECT_EQ(list_count(sent()), 1);
}

}  // namespace
