// The reply end test, split and classing over any bytes. The first byte picks
// how the rest arrives; the kept test must answer as a fresh one over the
// same bytes at every receive.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "net/http_client.h"
#include "net/reply_parse.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned pattern = data[0];
  const char* text = reinterpret_cast<const char*>(data + 1);
  int length = static_cast<int>(size - 1);
  if (length > kReplyLimit) length = kReplyLimit;

  ReplyEndScan kept;
  start_reply_end_scan(&kept);
  unsigned state = pattern * 2654435761u + 1;
  // Long inputs are compared at every 64th receive and the last, to keep
  // each run linear enough for the fuzzer.
  int step = 0;
  for (int received = 0; received < length; ++step) {
    state = state * 1103515245u + 12345u;
    const int piece = 1 + static_cast<int>((state >> 16) % (pattern % 64 + 1));
    received = received + piece < length ? received + piece : length;
    const bool kept_answer = reply_is_complete(&kept, text, received);
    if (length > 1024 && step % 64 != 0 && received != length) continue;
    ReplyEndScan fresh;
    start_reply_end_scan(&fresh);
    if (kept_answer != reply_is_complete(&fresh, text, received)) std::abort();
  }

  ReplyText reply = split_reply(text, length);
  if (reply.header_length < 0 || reply.header_length > length) std::abort();
  if (reply.body != nullptr && reply.body + reply.body_length != text + length) std::abort();
  if (is_interim(reply) && take_interim(&reply) == 0) {
    if (reply.body + reply.body_length != text + length) std::abort();
  }
  (void)class_reply(reply.header, reply.header_length);
  return 0;
}
