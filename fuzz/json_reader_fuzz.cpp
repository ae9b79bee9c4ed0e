// Any reply and any path: the reader never reads outside the reply, a value
// it finds lies inside it, a found string decodes within its room, and the
// document is found at the empty path exactly when it is valid.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "net/json_reader.h"

namespace {

bool inside(std::string_view outer, std::string_view inner) {
  return inner.data() >= outer.data() && inner.data() + inner.size() <= outer.data() + outer.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The first line is the path, the rest the reply.
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const std::size_t line = all.find('\n');
  const std::string_view path = line == std::string_view::npos ? std::string_view() : all.substr(0, line);
  const std::string_view reply = line == std::string_view::npos ? all : all.substr(line + 1);

  JsonValue whole;
  const bool valid = json_valid(reply);
  if ((json_find(reply, "", &whole) == JsonFind::found) != valid) std::abort();
  JsonValue v;
  const JsonFind f = json_find(reply, path, &v);
  if (!valid && f != JsonFind::not_json) std::abort();
  if (f == JsonFind::found) {
    if (!inside(reply, v.raw) || v.raw.empty()) std::abort();
    char out[8];
    const int n = json_string_utf8(v.raw, out, sizeof out);
    if ((n >= 0) != (v.kind == JsonKind::string)) std::abort();
    if (n >= 0 && out[n < 8 ? n : 7] != '\0') std::abort();
  }
  std::string_view name;
  if (json_find_words(reply, path, "error-text message description", &name, &v)) {
    if (!valid || !inside(reply, name) || !inside(reply, v.raw) || v.kind != JsonKind::string) std::abort();
  }
  return 0;
}
