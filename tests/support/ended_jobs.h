// The tray steps of the sender over real lists, counting the jobs that have
// ended (their move to the sent items or their failed state posted), for
// tests and benchmarks that wait for their senders. The calling thread
// stands for the GUI thread: waiting runs the steps posted to it.
#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "app/tray_steps.h"
#include "core/sender.h"
#include "platform/headless/headless_host.h"
#include "support/idle_senders.h"

struct EndedJobs {
  platform::HeadlessHost gui;
  TrayLists tray{nullptr, nullptr, &gui, ""};
  std::mutex lock;
  std::condition_variable changed;
  int ended = 0;  // under lock
  SenderServices posted;  // the real tray steps the counting ones call

  // Whether `jobs` jobs have ended within the limit, and every sender
  // thread with them (a sent item moves before its last entry is logged);
  // their steps then have run on this thread.
  bool wait_for(int jobs, std::chrono::seconds limit = std::chrono::seconds(60)) {
    const auto until = std::chrono::steady_clock::now() + limit;
    bool all = false;
    {
      std::unique_lock<std::mutex> guard(lock);
      all = changed.wait_until(guard, until, [&] { return ended >= jobs; });
    }
    all = all && wait_for_idle_senders(until);
    gui.run_posted();
    return all;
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
// counts an end once it is posted (a sender sets no state but failed). The
// record must outlive the jobs.
inline SenderServices counting_tray_services(SenderServices services, EndedJobs& jobs) {
  services = tray_sender_services(services, jobs.tray);
  // The posting steps, kept by the record, then the count.
  jobs.posted = services;
  services.set_outbox_state = {[](void* c, int id, int state) {
                                 auto& jobs = *static_cast<EndedJobs*>(c);
                                 jobs.posted.set_outbox_state(id, state);
                                 jobs.note_end();
                               },
                               &jobs};
  services.move_to_sent = {[](void* c, int id) {
                             auto& jobs = *static_cast<EndedJobs*>(c);
                             jobs.posted.move_to_sent(id);
                             jobs.note_end();
                           },
                           &jobs};
  return services;
}
