// The page of any whole reply in the reply buffer: its chunks joined, then
// its gzip or deflate coding undone. The page lies within the buffer, is cut
// at the reply limit and is followed by a zero byte; a plain body is given
// as it came.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "net/http_client.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > static_cast<std::size_t>(kReplyLimit)) return 0;
  std::unique_ptr<char[]> buffer(new char[kReplyBufferSize]());
  std::memcpy(buffer.get(), data, size);
  ReplyText reply = split_reply(buffer.get(), static_cast<int>(size));
  if (take_interims(&reply) != 0) return 0;
  const BodyFraming framing = body_framing(reply.header, reply.header_length);
  const char* body = reply.body;
  const char* page = reply_page(buffer.get(), reply);
  if ((page == nullptr) != (body == nullptr)) std::abort();
  if (page == nullptr) return 0;
  const char* end = buffer.get() + kReplyBufferSize;
  if (page < buffer.get() || page >= end) std::abort();
  const void* zero = std::memchr(page, '\0', static_cast<std::size_t>(end - page));
  if (zero == nullptr) std::abort();
  if (static_cast<const char*>(zero) - buffer.get() > kReplyLimit) std::abort();
  const bool plain = !framing.chunked && framing.coding != ContentCoding::gzip &&
                     framing.coding != ContentCoding::deflate;
  if (plain && page != body) std::abort();
  return 0;
}
