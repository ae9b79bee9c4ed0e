// The sender's loop: for each part, the gateway at the current server
// position gets up to three attempts; the third failure moves the position
// on for good, so later parts start on the gateway that worked.
#include "core/sender.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "base/list_item.h"
#include "core/message_id.h"
#include "core/parts.h"
#include "core/sender_queue.h"
#include "net/route.h"

namespace {

constexpr int kAttemptsPerGateway = 3;
constexpr std::size_t kReportSize = 100;  // one progress line; the excerpt is at most 23 characters
constexpr const char* kLogNotWritten = "No se ha podido escribir en log.html\n";

void report(const SendJob& job, const SenderServices& services, const char* text) {
  if (job.console) {
    services.write_console(text, std::strlen(text));
  } else {
    services.post_status(text);
  }
}

// Where the sender stands in its job.
struct Progress {
  int position = 0;       // index into the job's servers; never goes back
  int part = 1;           // the part being sent
  int parts = 1;          // the number of parts
  int cursor = 0;         // start of the remaining text
  int last_gateway = -1;  // the gateway announced last
  bool done = false;      // the whole text went out
  // The whole message, as it was before a reversed send cut it short: it
  // decides the coding, and so the length, of every part.
  std::string message;
};

// One part cut for one route, and escaped for its request.
struct CutPart {
  std::string piece;    // as the route sends it
  std::string wire;     // as its request takes it
  int prefix_length = 0;
  int max_chars = 0;    // characters the part takes of the text, prefix included
};

// The progress line of an attempt: accepted, failed for good on this
// gateway, or failed with attempts left.
void report_attempt(const SendJob& job, const SenderServices& services, int sent, int attempt,
                    const Progress& at, const std::string& excerpt) {
  const char* format = sent == 0 ? "Mensaje (%d/%d) \"%s...\" enviado correctamente\n"
                       : attempt == kAttemptsPerGateway - 1
                           ? "Mensaje (%d/%d) \"%s...\" no se ha podico enviar\n"
                           : "Mensaje (%d/%d) \"%s...\" no se ha podico enviar.Reintentando\n";
  char line[kReportSize];
  std::snprintf(line, sizeof line, format, at.part, at.parts, excerpt.c_str());
  report(job, services, line);
}

// One attempt of the part on the route: sent, reported and logged.
// Returns whether the gateway accepted it. The last part, once accepted,
// moves the item to the sent items before its entry is logged: the log may
// wait for other copies, and a crash meanwhile would leave an accepted
// message in the outbox to be sent again.
bool attempt_part(const SendJob& job, const SenderServices& services, const Route& route, bool ucs2,
                  const CutPart& cut, int attempt, const Progress& at, bool last_part) {
  const std::string excerpt = cut.piece.substr(0, 20) + "...";
  RouteReply reply;
  char uuid[kUuidSize];
  part_uuid(job.message_id, at.part, uuid);
  const long long started = services.now_seconds();
  const int sent = services.send_part(RoutePart{route, job.phone, cut.piece.c_str(), cut.wire.c_str(),
                                                job.sender_address, ucs2, job.proxy_host, job.proxy_port,
                                                services.post_status, uuid, at.part, at.parts},
                                      &reply);
  const long long ended = services.now_seconds();
  report_attempt(job, services, sent, attempt, at, excerpt);
  if (const char* note = route_note(route)) report(job, services, (std::string(route.name) + ": " + note + "\n").c_str());
  if (sent != 0 && !reply.said.empty()) {
    const std::string line = std::string(route.name) + ": " + reply.said + "\n";
    report(job, services, line.c_str());
  }
  if (sent == 0 && last_part) services.move_to_sent(job.outbox_id);
  // A log that cannot be written costs the entry, not the send; the user
  // hears of it right after the attempt's own line.
  if (services.log_attempt(sent == 0 ? 1 : 0, job.outbox_id, job.phone, route_log_name(route, at.message.c_str(), reply.said).c_str(),
                           cut.piece.c_str(), static_cast<double>(ended - started)) != 0) {
    report(job, services, kLogNotWritten);
  }
  return sent == 0;
}

// Cuts the next part for the route and makes it what the route sends.
// Throws bad_alloc when memory runs out.
CutPart cut_for(SendJob& job, const Route& route, Progress& at) {
  int max_chars = route_part_length(route, at.message.c_str());
  // A GSM part must fit its septets: the alphabet's extension takes two.
  const bool septets = route_counts_septets(route, at.message.c_str());
  if (at.part == 1) {
    const int length = septets ? gsm_septets(job.text) : static_cast<int>(std::strlen(job.text));
    at.parts = count_parts_for(length, max_chars, job.numbering != 0);
  } else if (at.parts < at.part) {
    at.parts = at.part;
  }
  CutPart cut;
  const char* remaining = job.text + at.cursor;
  if (septets) {
    int prefix = 0;
    if (job.numbering != 0) {
      char label[32];
      prefix = std::snprintf(label, sizeof label, "(%d/%d)", job.reversed != 0 ? at.parts - at.part + 1 : at.part,
                             at.parts);
      prefix = std::min(prefix, max_chars);
    }
    max_chars = prefix + chars_in_septets(remaining, max_chars - prefix, job.reversed != 0);
  }
  cut.max_chars = max_chars;
  const std::string piece = cut_part(remaining, max_chars, at.part, at.parts, job.numbering != 0,
                                     job.reversed != 0, &cut.prefix_length);
  if (route_finish_part(route, piece, cut.prefix_length, max_chars, std::strlen(remaining), &cut.piece, &cut.wire) !=
      0) {
    throw std::bad_alloc();
  }
  return cut;
}

void announce(const SendJob& job, const SenderServices& services, const Route& route) {
  char line[kReportSize];
  std::snprintf(line, sizeof line, "Contactando con %s...\n", route.name);
  report(job, services, line);
}

// Works the parts until the text is sent or every server position failed.
void send_parts(SendJob& job, const SenderServices& services, Progress& at, SendOutcome& result) {
  const int positions = std::clamp(static_cast<int>(job.server_count), 0, kMaxServers);
  // The whole text decides the coding, before a reversed send cuts it short.
  at.message = job.text;
  const bool ucs2 = needs_ucs2(job.text);
  while (!at.done && at.position < positions) {
    Route route;
    if (route_for(job.servers[at.position], services.own_gateways, &route) != 0) {
      ++at.position;
      continue;
    }
    const CutPart cut = cut_for(job, route, at);
    if (route.id != at.last_gateway) {
      announce(job, services, route);
      at.last_gateway = route.id;
    }
    const int remaining_length = static_cast<int>(std::strlen(job.text + at.cursor));
    const bool last_part = remaining_length + cut.prefix_length <= cut.max_chars;
    for (int attempt = 0; attempt < kAttemptsPerGateway; ++attempt) {
      if (attempt_part(job, services, route, ucs2, cut, attempt, at, last_part)) {
        at.done = advance_part(job.text, &at.cursor, remaining_length, cut.max_chars,
                               cut.prefix_length, job.reversed != 0);
        ++result.parts_sent;
        ++at.part;
        break;
      }
      if (attempt == kAttemptsPerGateway - 1) ++at.position;
    }
  }
}

}  // namespace

