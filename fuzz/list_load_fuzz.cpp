// A list file of any bytes, read as the agenda reads its file: items, and a
// member count and member lines after every bold item. The list never holds
// more than 1024 items, each one cut to its slot and with a separator, and
// the member lines fit the reader's buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "model/list_file.h"

namespace {

struct Members {
  int lines = 0;
};

void read_members(Members& members, const char* text, bool, ListFileReader& file) {
  if (text[0] != kBoldMarker) return;
  int n = 0;
  if (!file.read_number(&n)) return;
  char line[16];
  for (int i = 0; i < n && file.read_line(line, sizeof line); ++i) {
    if (std::strlen(line) >= sizeof line) std::abort();
    ++members.lines;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static ListModel list;
  static bool ready = false;
  if (!ready) {
    if (init_model(list, {}) != 0) std::abort();
    ready = true;
  }
  // The first byte (also the file's first) picks the kind of list.
  if (size > 0) {
    list.rules.accept_empty_value = data[0] & 1;
    list.rules.allow_duplicates = (data[0] >> 1) & 1;
  }
  Members members;
  ListFileReader file(reinterpret_cast<const char*>(data), size);
  list_load_from(list, file, bind_callback<read_members>(members), kItemFailed);
  if (list.count < 0 || list.count > kListCapacity) std::abort();
  for (int i = 0; i < list.count; ++i) {
    const std::string& text = list.texts[i];
    if (text.size() > static_cast<std::size_t>(kListMaxTextLength) || text.find('\0') != std::string::npos) std::abort();
    if (text.find(kFieldSeparator) == std::string::npos) std::abort();
    if (list.states[i] != kItemFailed) std::abort();
  }
  return 0;
}
