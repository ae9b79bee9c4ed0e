// Waiting for every sender thread to end: a sent item moves before its last
// log entry is written, so a job's move is not yet its thread's end.
#pragma once
#include <chrono>
#include <thread>

#include "core/sender_queue.h"

// Whether no sender runs and no job waits within the limit.
inline bool wait_for_idle_senders(std::chrono::steady_clock::time_point until) {
  for (SenderQueueCounts counts = sender_queue_counts(); counts.running > 0 || counts.waiting > 0;
       counts = sender_queue_counts()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}
inline bool wait_for_idle_senders(std::chrono::seconds limit = std::chrono::seconds(20)) {
  return wait_for_idle_senders(std::chrono::steady_clock::now() + limit);
}
