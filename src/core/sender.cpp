// The sender's loop: for each part, the gateway at the current server
// position gets up to three attempts; the third failure moves the position
// on for good, so later parts start on the gateway that worked.
#include "core/sender.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "core/parts.h"
#include "base/status_line.h"
#include "net/form_encoding.h"
#include "net/gateway_table.h"
#include "platform/thread.h"

namespace {

constexpr int kAttemptsPerGateway = 3;
constexpr int kItemFailed = 2;
constexpr std::size_t kSenderStack = 4096;

SenderServices g_services{};

void report(const SendJob& job, const char* text) {
  if (job.console) {
    g_services.write_console(text, std::strlen(text));
  } else {
    post_status(text);
  }
}

// The web address of a table entry, folded to lower case; the display text
// after the separator.
std::string web_address_of(int gateway) {
  const char* entry = gateway_table[gateway];
  const char* separator = std::strchr(entry, kFieldSeparator);
  std::string address(entry, separator != nullptr ? separator - entry : std::strlen(entry));
  for (char& c : address) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return address;
}

const char* display_name_of(int gateway) {
  const char* entry = gateway_table[gateway];
  const char* separator = std::strchr(entry, kFieldSeparator);
  return separator != nullptr ? separator + 1 : "";
}

bool valid_gateway(int gateway) { return gateway >= 0 && gateway < kGatewayTableSize; }

}  // namespace

void set_sender_services(const SenderServices& services) { g_services = services; }
const SenderServices& sender_services() { return g_services; }

int run_send_job(SendJob* job, SendOutcome* outcome) {
  const SenderServices& services = g_services;
  SendOutcome result{0, 0};
  const auto finish = [&](int code) {
    if (outcome != nullptr) *outcome = result;
    delete job;
    return code;
  };

  const int check = job->proxy_host[0] != '\0' ? services.check_proxy(job->proxy_host, job->proxy_port)
                                               : services.check_direct();
  if (check != 0) {
    services.set_outbox_state(job->outbox_id, kItemFailed);
    return finish(-1);
  }
  report(*job, "Enviando Mensaje...\n");

  int position = 0;
  int part = 1;
  int parts = 1;
  int cursor = 0;
  int last_gateway = -1;
  bool done = false;
  char line[100];  // one progress line; the excerpt is at most 23 characters

  try {
    while (!done) {
      const int gateway = job->servers[position];
      GatewayDescriptor descriptor;
      if (!valid_gateway(gateway) || load_descriptor(gateway, &descriptor) != 0) {
        // Not a gateway of the table: nothing can be sent there.
        if (++position >= kGatewayCount) break;
        continue;
      }
      const int max_chars = descriptor.max_chars;
      if (part == 1) {
        parts = count_parts_for(static_cast<int>(std::strlen(job->text)), max_chars, job->numbering != 0);
      } else if (parts < part) {
        parts = part;
      }

      int prefix_length = 0;
      std::string piece = cut_part(job->text + cursor, max_chars, part, parts, job->numbering != 0,
                                   job->reversed != 0, &prefix_length);
      std::string encoded;
      if ((gateway == 7 ? url_encode_twice(piece, &encoded) : url_encode(piece, &encoded)) != 0) {
        throw std::bad_alloc();
      }

      if (gateway != last_gateway) {
        const std::string address = web_address_of(gateway);
        std::snprintf(line, sizeof line, "Contactando con %s...\n", address.c_str());
        report(*job, line);
        last_gateway = gateway;
      }

      const std::string excerpt = piece.substr(0, 20) + "...";
      const int remaining_length = static_cast<int>(std::strlen(job->text + cursor));
      for (int attempt = 0; attempt < kAttemptsPerGateway; ++attempt) {
        const long long started = services.now_seconds();
        const auto send = descriptor.kind == GatewayKind::query ? services.send_part_by_query
                                                                 : services.send_part_by_form;
        const int sent = send(descriptor, job->phone, encoded.c_str(), job->sender_address,
                              job->proxy_host, job->proxy_port);
        const long long ended = services.now_seconds();
        const char* format = sent == 0 ? "Mensaje (%d/%d) \"%s...\" enviado correctamente\n"
                             : attempt == kAttemptsPerGateway - 1
                                 ? "Mensaje (%d/%d) \"%s...\" no se ha podico enviar\n"
                                 : "Mensaje (%d/%d) \"%s...\" no se ha podico enviar.Reintentando\n";
        std::snprintf(line, sizeof line, format, part, parts, excerpt.c_str());
        report(*job, line);
        services.log_attempt(sent == 0 ? 1 : 0, job->outbox_id, job->phone, display_name_of(gateway),
                             piece.c_str(), static_cast<double>(ended - started));
        if (sent == 0) {
          done = advance_part(job->text, &cursor, remaining_length, max_chars, prefix_length,
                              job->reversed != 0);
          ++result.parts_sent;
          ++part;
          break;
        }
        if (attempt == kAttemptsPerGateway - 1) ++position;
      }
      if (position >= kGatewayCount) break;
    }
  } catch (const std::bad_alloc&) {
    report(*job, "Memoria insuficiente...\n");
    services.set_outbox_state(job->outbox_id, kItemFailed);
    return finish(-1);
  }

  if (done) {
    result.whole_sent = 1;
    services.move_to_sent(job->outbox_id);
  } else {
    services.set_outbox_state(job->outbox_id, kItemFailed);
  }
  return finish(0);
}

namespace {

void sender_thread(void* job) { run_send_job(static_cast<SendJob*>(job)); }

}  // namespace

int start_sender(SendJob* job) {
  if (platform::start_thread(sender_thread, job, kSenderStack)) return 0;
  g_services.set_outbox_state(job->outbox_id, kItemFailed);
  delete job;
  return -1;
}
