// The sender: works one send job to its end. It checks the network, cuts the
// text into parts, tries each part up to three times per gateway in the job's
// order, reports every step and logs every attempt. Start reading at
// run_send_job.
#pragma once
#include <cstddef>
#include <string>

#include "base/callback.h"
#include "core/send_job.h"
#include "net/route.h"


// What the sender needs of the rest of the system: the real network, log,
// lists, clock and status line (app/sender_wiring.h), or scripted ones in
// tests. The sender reaches nothing else.
struct SenderServices {
  // The network checks: 0, or -1 having posted their line to status, which
  // they also point `line` at (nullptr when they posted none).
  Callback<int(const char* host, int port, const char** line, StatusLine status)> check_proxy;
  Callback<int(const char** line, StatusLine status)> check_direct;
  // The user's own gateways (server indices from kGatewayCount on), for the
  // routes of a job's servers; nullptr: none.
  const OwnGateways* own_gateways = nullptr;
  // One attempt of a part on its route (send_route_part): kPartSent,
  // kPartRejected or kPartFailed, and what a refusing gateway said.
  Callback<int(const RoutePart& part, RouteReply* reply)> send_part;
  // 0, or -1 when the entry could not be written (the sender says so).
  Callback<int(int success, int outbox_id, const char* phone, const char* server,
               const char* part, double seconds)>
      log_attempt;
  // The messages tray; both do nothing when no item has that id.
  Callback<void(int outbox_id, int state)> set_outbox_state;
  Callback<void(int outbox_id)> move_to_sent;
  Callback<long long()> now_seconds;
  // The status line, for jobs whose progress goes to the window; standard
  // output, for jobs whose progress goes to the console. The sender hands it
  // down to the checks and to every part's request, so the socket layer's
  // failure lines come here too.
  StatusLine post_status;
  Callback<void(const char* data, std::size_t length)> write_console;
};

// How a job ended, for callers that need more than 0 / -1.
struct SendOutcome {
  int parts_sent;   // parts accepted by a gateway
  int whole_sent;   // 1 when the whole text went out
};

// Runs the job on this thread and releases it (delete) on every way out.
// 0 when it ran to an end (sent or failed), -1 when it stopped early.
int run_send_job(SendJob* job, const SenderServices& services, SendOutcome* outcome = nullptr);

// Runs run_send_job on a sender thread that nobody waits for, at once or,
// when kMaxSenders are sending, once one is free (core/sender_queue.h); the
// services must outlive it. Returns 0, or -1 when no thread could be started
// and none was running to take the job later: the job is then released, its
// item marked failed and the reason reported.
int start_sender(SendJob* job, const SenderServices* services);
