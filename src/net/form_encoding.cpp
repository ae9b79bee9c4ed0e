// Form escaping and field texts. Values are put in as they are: the fixed
// values are written escaped already, the part comes escaped and the number
// is digits.
#include "net/form_encoding.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/status_line.h"
#include "net/gateway_table.h"
#include "net/part_request.h"
#include "platform/clock.h"

namespace {

const char kHex[] = "0123456789ABCDEF";

bool is_alnum(unsigned char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Length of text, counting no further than limit.
std::size_t length_upto(const char* text, std::size_t limit) {
  std::size_t n = 0;
  while (n < limit && text[n] != '\0') ++n;
  return n;
}

void breaks_to_spaces(std::string& part) {
  for (char& c : part) {
    if (c == '\n' || c == '\r') c = ' ';
  }
}

// The first three characters of the number, and the rest.
std::string prefix_of(const char* phone) { return std::string(phone, length_upto(phone, 3)); }
const char* subscriber_of(const char* phone) { return phone + length_upto(phone, 3); }

struct Inputs {
  const char* encoded_part;
  const char* phone;
  const char* sender_address;
  const char* prefetch_page;  // form builder only
  const char* marker;
};

void append_pair(std::string* out, const char* name, const std::string& value) {
  out->append(name);
  out->push_back('=');
  out->append(value);
}

// One field's name=value (or the date text) for the query builder.
void query_field(const FormField& f, const Inputs& in, std::string* out) {
  switch (f.value) {
    case ValueKind::fixed: append_pair(out, f.name, f.fixed_value); break;
    case ValueKind::number: append_pair(out, f.name, in.phone); break;
    case ValueKind::part: append_pair(out, f.name, in.encoded_part); break;
    case ValueKind::sender: append_pair(out, f.name, in.sender_address); break;
    case ValueKind::subscriber: append_pair(out, f.name, subscriber_of(in.phone)); break;
    case ValueKind::hidden: append_pair(out, f.name, "ES-0" + prefix_of(in.phone)); break;
    // No query gateway has the form-only kinds.
    case ValueKind::date:
    case ValueKind::prefix:
    case ValueKind::count: append_pair(out, f.name, std::string()); break;
  }
}

void post_field(const FormField& f, const Inputs& in, std::string* out) {
  switch (f.value) {
    case ValueKind::fixed: append_pair(out, f.name, f.fixed_value); break;
    case ValueKind::number: append_pair(out, f.name, in.phone); break;
    case ValueKind::part: append_pair(out, f.name, in.encoded_part); break;
    case ValueKind::sender: append_pair(out, f.name, in.sender_address); break;
    case ValueKind::date: {
      const platform::LocalTime t = platform::local_time(platform::now_seconds());
      out->append(date_text(t.year, t.month, t.day, t.hour, t.minute, t.second));
      break;
    }
    case ValueKind::prefix: append_pair(out, f.name, prefix_of(in.phone)); break;
    case ValueKind::subscriber: append_pair(out, f.name, subscriber_of(in.phone)); break;
    case ValueKind::count: append_pair(out, f.name, std::to_string(encoded_char_count(in.encoded_part))); break;
    case ValueKind::hidden: append_pair(out, f.name, hidden_value(in.prefetch_page, in.marker)); break;
  }
}

// The fields in descriptor order joined by "&": what prepending each field
// from the last to the first gives.
int build_fields(const GatewayDescriptor& gateway, const Inputs& in,
                 void (*one)(const FormField&, const Inputs&, std::string*), std::string* fields) {
  try {
    std::string result;
    bool first = true;
    for (const FormField& field : gateway.fields) {
      if (!first) result.push_back('&');
      first = false;
      one(field, in, &result);
    }
    *fields = std::move(result);
    return 0;
  } catch (const std::bad_alloc&) {
    return post_out_of_memory();
  }
}

const char* or_empty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

int url_encode(std::string& part, std::string* encoded) {
  breaks_to_spaces(part);
  try {
    std::size_t size = 0;
    for (unsigned char c : part) size += (is_alnum(c) || c == ' ') ? 1 : 3;
    std::string out;
    out.reserve(size);
    for (unsigned char c : part) {
      if (is_alnum(c)) {
        out.push_back(static_cast<char>(c));
      } else if (c == ' ') {
        out.push_back('+');
      } else {
        out.push_back('%');
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
      }
    }
    *encoded = std::move(out);
    return 0;
  } catch (const std::bad_alloc&) {
    return post_out_of_memory();
  }
}

int url_encode_twice(std::string& part, std::string* encoded) {
  breaks_to_spaces(part);
  try {
    std::string out;
    out.reserve(part.size() * 5);
    for (unsigned char c : part) {
      if (is_alnum(c)) {
        out.push_back(static_cast<char>(c));
      } else {
        out.append("%25");
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 15]);
      }
    }
    *encoded = std::move(out);
    return 0;
  } catch (const std::bad_alloc&) {
    return post_out_of_memory();
  }
}

int build_query_fields(const PartRequest& request, std::string* fields) {
  const Inputs in{or_empty(request.encoded_part), or_empty(request.phone),
                  or_empty(request.sender_address), nullptr, ""};
  return build_fields(request.gateway, in, query_field, fields);
}

int build_post_fields(const PartRequest& request, const char* prefetch_page, std::string* fields) {
  const Inputs in{or_empty(request.encoded_part), or_empty(request.phone),
                  or_empty(request.sender_address), prefetch_page,
                  or_empty(request.gateway.hidden_marker)};
  return build_fields(request.gateway, in, post_field, fields);
}

// The value follows the marker's second occurrence: from there the first
// "value", 13 characters on, up to the next double quote, less its last 6
// characters. Anything missing gives an empty value; a run longer than the
// 49 characters the value has room for is cut to its first 49.
std::string hidden_value(const char* page, const char* marker) {
  if (page == nullptr || *page == '\0' || marker == nullptr || *marker == '\0') return std::string();
  const char* first = std::strstr(page, marker);
  if (first == nullptr) return std::string();
  const char* second = std::strstr(first + 1, marker);
  if (second == nullptr) return std::string();
  const char* value = std::strstr(second, "value");
  if (value == nullptr) return std::string();
  // The start lies 13 characters on only when the page runs that far.
  if (length_upto(value, 13) < 13) return std::string();
  const char* start = value + 13;
  const char* quote = std::strchr(start, '"');
  if (quote == nullptr) return std::string();
  const std::size_t run = static_cast<std::size_t>(quote - start);
  if (run <= 6) return std::string();
  std::size_t length = run - 6;
  if (length > kHiddenValueSize - 1) length = kHiddenValueSize - 1;
  return std::string(start, length);
}

std::string date_text(int year, int month, int day, int hour, int minute, int second) {
  char text[96];
  std::snprintf(text, sizeof text, "fecha=%%7Bts+%%27%04d-%02d-%02d+%02d%%3A%02d%%3A%02d%%27%%7D",
                year, month, day, hour, minute, second);
  return text;
}

int encoded_char_count(const char* encoded_part) {
  int count = 0;
  const std::size_t length = std::strlen(encoded_part);
  for (std::size_t i = 0; i < length; ++count) i += encoded_part[i] == '%' ? 3 : 1;
  return count;
}
