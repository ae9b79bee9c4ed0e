#include "core/sender_queue.h"

#include <deque>
#include <mutex>
#include <new>

#include "core/sender.h"
#include "platform/thread.h"

namespace {

// The stack a sender asks for; on Windows the reservation, which the system
// rounds up to 64 KB. A send runs in well under that.
constexpr std::size_t kSenderStack = 4096;

struct WaitingJob {
  SendJob* job;
  const SenderServices* services;
};

struct SenderQueue {
  std::mutex lock;
  std::deque<WaitingJob> waiting;
  int running = 0;  // threads started and not yet ended
};

SenderQueue& sender_queue() {
  static SenderQueue queue;
  return queue;
}

// Takes the oldest waiting job until none is left.
void sender_thread(void*) {
  SenderQueue& queue = sender_queue();
  for (;;) {
    WaitingJob next;
    {
      std::lock_guard<std::mutex> guard(queue.lock);
      if (queue.waiting.empty()) {
        --queue.running;
        return;
      }
      next = queue.waiting.front();
      queue.waiting.pop_front();
    }
    run_send_job(next.job, *next.services);
  }
}

}  // namespace

int queue_send_job(SendJob* job, const SenderServices* services) {
  SenderQueue& queue = sender_queue();
  std::lock_guard<std::mutex> guard(queue.lock);
  try {
    queue.waiting.push_back({job, services});
  } catch (const std::bad_alloc&) {
    return -1;
  }
  if (queue.running >= kMaxSenders) return 0;
  ++queue.running;
  if (platform::start_thread(sender_thread, nullptr, kSenderStack)) return 0;
  --queue.running;
  // A running sender takes the job when it ends; with none, nothing would.
  if (queue.running > 0) return 0;
  queue.waiting.pop_back();
  return -1;
}

SenderQueueCounts sender_queue_counts() {
  SenderQueue& queue = sender_queue();
  std::lock_guard<std::mutex> guard(queue.lock);
  return {queue.running, static_cast<int>(queue.waiting.size())};
}
