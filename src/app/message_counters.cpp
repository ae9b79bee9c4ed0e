/*
 * Works out both counters from one reading of the message, the parts first because the length
 * includes a numbering prefix for each part. An edit reaches show_counts through the field's
 * change callback and uses the stored gateway, while a refresh reads the gateway again first.
 */
#include "app/message_counters.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "base/settings.h"
#include "core/parts.h"
#include "net/route.h"

namespace {

int message_length_with_signature(const char* message) {
  int length = static_cast<int>(std::strlen(message));
  const Settings& s = settings();
  // The extra 1 is the space count_parts puts before the signature: 10 bytes and a signature of 4
  // give 15.
  if (s.signature_on) length += static_cast<int>(std::strlen(s.signature)) + 1;
  return length;
}

}  // namespace

int count_parts(const char* message, int gateway, const OwnGateways* own) {
  // The signature is joined before the route is consulted, since the unit counted and the part
  // length both depend on the whole text.
  std::string whole = message;
  if (settings().signature_on) whole += std::string(" ") + settings().signature;
  Route route;
  if (route_for(gateway, own, &route) != 0) route_for(0, nullptr, &route);
  // A GSM text counts in septets where the route counts them.
  const int counted = route_counts_septets(route, whole.c_str()) ? gsm_septets(whole)
                                                                 : static_cast<int>(whole.size());
  return count_parts_for(counted, route_part_length(route, whole.c_str()), settings().numbering != 0);
}

int counted_length(const char* message, int parts) {
  int length = message_length_with_signature(message);
  // A message of one part is charged one prefix too.
  if (settings().numbering) length += kCountedPrefixLength * parts;
  return length;
}

namespace {

// Called with the message's lock held on a change; it is recursive.
void show_counts(MessageCounters& counters) {
  if (counters.message == nullptr) return;
  const std::string text = lcd_text(*counters.message);
  const int parts = count_parts(text.c_str(), counters.first_gateway, counters.own);
  const int length = counted_length(text.c_str(), parts);
  char shown[16];
  // The width is a minimum: 7 shows as "007", 1234 keeps its four digits.
  std::snprintf(shown, sizeof shown, "%03d", length);
  set_lcd_text(*counters.chars, shown);
  std::snprintf(shown, sizeof shown, "%02d", parts);
  set_lcd_text(*counters.parts, shown);
}

}  // namespace

void link_message_counters(MessageCounters& counters, LcdDisplay& message, LcdDisplay& chars,
                           LcdDisplay& parts) {
  counters.message = &message;
  counters.chars = &chars;
  counters.parts = &parts;
  // Set last, so no change can reach show_counts while chars or parts is still null.
  set_lcd_on_change(message, bind_callback<show_counts>(counters));
}

void refresh_message_counters(MessageCounters& counters) {
  counters.first_gateway = counters.gateway_at(0);
  show_counts(counters);
}
