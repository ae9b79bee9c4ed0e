// Cutting any text into parts as the sender does, for any part length a
// gateway could have: every part is exactly that long, each one sends at
// least one character, and the parts' texts put together (last one first
// when reversed) give the text back. The first byte picks the length, the
// second the numbering and the order.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/parts.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const int max_chars = 1 + data[0] % 200;  // 1 to 200
  const bool numbering = (data[1] & 1) != 0;
  const bool reversed = (data[1] & 2) != 0;
  std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
  text = text.substr(0, text.find('\0')).substr(0, 998);
  std::vector<char> job(text.begin(), text.end());
  job.push_back('\0');

  const int length = static_cast<int>(text.size());
  int parts = count_parts_for(length, max_chars, numbering);
  int cursor = 0;
  std::vector<std::string> sent;
  for (int part = 1;; ++part) {
    if (part > length + 1) std::abort();  // no progress
    if (parts < part) parts = part;
    int prefix = 0;
    const std::string piece = cut_part(job.data() + cursor, max_chars, part, parts, numbering, reversed, &prefix);
    if (static_cast<int>(piece.size()) != max_chars || prefix < 0 || prefix >= max_chars) std::abort();
    const int remaining = static_cast<int>(std::strlen(job.data() + cursor));
    const int room = max_chars - prefix;
    const int taken = remaining < room ? remaining : room;
    sent.push_back(piece.substr(static_cast<std::size_t>(prefix), static_cast<std::size_t>(taken)));
    if (advance_part(job.data(), &cursor, remaining, max_chars, prefix, reversed)) break;
    if (cursor < 0 || cursor > length) std::abort();
  }
  std::string whole;
  if (reversed) {
    for (auto it = sent.rbegin(); it != sent.rend(); ++it) whole += *it;
  } else {
    for (const std::string& s : sent) whole += s;
  }
  if (whole != text) std::abort();
  return 0;
}
