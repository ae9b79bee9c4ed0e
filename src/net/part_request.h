// One part of a message for one gateway: what the sender hands to a send
// procedure and the procedure on to the request builders, whole, so that no
// two of its texts can trade places on the way.
#pragma once
#include "net/socket_layer.h"

struct GatewayDescriptor;

struct PartRequest {
  const GatewayDescriptor& gateway;
  const char* phone;           // the recipient's number as typed
  const char* encoded_part;    // after url_encode (url_encode_twice where the gateway escapes twice)
  const char* sender_address;  // the sender-address fields' value; "" for none
  const char* proxy_host;      // "" or nullptr: a direct connection to the gateway's server
  int proxy_port;              // used only with a proxy host
  StatusLine status = kProcessStatus;  // where the attempt's socket failures are posted
};
