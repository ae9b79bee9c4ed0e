// start_sender: the job runs on a sender thread; beyond kMaxSenders at once,
// or when no thread can be had, it waits for one; a job that no thread will
// ever take is released, its item marked failed and the reason reported.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/sender.h"
#include "core/sender_queue.h"
#include "net/part_request.h"
#include "platform/thread_testing.h"
#include "support/idle_senders.h"

namespace {

// Drives start_sender with service callbacks that record what the sender threads do. One set of
// callbacks completes a promise when a job is moved to sent; the other holds every send at a gate,
// so a test decides how many threads stay busy and when one is freed. Callbacks and test bodies
// share a record on the test's stack, guarded by its mutex, so a test that started a thread waits
// for idle senders before that record goes away.
struct Seen {
  std::mutex lock;
  std::vector<int> moved;
  std::vector<std::pair<int, int>> states;
  // Completed by the move callback. A promise can be set only once, so each record serves a single
  // job.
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
                      // Set after the guard's scope has closed, so the woken test does not find
                      // the mutex still held here.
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

// Builds a heap job listing gateways 0 to kGatewayCount - 1 in order. The tests hand it to
// start_sender and never delete it themselves.
SendJob* job(int outbox_id) {
  auto* j = new SendJob{};
  for (int i = 0; i < kGatewayCount; ++i) j->servers[i] = i;
  j->server_count = kGatewayCount;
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
  // The promise is ready while the thread may still be finishing. Waiting for idle keeps the
  // locals alive long enough and makes the empty states check cover the whole job.
  ASSERT_TRUE(wait_for_idle_senders());
  std::lock_guard<std::mutex> guard(seen.lock);
  EXPECT_EQ(seen.moved, std::vector<int>{5});
  EXPECT_TRUE(seen.states.empty());
}


// A send that holds its thread until the gate opens, counting how many hold
// one at once and the order in which jobs began.
struct Gate {
  std::mutex lock;
  std::condition_variable changed;
  bool open = false;
  int tickets = 0;  // sends let through, in the order they began, before it opens
  int sending = 0;
  int most_sending = 0;
  std::vector<int> began;  // outbox ids
  int ended = 0;
  // Outbox ids that were given state 2.
  std::vector<int> failed;
  std::string console;
};

int held_send(void* c, const RoutePart& part, RouteReply*) {
  auto& gate = *static_cast<Gate*>(c);
  const char* phone = part.phone;
  std::unique_lock<std::mutex> guard(gate.lock);
  // Taken before the push, so it is zero-based: the first send to begin has position 0 and passes
  // once tickets is 1.
  const int position = static_cast<int>(gate.began.size());
  // Skips the "600" prefix to recover the outbox id: "600000009" gives 9.
  gate.began.push_back(std::atoi(phone + 3));
  gate.most_sending = std::max(gate.most_sending, ++gate.sending);
  gate.changed.notify_all();
  // Waiting releases the mutex, so other sends can enter and be counted while this one is held.
  gate.changed.wait(guard, [&] { return gate.open || position < gate.tickets; });
  --gate.sending;
  return 0;
}

SenderServices held_services(Gate& gate) {
  SenderServices s;
  s.send_part = {held_send, &gate};
  s.move_to_sent = {[](void* c, int) {
                      auto& gate = *static_cast<Gate*>(c);
                      std::lock_guard<std::mutex> guard(gate.lock);
                      ++gate.ended;
                      gate.changed.notify_all();
                    },
                    &gate};
  s.set_outbox_state = {[](void* c, int id, int state) {
                          auto& gate = *static_cast<Gate*>(c);
                          std::lock_guard<std::mutex> guard(gate.lock);
                          if (state == 2) gate.failed.push_back(id);
                          gate.changed.notify_all();
                        },
                        &gate};
  s.write_console = {[](void* c, const char* data, std::size_t length) {
                       auto& gate = *static_cast<Gate*>(c);
                       std::lock_guard<std::mutex> guard(gate.lock);
                       gate.console.append(data, length);
                     },
                     &gate};
  return s;
}

// The job for recipient number i, its outbox id i.
SendJob* numbered_job(int i) {
  SendJob* j = job(i);
  std::snprintf(j->phone, sizeof j->phone, "600%06d", i);
  return j;
}

// Polls up to 1000 times, 10 ms apart, so it gives up after roughly ten seconds. The condition
// runs with no lock held and must take the gate's mutex itself.
bool wait_until(const std::function<bool()>& done) {
  for (int i = 0; i < 1000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Lets every send through, then waits until ended and failed jobs together reach the given number.
// A timeout is not reported here; the callers' checks on the gate's counts reveal it.
void open_and_wait(Gate& gate, int jobs) {
  std::unique_lock<std::mutex> guard(gate.lock);
  gate.open = true;
  gate.changed.notify_all();
  gate.changed.wait_for(guard, std::chrono::seconds(60),
                        [&] { return gate.ended + static_cast<int>(gate.failed.size()) == jobs; });
  // Callbacks of senders still finishing need this mutex, so holding it while waiting for idle
  // would block them.
  guard.unlock();
  EXPECT_TRUE(wait_for_idle_senders());
}

TEST(SenderThreadTest, JobsBeyondTheBoundWaitAndStartInTheOrderTheyCame) {
  Gate gate;
  const SenderServices services = held_services(gate);
  constexpr int kExtra = 40;
  constexpr int kJobs = kMaxSenders + kExtra;
  for (int i = 0; i < kJobs; ++i) ASSERT_EQ(start_sender(numbered_job(i), &services), 0) << i;
  // start_sender returns before its job reaches the gate, so the counts are read only once
  // kMaxSenders sends are held.
  EXPECT_TRUE(wait_until([&] {
    std::lock_guard<std::mutex> guard(gate.lock);
    return gate.sending == kMaxSenders;
  }));
  const SenderQueueCounts held = sender_queue_counts();
  EXPECT_EQ(held.running, kMaxSenders);
  EXPECT_EQ(held.waiting, kExtra);
  // One send let through at a time: the thread it frees takes the oldest
  // waiting job.
  for (int k = 0; k < kExtra; ++k) {
    std::unique_lock<std::mutex> guard(gate.lock);
    gate.tickets = k + 1;
    gate.changed.notify_all();
    ASSERT_TRUE(gate.changed.wait_for(guard, std::chrono::seconds(10),
                                      [&] { return static_cast<int>(gate.began.size()) == kMaxSenders + k + 1; }));
    // The first kMaxSenders sends may begin in any order, so only the newest is compared. With k =
    // 0, one ticket frees position 0 and the job with id kMaxSenders must begin next.
    EXPECT_EQ(gate.began.back(), kMaxSenders + k);
  }
  open_and_wait(gate, kJobs);
  std::lock_guard<std::mutex> guard(gate.lock);
  EXPECT_EQ(gate.ended, kJobs);
  EXPECT_TRUE(gate.failed.empty());
  EXPECT_EQ(gate.most_sending, kMaxSenders);
}

TEST(SenderThreadTest, AJobWhoseThreadCannotStartWaitsForARunningSender) {
  Gate gate;
  const SenderServices services = held_services(gate);
  ASSERT_EQ(start_sender(numbered_job(1), &services), 0);
  // Job 1 must be held at the gate before the thread failure is armed, so that a running sender
  // exists to take job 2.
  ASSERT_TRUE(wait_until([&] {
    std::lock_guard<std::mutex> guard(gate.lock);
    return gate.sending == 1;
  }));
  platform::fail_next_thread();
  EXPECT_EQ(start_sender(numbered_job(2), &services), 0);
  open_and_wait(gate, 2);
  std::lock_guard<std::mutex> guard(gate.lock);
  EXPECT_EQ(gate.ended, 2);
  // Job 2 got no thread of its own, so it begins only after job 1's send has passed the gate.
  EXPECT_EQ(gate.began, (std::vector<int>{1, 2}));
  EXPECT_TRUE(gate.failed.empty());
  EXPECT_EQ(gate.console.find("No se ha podido iniciar"), std::string::npos);
}

TEST(SenderThreadTest, AJobThatCannotStartWithNoSenderRunningFailsAndSaysSo) {
  Gate gate;
  const SenderServices services = held_services(gate);
  // A sender left from an earlier test would let the job wait instead of failing.
  ASSERT_TRUE(wait_until([] { return sender_queue_counts().running == 0; }));
  platform::fail_next_thread();
  EXPECT_EQ(start_sender(numbered_job(9), &services), -1);
  // No wait is needed: the failure is expected to be recorded and reported before start_sender
  // returns.
  std::lock_guard<std::mutex> guard(gate.lock);
  EXPECT_EQ(gate.failed, std::vector<int>{9});
  EXPECT_EQ(gate.ended, 0);
  EXPECT_EQ(gate.console, "No se ha podido iniciar el envío a 600000009\n");
  EXPECT_EQ(sender_queue_counts().waiting, 0);
}

}  // namespace
