// start_sender: the job runs on a thread of its own; a job whose thread
// cannot start is released and its item marked failed at once.
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <vector>

#include "core/sender.h"
#include "platform/thread_testing.h"

namespace {

struct Seen {
  std::mutex lock;
  std::vector<int> moved;
  std::vector<std::pair<int, int>> states;
  std::promise<void> ended;
};

SenderServices services_for(Seen& seen) {
  SenderServices s;  // the defaults do nothing; a send gives 0, accepted
  s.move_to_sent = {[](void* c, int id) {
                      auto& seen = *static_cast<Seen*>(c);
                      {
                        std::lock_guard<std::mutex> guard(seen.lock);
                        seen.moved.push_back(id);
                      }
                      seen.ended.set_value();
                    },
                    &seen};
  s.set_outbox_state = {[](void* c, int id, int state) {
                          auto& seen = *static_cast<Seen*>(c);
                          std::lock_guard<std::mutex> guard(seen.lock);
                          seen.states.emplace_back(id, state);
                        },
                        &seen};
  return s;
}

SendJob* job(int outbox_id) {
  auto* j = new SendJob{};
  for (int i = 0; i < kGatewayCount; ++i) j->servers[i] = i;
  copy_field(j->phone, "612345678");
  copy_field(j->text, "hola");
  j->outbox_id = outbox_id;
  j->console = 1;  // the default console writer drops the lines
  return j;
}

TEST(SenderThreadTest, TheJobRunsOnAThreadOfItsOwn) {
  Seen seen;
  const SenderServices services = services_for(seen);
  std::future<void> ended = seen.ended.get_future();
  ASSERT_EQ(start_sender(job(5), &services), 0);
  ASSERT_EQ(ended.wait_for(std::chrono::seconds(10)), std::future_status::ready);
  std::lock_guard<std::mutex> guard(seen.lock);
  EXPECT_EQ(seen.moved, std::vector<int>{5});
  EXPECT_TRUE(seen.states.empty());
}

TEST(SenderThreadTest, AJobThatCannotStartMarksItsItemFailed) {
  Seen seen;
  const SenderServices services = services_for(seen);
  platform::fail_next_thread();
  EXPECT_EQ(start_sender(job(9), &services), -1);
  std::lock_guard<std::mutex> guard(seen.lock);
  EXPECT_EQ(seen.states, (std::vector<std::pair<int, int>>{{9, 2}}));
  EXPECT_TRUE(seen.moved.empty());
}

}  // namespace
