// Compaction over any text. The first byte picks the output buffer's size
// (the text's length + 1 or something smaller), allocated to the byte so
// that AddressSanitizer catches a write past it; the result is never longer
// than the text, and it is the result of the plain method (every word
// searched on its own, the matches sorted, overlaps skipped), cut to fit.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "core/compaction.h"

namespace {

std::string plain_compaction(const std::string& text) {
  struct Match {
    std::size_t start;
    int row;
  };
  std::vector<Match> matches;
  for (int row = 0; row < kContractionCount; ++row) {
    const std::string word = kContractions[row].word;
    for (std::size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + word.size())) {
      const std::size_t end = at + word.size();
      const bool before = at == 0 || text[at - 1] == ' ' || text[at - 1] == '.';
      const bool after = end == text.size() || text[end] == ' ';
      if (before && after) matches.push_back({at, row});
    }
  }
  std::sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
    return a.start != b.start ? a.start < b.start : a.row > b.row;
  });
  std::string out;
  std::size_t read = 0;
  for (const Match& m : matches) {
    if (m.start < read) continue;
    out += text.substr(read, m.start - read);
    out += kContractions[m.row].replacement;
    read = m.start + std::strlen(kContractions[m.row].word);
  }
  return out + text.substr(read);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 1200) return 0;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  const std::size_t length = std::strlen(text.c_str());  // up to a zero byte
  const std::size_t room = data[0] < 128 ? length + 1 : 1 + data[0] % (length + 1);
  char* out = static_cast<char*>(std::malloc(room));
  if (out == nullptr) return 0;
  const std::size_t n = compact_message(text.c_str(), out, room);
  if (n != std::strlen(out) || n >= room || n > length) std::abort();
  // A smaller buffer holds the start of the whole result.
  const std::string whole = plain_compaction(text.c_str());
  if (n != std::min(whole.size(), room - 1) || whole.compare(0, n, out) != 0) std::abort();
  std::free(out);
  return 0;
}
