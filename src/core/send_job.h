// The unit of work of the sending core: one message for one number.
#pragma once
#include <cstddef>
#include <cstdint>

#include "net/gateway_table.h"
#include "net/own_gateways.h"

// The ten, then the user's own.
constexpr int kMaxServers = kGatewayCount + kMaxOwnGateways;

struct SendJob {
  // Gateway indices, tried in this order: 0-9 the table's, from
  // kGatewayCount on the user's own (kGatewayCount + their place in the list).
  std::int32_t servers[kMaxServers];
  std::int32_t server_count = kGatewayCount;  // how many of servers are used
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
  char message_id[33];                  // 32 hex digits ({uuid} of each part); "" until the sender makes one
};

// Copies text into a fixed field, cutting it to the field's size.
template <std::size_t N>
void copy_field(char (&field)[N], const char* text) {
  std::size_t i = 0;
  for (; text != nullptr && text[i] != '\0' && i + 1 < N; ++i) field[i] = text[i];
  field[i] = '\0';
}
