// One send: the recipients are gathered first, the message copied, the
// fields cleared, then one job per recipient is built and started without
// waiting for any of them.
#include "app/send_action.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "app/entered_text.h"
#include "base/parse_int.h"
#include "base/status_line.h"

namespace {

constexpr int kMaxRecipients = kListCapacity;
constexpr std::size_t kMaxRecipientLength = kListMaxTextLength;

// A member's number: the value of its contact text.
std::string member_number(const char* member) {
  const char* separator = std::strchr(member, kFieldSeparator);
  if (separator == nullptr) return {};
  return std::string(separator + 1).substr(0, kMaxRecipientLength);
}

// The number alone; else, from the button, the members of the group named
// in the name field. Members without a number are passed over: there is
// nobody to send to.
std::vector<std::string> recipients_of(const SendAction& action, const char* number,
                                       int from_button) {
  std::vector<std::string> recipients;
  if (number[0] != '\0') {
    recipients.emplace_back(std::string(number).substr(0, kMaxRecipientLength));
    return recipients;
  }
  if (!from_button || action.groups == nullptr || action.name == nullptr) return recipients;
  const std::string name = without_leading_blanks(lcd_text(*action.name));
  const int members = group_member_count(*action.groups, name.c_str());
  for (int i = 0; i < members && static_cast<int>(recipients.size()) < kMaxRecipients; ++i) {
    const char* member = group_member(*action.groups, name.c_str(), i);
    std::string recipient = member != nullptr ? member_number(member) : std::string();
    if (!recipient.empty()) recipients.push_back(std::move(recipient));
  }
  return recipients;
}

int add_outbox_item(const SendAction& action, const std::string& recipient,
                    const std::string& message, int state) {
  if (action.outbox == nullptr) return -1;
  std::string item(1, kBoldMarker);
  item += recipient;
  item += kFieldSeparator;
  item += message;
  return list_add(*action.outbox, item.c_str(), state);
}

void start_job(const SendAction& action, const std::string& recipient, const std::string& message) {
  // Cutting a number would send the message to somebody else.
  if (recipient.size() >= sizeof SendJob::phone) {
    add_outbox_item(action, recipient, message, kItemFailed);
    return;
  }
  // The ten, and the user's own gateways among them when there are any;
  // rows switched off are never tried.
  const int rows = std::max(action.server_count(), kGatewayCount);
  int servers[kMaxServers];
  int server_count = 0;
  for (int i = 0; i < rows && server_count < kMaxServers; ++i) {
    if (!action.server_off(i)) servers[server_count++] = action.gateway_at(i);
  }
  if (server_count == 0) {
    add_outbox_item(action, recipient, message, kItemFailed);
    post_status("No se ha enviado: todos los servidores están apagados");
    return;
  }
  SendJob* job = action.new_job();
  if (job == nullptr) {
    add_outbox_item(action, recipient, message, kItemFailed);
    post_out_of_memory();
    return;
  }
  const Settings& s = *action.settings;
  job->server_count = server_count;
  std::copy(servers, servers + server_count, job->servers);
  std::string text = message;
  if (s.signature_on) {
    text += ' ';
    text += s.signature;
  }
  copy_field(job->text, text.c_str());
  copy_field(job->phone, recipient.c_str());
  job->outbox_id = add_outbox_item(action, recipient, message, kItemSending);
  job->sender_address[0] = '\0';
  job->numbering = s.numbering;
  job->reversed = s.reversed;
  copy_field(job->proxy_host, s.proxy_on ? s.proxy_host : "");
  job->proxy_port = parse_leading_int(s.proxy_port);
  job->console = 0;
  start_sender(job, action.services);  // a job no thread can take marks its item failed
}

}  // namespace

SendJob* allocate_send_job() { return new (std::nothrow) SendJob{}; }

void send_action(SendAction& action, const char* number, const char* message, int from_button) {
  const std::vector<std::string> recipients = recipients_of(action, number, from_button);
  if (recipients.empty()) return;
  const std::string text = message;  // the message field is emptied next
  if (from_button) {
    if (action.message != nullptr) set_lcd_text(*action.message, "");
    const std::string name =
        action.name != nullptr ? without_leading_blanks(lcd_text(*action.name)) : std::string();
    if (!name.empty() && action.agenda != nullptr) {
      std::string contact = name;
      contact += kFieldSeparator;
      if (action.number != nullptr) contact += lcd_text(*action.number);
      // The agenda refuses an empty number, so a send to a group adds nothing.
      list_add(*action.agenda, contact.c_str(), kItemPlain);
    }
  }
  for (const std::string& recipient : recipients) start_job(action, recipient, text);
}

void send_from_fields(SendAction& action) {
  const std::string number = action.number != nullptr ? lcd_text(*action.number) : std::string();
  const std::string message = action.message != nullptr ? lcd_text(*action.message) : std::string();
  // Also the second click of a double click, after the first emptied the
  // field: a signature alone is no message either.
  if (message.empty()) {
    post_status("No se ha enviado nada: el mensaje está vacío");
    return;
  }
  send_action(action, number.c_str(), message.c_str(), 1);
}

void retry_failed(SendAction& action) {
  if (action.outbox == nullptr) return;
  const std::unique_ptr<ListSlot[]> taken(new (std::nothrow) ListSlot[kListCapacity]);
  if (!taken) {
    post_out_of_memory();
    return;
  }
  const int count = list_take_by_state(*action.outbox, kItemFailed, taken.get(), kListCapacity);
  for (int i = 0; i < count; ++i) {
    // The item's number is its key after the bold marker; its value the message.
    const char* text = taken[i];
    const char* separator = std::strchr(text, kFieldSeparator);
    const char* key = text[0] == kBoldMarker ? text + 1 : text;
    const std::string number =
        separator != nullptr ? std::string(key, separator) : std::string(key);
    const char* message = separator != nullptr ? separator + 1 : "";
    send_action(action, number.c_str(), message, 0);
  }
}
