// Escaping a part and building every gateway's fields from any bytes. The
// first byte picks the gateway; the rest holds the part, the number, the
// sender address and the page read before the post, split at zero bytes.
// An escaped part holds only letters, digits, "+" and "%XX", and unescapes
// to the part with its line breaks made spaces (twice for the double form);
// the fields are built without a fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "net/form_encoding.h"
#include "net/gateway_table.h"
#include "net/part_request.h"

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The form's unescaping; aborts on anything the escaping never writes.
std::string unescape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%') {
      if (i + 2 >= text.size()) std::abort();
      const int high = hex_value(text[i + 1]);
      const int low = hex_value(text[i + 2]);
      if (high < 0 || low < 0) std::abort();
      out.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
      out.push_back(c);
    } else {
      std::abort();
    }
  }
  return out;
}

std::string spaced(std::string text) {
  for (char& c : text) {
    if (c == '\r' || c == '\n') c = ' ';
  }
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 4000) return 0;
  const int gateway = data[0] % kGatewayCount;
  std::vector<std::string> texts(4);
  std::size_t which = 0;
  for (std::size_t i = 1; i < size; ++i) {
    if (data[i] == 0 && which + 1 < texts.size()) {
      ++which;
    } else {
      texts[which].push_back(static_cast<char>(data[i]));
    }
  }
  const std::string part = texts[0].substr(0, texts[0].find('\0'));

  std::string once = part;
  std::string encoded;
  if (url_encode(once, &encoded) != 0) return 0;
  if (unescape(encoded) != spaced(part)) std::abort();
  if (encoded_char_count(encoded.c_str()) != static_cast<int>(part.size())) std::abort();
  std::string twice = part;
  std::string double_encoded;
  if (url_encode_twice(twice, &double_encoded) != 0) return 0;
  if (unescape(unescape(double_encoded)) != spaced(part)) std::abort();

  GatewayDescriptor descriptor;
  if (load_descriptor(gateway, &descriptor) != 0) std::abort();
  const std::string phone = texts[1].substr(0, texts[1].find('\0'));
  const std::string sender = texts[2].substr(0, texts[2].find('\0'));
  const PartRequest request{descriptor, phone.c_str(), encoded.c_str(), sender.c_str(), "", 0};
  std::string fields;
  if (descriptor.kind == GatewayKind::query) {
    build_query_fields(request, &fields);
  } else {
    build_post_fields(request, texts[3].c_str(), &fields);
  }
  if (hidden_value(texts[3].c_str(), "nocache").size() >= static_cast<std::size_t>(kHiddenValueSize)) std::abort();
  return 0;
}
