// The send action with the real sender services, through the gateway
// simulator on loopback: the parts reach it, the outbox items move to the
// sent items or stay failed, and log.html holds one whole entry per attempt.
// The tests work in a folder of their own, where log.html and
// respuesta.html are written.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "app/send_action.h"
#include "app/sender_wiring.h"
#include "support/gateway_simulator.h"
#include "support/list_contents.h"
#include "support/log_reading.h"
#include "support/send_rig.h"
#include "support/temp_folder.h"

namespace {

using Texts = std::vector<std::string>;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class SendThroughSimulatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_folder_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_.path());
    rig_.use_services(real_sender_services());
  }
  void TearDown() override {
    EXPECT_TRUE(rig_.ended.wait_for(jobs_)) << "jobs still running";
    std::filesystem::current_path(previous_folder_);
    reset_settings();
  }

  // The simulator with the options; false (and the test skips) without one.
  bool start_simulator(const std::vector<std::string>& options = {}) {
    simulator_ = std::make_unique<GatewaySimulator>(folder_.path(), options);
    copy_field(rig_.settings.proxy_port, std::to_string(simulator_->port()).c_str());
    return simulator_->port() != 0;
  }
  void send(const char* message, const char* name, const char* number, int jobs) {
    rig_.fill(message, name, number);
    send_from_fields(rig_.action);
    jobs_ += jobs;
  }
  // The log's entries, newest first; the log must be whole.
  std::vector<LogEntryRead> log() {
    const LogRead read = read_log_file(folder_.file("log.html"));
    EXPECT_EQ(read.problem, "");
    return read.entries;
  }

  std::filesystem::path previous_folder_;
  TempFolder folder_{"vorlix-send"};
  std::unique_ptr<GatewaySimulator> simulator_;
  SendRig rig_;
  ListWindow &outbox_ = rig_.outbox, &sent_ = rig_.sent;
  int jobs_ = 0;
};

TEST_F(SendThroughSimulatorTest, AMessageReachesTheGatewayAndMovesToTheSentItems) {
  if (!start_simulator()) GTEST_SKIP() << "no gateway simulator in this build";
  send("Hola desde la ventana", "Ana", "612345678", 1);
  ASSERT_TRUE(rig_.ended.wait_for(1));
  // Numbered as the settings have it at a first start.
  EXPECT_EQ(simulator_->summary(),
            Texts{"0\tsent\t612345678\t(1/1)Hola desde la ventana" + std::string(114, ' ')});
  EXPECT_EQ(texts_of(outbox_), Texts{});
  EXPECT_EQ(texts_of(sent_), Texts{tray_item("612345678", "Hola desde la ventana")});
  const std::vector<LogEntryRead> entries = log();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_TRUE(entries[0].sent);
  EXPECT_EQ(entries[0].phone, "612345678");
  EXPECT_NE(read_file(folder_.file("respuesta.html")).find("correctamente"), std::string::npos);
}

// Every gateway refuses its first three parts: the job fails everywhere and
// its item stays failed; the retry then goes through on the first gateway.
TEST_F(SendThroughSimulatorTest, AFailedItemStaysUntilTheRetrySendsIt) {
  if (!start_simulator({"--fail", "all:status:500@3"})) GTEST_SKIP() << "no gateway simulator";
  send("Reintento", "", "612345678", 1);
  ASSERT_TRUE(rig_.ended.wait_for(1));
  EXPECT_EQ(texts_of(outbox_), Texts{tray_item("612345678", "Reintento")});
  EXPECT_EQ(states_of(outbox_), std::vector<int>{kItemFailed});
  std::vector<LogEntryRead> entries = log();
  ASSERT_EQ(entries.size(), 30u);
  EXPECT_TRUE(
      std::none_of(entries.begin(), entries.end(), [](const LogEntryRead& e) { return e.sent; }));

  retry_failed(rig_.action);
  ++jobs_;
  ASSERT_TRUE(rig_.ended.wait_for(2));
  EXPECT_EQ(texts_of(outbox_), Texts{});
  EXPECT_EQ(texts_of(sent_), Texts{tray_item("612345678", "Reintento")});
  entries = log();
  ASSERT_EQ(entries.size(), 31u);
  EXPECT_TRUE(entries[0].sent);  // newest first
  EXPECT_EQ(simulator_->summary().size(), 31u);
}

// A group sent at once: every job ends, the log has exactly one whole entry
// per attempt, and every member's message is in the sent items.
TEST_F(SendThroughSimulatorTest, AGroupSentAtOnceEndsWithEveryItemSent) {
  if (!start_simulator()) GTEST_SKIP() << "no gateway simulator";
  constexpr int kMembers = 64;
  group_add(rig_.groups, "todos");
  std::set<std::string> numbers;
  for (int i = 0; i < kMembers; ++i) {
    const std::string number = std::to_string(600000000 + i);
    numbers.insert(number);
    group_add_member(rig_.groups, "todos",
                     ("Socio " + std::to_string(i) + "\x01" + number).c_str());
  }
  send("A todos", "TODOS", "", kMembers);
  ASSERT_TRUE(rig_.ended.wait_for(kMembers));
  EXPECT_EQ(list_count(outbox_), 0);
  EXPECT_EQ(list_count(sent_), kMembers);
  const std::vector<LogEntryRead> entries = log();
  ASSERT_EQ(entries.size(), static_cast<std::size_t>(kMembers));
  std::set<std::string> logged;
  for (const LogEntryRead& e : entries) {
    EXPECT_TRUE(e.sent);
    logged.insert(e.phone);
  }
  EXPECT_EQ(logged, numbers);
  EXPECT_EQ(simulator_->summary().size(), static_cast<std::size_t>(kMembers));
}

}  // namespace
