// The send and retry buttons of the whole window: the fields go to the
// tray's outbox as jobs, and the jobs' ends move the items on. With the
// window's default services no byte leaves; one test sends through the
// gateway simulator with the real ones.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/send_action.h"
#include "app/sender_wiring.h"
#include "platform/clock.h"
#include "support/built_main_window.h"
#include "support/gateway_simulator.h"
#include "support/idle_senders.h"
#include "support/list_contents.h"
#include "support/log_reading.h"

namespace {

using Texts = std::vector<std::string>;

class MainWindowSendTest : public BuiltMainWindow {
 protected:
  void TearDown() override {
    // Every job ends before the lists go: a sent item moves before its
    // entry is logged, so its thread may still be running.
    EXPECT_TRUE(wait_until([&] { return outbox_busy() == 0; })) << "jobs still running";
    EXPECT_TRUE(wait_for_idle_senders()) << "sender threads still running";
    BuiltMainWindow::TearDown();
  }
  // Waits up to 20 s for the condition, running the work the senders post
  // to the GUI thread meanwhile.
  template <typename Condition>
  bool wait_until(Condition done) {
    const std::int64_t limit = platform::monotonic_ms() + 20000;
    for (host.run_posted(); !done(); host.run_posted()) {
      if (platform::monotonic_ms() > limit) return false;
      host.wait_posted(10);
    }
    return true;
  }
  int outbox_busy() {
    const ListModel& items = main.panels.tray.outbox.model;
    int sending = 0;
    for (int i = 0; i < items.count; ++i) sending += items.states[i] == kItemSending;
    return sending;
  }
  ListWindow& outbox() { return main.panels.tray.outbox; }
  ListWindow& sent() { return main.panels.tray.sent; }
};

TEST_F(MainWindowSendTest, TheSendButtonSendsTheFieldsAndTheItemEndsInTheSentItems) {
  build();
  retype(kChildMessage, "Hola Ana");
  retype(kChildName, " Ana");
  retype(kChildNumber, "612345678");
  click_child(kChildSend);
  // The message field is emptied and the contact offered to the agenda,
  // without the blank the contacts file would drop.
  EXPECT_EQ(text_of(kChildMessage), "");
  EXPECT_EQ(text_of(kChildNumber), "612345678");
  EXPECT_EQ(texts_of(main.panels.agenda.list), Texts{"Ana\x01" "612345678"});
  ASSERT_TRUE(wait_until([&] { return list_count(sent()) == 1; }));
  EXPECT_EQ(texts_of(sent()), Texts{tray_item("612345678", "Hola Ana")});
  EXPECT_EQ(texts_of(outbox()), Texts{});
}

// A double click on the button is two presses: the second finds the field
// emptied by the first and sends nothing (a signature alone is no message),
// and says so; so do five quick clicks.
TEST_F(MainWindowSendTest, ADoubleClickOnSendSendsOneMessageAndAnEmptyFieldNone) {
  settings().signature_on = 1;
  build();
  int jobs = 0;
  main.send.new_job = {[](void* c) {
                         ++*static_cast<int*>(c);
                         return allocate_send_job();
                       },
                       &jobs};
  const platform::Window send = main_child_window(main, kChildSend);
  for (int clicks : {2, 5}) {
    const int before = list_count(sent());
    jobs = 0;
    retype(kChildMessage, "Hola Ana");
    retype(kChildNumber, "612345678");
    host.click(send, 5, 5);
    for (int i = 1; i < clicks; ++i) {
      host.double_click(send, 5, 5);  // the class takes none: a press
      host.mouse_up(send, 5, 5);
    }
    EXPECT_EQ(jobs, 1) << clicks;
    ASSERT_TRUE(wait_until([&] { return list_count(sent()) == before + 1; })) << clicks;
    EXPECT_NE(std::string(status_snapshot().text).find("el mensaje está vacío"),
              std::string::npos)
        << clicks;
  }
  EXPECT_EQ(texts_of(sent()),
            (Texts{tray_item("612345678", "Hola Ana"), tray_item("612345678", "Hola Ana")}));
}

TEST_F(MainWindowSendTest, TheRetryButtonSendsTheFailedItemsAgain) {
  build();
  // Two items left failed by an earlier run.
  list_add(outbox(), tray_item("612345678", "uno").c_str(), kItemFailed);
  list_add(outbox(), tray_item("622222222", "dos").c_str(), kItemFailed);
  click_window(main.panels.tray.retry.window);
  ASSERT_TRUE(wait_until([&] { return list_count(sent()) == 2; }));
  EXPECT_EQ(texts_of(outbox()), Texts{});
  EXPECT_EQ(list_count(sent()), 2);
}

TEST_F(MainWindowSendTest, ThroughTheSimulatorAFailedSendIsRetriedFromTheTray) {
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());  // log.html and respuesta.html go here
  auto simulator = std::make_unique<GatewaySimulator>(folder.path(),
                                                       std::vector<std::string>{"--fail", "all:status:500@3"});
  if (simulator->port() == 0) {
    std::filesystem::current_path(previous);
    GTEST_SKIP() << "no gateway simulator in this build";
  }
  main.network = real_sender_services();
  build();
  // Through the simulator only.
  settings().proxy_on = 1;
  copy_field(settings().proxy_host, "127.0.0.1");
  copy_field(settings().proxy_port, std::to_string(simulator->port()).c_str());
  retype(kChildMessage, "Reintento");
  retype(kChildNumber, "612345678");
  click_child(kChildSend);
  // Every gateway refuses its first three posts: 30 refusals, the item failed.
  ASSERT_TRUE(wait_until([&] { return outbox_busy() == 0; }));
  EXPECT_EQ(texts_of(outbox()), Texts{tray_item("612345678", "Reintento")});
  EXPECT_EQ(states_of(outbox()), std::vector<int>{kItemFailed});
  click_window(main.panels.tray.retry.window);
  ASSERT_TRUE(wait_until([&] { return list_count(sent()) == 1; }));
  EXPECT_EQ(texts_of(outbox()), Texts{});
  EXPECT_EQ(texts_of(sent()), Texts{tray_item("612345678", "Reintento")});
  // The item moves as soon as the gateway takes it; its entry follows.
  ASSERT_TRUE(wait_until([&] { return read_log_file(folder.file("log.html")).entries.size() == 31u; }));
  const LogRead log = read_log_file(folder.file("log.html"));
  EXPECT_EQ(log.problem, "");
  ASSERT_EQ(log.entries.size(), 31u);
  EXPECT_TRUE(log.entries[0].sent);
  EXPECT_EQ(simulator->summary().size(), 31u);
  close();
  std::filesystem::current_path(previous);
}

}  // namespace
