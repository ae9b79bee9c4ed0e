// Reading a reply's header over any bytes: split at its blank line, interim
// replies passed over, classed, its framing and coding found. Every view
// stays within the bytes received and the body always ends where they end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "net/reply_parse.h"

namespace {

void check_views(const ReplyText& r, const char* start, int received) {
  const char* end = start + received;
  if (r.header < start || r.header_length < 0 || r.header + r.header_length > end) std::abort();
  if (r.body == nullptr) {
    if (r.body_length != 0) std::abort();
    return;
  }
  if (r.body < r.header + r.header_length || r.body + r.body_length != end) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 49900) return 0;
  // Exactly the received bytes on the heap, so that a read past them is seen.
  std::vector<char> bytes(data, data + size);
  bytes.reserve(1);
  const int received = static_cast<int>(size);
  ReplyText reply = split_reply(bytes.data(), received);
  check_views(reply, bytes.data(), received);
  const int passed = take_interims(&reply);
  check_views(reply, bytes.data(), received);
  if (passed == 0 && is_interim(reply)) std::abort();
  if (passed != 0) return 0;
  class_reply(reply.header, reply.header_length);
  const BodyFraming framing = body_framing(reply.header, reply.header_length);
  const char* value = nullptr;
  int length = 0;
  if (find_header(reply.header, reply.header_length, "Content-Encoding", &value, &length)) {
    if (value < reply.header || length < 0 || value + length > reply.header + reply.header_length) std::abort();
  } else if (framing.coding != ContentCoding::identity) {
    std::abort();  // a coding needs its header
  }
  return 0;
}
