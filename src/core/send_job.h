// The unit of work of the sending core: one message for one number.
#pragma once
#include <cstddef>
#include <cstdint>

#include "net/gateway_table.h"

struct SendJob {
  std::int32_t servers[kGatewayCount];  // gateway indices 0-9, tried in this order
  char phone[32];                       // recipient's number, digits as typed
  char text[3000];                      // whole message (signature included), at most 2999
                                        // characters; cut short in place when reversed
  char sender_address[256];             // value of the sender-address fields; empty
  std::int32_t numbering;               // 1: prefix every part with "(p/n)"
  std::int32_t reversed;                // 1: send the parts last one first
  char proxy_host[52];                  // HTTP proxy host or dotted address; empty: direct
  std::int32_t proxy_port;              // used only when proxy_host is not empty
  std::int32_t outbox_id;               // outbox item standing for this job; 0 on the command line
  std::int32_t console;                 // 1: progress to standard output; 0: to the status line
};

// Copies text into a fixed field, cutting it to the field's size.
template <std::size_t N>
void copy_field(char (&field)[N], const char* text) {
  std::size_t i = 0;
  for (; text != nullptr && text[i] != '\0' && i + 1 < N; ++i) field[i] = text[i];
  field[i] = '\0';
}
