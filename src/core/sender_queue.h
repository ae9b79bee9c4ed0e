// Send jobs waiting for a sender thread. At most kMaxSenders threads send at
// once; the jobs beyond them wait here and start in the order they came, each
// on the thread of a job that ended. A 32-bit process cannot hold a thread
// for every member of a large group.
#pragma once

struct SendJob;
struct SenderServices;

constexpr int kMaxSenders = 256;

// Runs the job on a sender thread, now or once one is free. 0, or -1 when
// no thread could be started and none is running that would take the job
// later: the job is then the caller's again.
int queue_send_job(SendJob* job, const SenderServices* services);

// Sender threads running and jobs waiting, for tests and benchmarks.
struct SenderQueueCounts {
  int running;
  int waiting;
};
SenderQueueCounts sender_queue_counts();
