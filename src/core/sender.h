// The sender: works one send job to its end. It checks the network, cuts the
// text into parts, tries each part up to three times per gateway in the job's
// order, reports every step and logs every attempt. Start reading at
// run_send_job.
#pragma once
#include <cstddef>

#include "core/send_job.h"

struct GatewayDescriptor;

// What the sender needs of the rest of the system. The defaults are the real
// network, log and lists; tests put in scripted ones.
struct SenderServices {
  int (*check_proxy)(const char* host, int port);
  int (*check_direct)();
  int (*send_part_by_query)(const GatewayDescriptor& gateway, const char* phone,
                            const char* encoded_part, const char* sender_address,
                            const char* proxy_host, int proxy_port);
  int (*send_part_by_form)(const GatewayDescriptor& gateway, const char* phone,
                           const char* encoded_part, const char* sender_address,
                           const char* proxy_host, int proxy_port);
  int (*log_attempt)(int success, int outbox_id, const char* phone, const char* server,
                     const char* part, double seconds);
  // The messages tray; both do nothing when no item has that id.
  void (*set_outbox_state)(int outbox_id, int state);
  void (*move_to_sent)(int outbox_id);
  long long (*now_seconds)();
  // Standard output, for jobs whose progress goes to the console.
  void (*write_console)(const char* data, std::size_t length);
};

// The services senders use from now on. Set before any sender starts.
void set_sender_services(const SenderServices& services);
const SenderServices& sender_services();

// How a job ended, for callers that need more than 0 / -1.
struct SendOutcome {
  int parts_sent;   // parts accepted by a gateway
  int whole_sent;   // 1 when the whole text went out
};

// Runs the job on this thread and releases it (delete) on every way out.
// 0 when it ran to an end (sent or failed), -1 when it stopped early.
int run_send_job(SendJob* job, SendOutcome* outcome = nullptr);

// Runs run_send_job on a new thread (requested stack of 4096 bytes) that
// nobody waits for. Returns 0, or -1 when no thread could be started (the
// job is then released and its item marked failed).
int start_sender(SendJob* job);
