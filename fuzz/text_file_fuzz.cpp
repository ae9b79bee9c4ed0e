// The message-file reader over any bytes and any room: it stays inside its
// buffer, terminates the text, and what it gives survives a trip through
// UTF-8 unchanged (bytes without a character become "?").
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_encoding.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::size_t out_size = data[0] % 64;  // small rooms cut often
  const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);

  std::vector<char> out(out_size);  // exactly the room given: overruns show
  const std::size_t length = text_file_to_cp1252(bytes, out.data(), out_size);
  if (out_size == 0) {
    if (length != 0) std::abort();
    return 0;
  }
  if (length >= out_size || out[length] != '\0') std::abort();

  std::string utf8 = "\xEF\xBB\xBF";
  std::string expected;
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char byte = static_cast<unsigned char>(out[i]);
    char encoded[3];
    utf8.append(encoded, static_cast<std::size_t>(cp1252_to_utf8(byte, encoded)));
    expected += cp1252_code_point(byte) < 0 ? kNoCp1252Form : static_cast<char>(byte);
  }
  std::vector<char> again(length + 1);
  const std::size_t again_length = text_file_to_cp1252(utf8, again.data(), again.size());
  if (std::string_view(again.data(), again_length) != expected) std::abort();
  return 0;
}
