// The ten built-in SMS gateways: the table shown to the user and, per index,
// the descriptor the send procedures work from.
#pragma once

constexpr char kFieldSeparator = '\x01';

enum class GatewayKind { query, form };

struct FormField {
  const char* name;
  int value_kind;         // see form_encoding.h
  const char* fixed_value;  // used where value_kind is 0
};

constexpr int kMaxFormFields = 7;

struct GatewayDescriptor {
  GatewayKind kind;
  const char* server_address;  // where a direct connection goes, port 80
  const char* host;            // Host header and absolute target through a proxy
  const char* referer;         // absolute address of the form's page
  const char* form_path;       // request target of the form
  int max_chars;               // most characters of one part
  int cookie_step;             // form gateways: 0 none, else collect cookies first
  int field_count;
  const char* success_phrase;  // empty: any body counts as sent
  const char* cookie_page;     // form gateways
  const char* fixed_cookie;    // form gateways; empty for none
  const char* prefetch_page;   // form gateways; empty for none
  const char* hidden_marker;   // form gateways
  FormField fields[kMaxFormFields];
};

// Entry i: web address, kFieldSeparator, display text (name, tabs, "(max)").
constexpr int kGatewayTableSize = 10;
extern const char* const gateway_table[kGatewayTableSize];

// Fills *descriptor for gateway 0-9; returns 0, or -1 for another index.
int load_descriptor(int gateway, GatewayDescriptor* descriptor);
