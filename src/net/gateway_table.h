// The ten built-in SMS gateways: the table shown to the user and, per index,
// the descriptor the send procedures work from.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "base/list_item.h"  // the rows are list items

enum class GatewayKind { query, form };

// Where a form field's value comes from. The query builder takes fixed,
// number, part, sender, subscriber and hidden; the form builder all of them.
enum class ValueKind {
  fixed,       // the field's fixed value, written escaped already
  number,      // the whole number
  part,        // the encoded part
  sender,      // the sender address
  date,        // form only: the 44-character date text stands for name=value
  prefix,      // form only: the number's first three characters
  subscriber,  // the number from its fourth character on
  count,       // form only: characters of the part before escaping
  hidden,      // query: "ES-0" and the prefix; form: the hidden value
};

struct FormField {
  const char* name;
  ValueKind value;
  const char* fixed_value;  // "" unless value is fixed
};

// The fields of one form, in the order they are sent.
struct FieldList {
  const FormField* items;
  int count;
  const FormField* begin() const { return items; }
  const FormField* end() const { return items + count; }
  const FormField& operator[](int i) const { return items[i]; }
};
template <int N>
constexpr FieldList field_list(const FormField (&fields)[N]) {
  return FieldList{fields, N};
}

struct GatewayDescriptor {
  GatewayKind kind;
  const char* server_address;  // where a direct connection goes, port 80
  const char* host;            // Host header and absolute target through a proxy
  const char* referer;         // absolute address of the form's page
  const char* form_path;       // request target of the form
  int max_chars;               // most characters of one part
  FieldList fields;
  const char* success_phrase;  // empty: any body counts as sent
  bool escape_twice;           // the part goes into the form escaped twice
  // Form gateways only; empty (or 0) for query gateways.
  int cookie_step;             // 0 none, else collect cookies first
  const char* cookie_page;
  const char* fixed_cookie;    // empty for none
  const char* prefetch_page;   // empty for none
  const char* hidden_marker;
};

constexpr int kGatewayCount = 10;
// Gateway i's web address and the name the user knows it by.
struct GatewayName {
  const char* web_address;
  const char* name;
};
extern const GatewayName kGatewayNames[kGatewayCount];
// Name and tabs fill this many cells, so that the lengths line up.
constexpr std::size_t kGatewayNameCells = 11;
// Gateway i's row in the servers panel: web address, kFieldSeparator, the
// display text (name, tabs, "(max)" from its descriptor); "" for another
// index.
const std::string& gateway_row_text(int gateway);
// The display text alone.
std::string_view gateway_display_text(int gateway);
// The descriptors, by the same index.
extern const GatewayDescriptor kGatewayDescriptors[kGatewayCount];

// Fills *descriptor for gateway 0-9; returns 0, or -1 for another index.
int load_descriptor(int gateway, GatewayDescriptor* descriptor);