int run_send_job(SendJob* job, const SenderServices& services, SendOutcome* outcome) {
  SendOutcome result{0, 0};
  const auto finish = [&](int code) {
    if (outcome != nullptr) *outcome = result;
    delete job;
    return code;
  };

  // 1. The network, or the proxy, must answer; the check posts why not. A
  // console job has no status line, so its console gets that line too.
  const char* why = nullptr;
  // A job that may reach a route off the Internet (the user's own gateways
  // are often on the local network, or this machine) needs no Internet check.
  bool off_internet = false;
  for (int i = 0; i < std::clamp(static_cast<int>(job->server_count), 0, kMaxServers); ++i) {
    Route route;
    off_internet = off_internet || (route_for(job->servers[i], services.own_gateways, &route) == 0 &&
                                    !route.kind->on_internet);
  }
  const StatusLine& status = services.post_status;
  const int check = job->proxy_host[0] != '\0' ? services.check_proxy(job->proxy_host, job->proxy_port, &why, status)
                    : off_internet             ? 0
                                               : services.check_direct(&why, status);
  if (check != 0) {
    if (job->console && why != nullptr) {
      services.write_console(why, std::strlen(why));
      services.write_console("\n", 1);
    }
    services.set_outbox_state(job->outbox_id, kItemFailed);
    return finish(-1);
  }
  report(*job, services, "Enviando Mensaje...\n");
  // A job that brings no id (a new message) gets its own here.
  if (std::strlen(job->message_id) != kMessageIdSize - 1) make_message_id(job->message_id);

  // 2. The parts, gateway after gateway.
  Progress at;
  try {
    send_parts(*job, services, at, result);
  } catch (const std::bad_alloc&) {
    report(*job, services, "Memoria insuficiente...\n");
    services.set_outbox_state(job->outbox_id, kItemFailed);
    return finish(-1);
  }

  // 3. The outbox item goes to the sent items, or stays as failed.
  if (at.done) {
    result.whole_sent = 1;  // the item moved with its last part
  } else {
    services.set_outbox_state(job->outbox_id, kItemFailed);
  }
  return finish(0);
}

int start_sender(SendJob* job, const SenderServices* services) {
  if (queue_send_job(job, services) == 0) return 0;
  char line[kReportSize];
  std::snprintf(line, sizeof line, "No se ha podido iniciar el envío a %s\n", job->phone);
  report(*job, *services, line);
  services->set_outbox_state(job->outbox_id, kItemFailed);
  delete job;
  return -1;
}
