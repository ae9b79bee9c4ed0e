// The tray steps of the sender over real lists, counting the jobs that have
// ended (moved to the sent items or marked failed), for tests and
// benchmarks that wait for their senders.
#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "app/tray_steps.h"
#include "core/sender.h"

struct EndedJobs {
  TrayLists tray;
  std::mutex lock;
  std::condition_variable changed;
  int ended = 0;  // under lock

  // Whether `jobs` jobs have ended within the limit.
  bool wait_for(int jobs, std::chrono::seconds limit = std::chrono::seconds(60)) {
    std::unique_lock<std::mutex> guard(lock);
    return changed.wait_for(guard, limit, [&] { return ended >= jobs; });
  }
  int count() {
    std::lock_guard<std::mutex> guard(lock);
    return ended;
  }
  void note_end() {
    std::lock_guard<std::mutex> guard(lock);
    ++ended;
    changed.notify_all();
  }
};

// The services with the tray steps over the record's lists, each of which
// then counts an end (a sender sets no state but failed). The record must
// outlive the jobs.
inline SenderServices counting_tray_services(SenderServices services, EndedJobs& jobs) {
  services = tray_sender_services(services, jobs.tray);
  services.set_outbox_state = {[](void* c, int id, int state) {
                                 auto& jobs = *static_cast<EndedJobs*>(c);
                                 set_outbox_state(jobs.tray, id, state);
                                 jobs.note_end();
                               },
                               &jobs};
  services.move_to_sent = {[](void* c, int id) {
                             auto& jobs = *static_cast<EndedJobs*>(c);
                             move_to_sent(jobs.tray, id);
                             jobs.note_end();
                           },
                           &jobs};
  return services;
}
