// Undoing gzip or deflate on any body bytes: the output never passes its
// room, whatever the body claims to hold. The first byte picks the coding
// and the room (up to the reply limit).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "net/body_decoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 49901) return 0;
  const ContentCoding coding = (data[0] & 1) != 0 ? ContentCoding::gzip : ContentCoding::deflate;
  const int room = (data[0] >> 1) * 393;  // 0 to 49911
  const int limited = room > 49900 ? 49900 : room;
  // Exactly the room on the heap, so that a write past it is seen.
  std::vector<char> out(static_cast<std::size_t>(limited));
  const int decoded = inflate_body(coding, reinterpret_cast<const char*>(data + 1), static_cast<int>(size - 1),
                                   out.data(), limited);
  if (decoded > limited || (decoded < 0 && decoded != kNotDecoded && decoded != kDecodeNoMemory)) std::abort();
  return 0;
}
