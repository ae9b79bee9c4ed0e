#include "app/message_counters.h"

#include <cstdio>

#include "core/parts.h"

void link_message_counters(MessageCounters& counters, LcdDisplay& message, LcdDisplay& chars,
                           LcdDisplay& parts) {
  counters.message = &message;
  counters.chars = &chars;
  counters.parts = &parts;
  set_lcd_on_change(message, bind_callback<refresh_message_counters>(counters));
}

void refresh_message_counters(MessageCounters& counters) {
  if (counters.message == nullptr) return;
  // Called with the message's lock held on a change; it is recursive.
  const std::string text = lcd_text(*counters.message);
  const int parts = count_parts(text.c_str(), counters.gateway_at(0));
  const int length = counted_length(text.c_str(), parts);
  char shown[16];
  std::snprintf(shown, sizeof shown, "%03d", length);
  set_lcd_text(*counters.chars, shown);
  std::snprintf(shown, sizeof shown, "%02d", parts);
  set_lcd_text(*counters.parts, shown);
}
