#include "core/compaction.h"

#include <cstring>

constexpr Contraction kContractions[kContractionCount] = {
    {"que", "q"},       {"Que", "Q"},      {"QUE", "Q"},      {"POR", "X"},
    {"por", "x"},       {"te", "t"},       {"TE", "T"},       {"Te", "T"},
    {"MAS", "+"},       {"mas", "+"},      {"menos", "-"},    {"MENOS", "-"},
    {"porque", "pq"},   {"PORQUE ", "PQ"}, {"por que", "pq"}, {"POR QUE", "PQ"},
    {"de", "d"},        {"DE", "D"},       {". ", "."},       {" . ", "."},
    {"Pero", "Xo"},     {"PERO", "XO"},    {"para", "xa"},    {"pero", "xo"},
    {"Para", "Xa"},     {"PARA", "XA"},    {"No", "N"},       {"NO", "N"},
    {"no", "n"},        {"Me", "M"},       {"ME", "M"},       {"me", "m"},
};

namespace {

constexpr std::size_t text_length(const char* text) {
  std::size_t n = 0;
  while (text[n] != '\0') ++n;
  return n;
}

constexpr bool replacements_are_shorter() {
  for (const Contraction& c : kContractions) {
    if (text_length(c.replacement) >= text_length(c.word)) return false;
  }
  return true;
}
static_assert(replacements_are_shorter(), "compaction never makes a text longer");

bool starts_boundary(const char* text, std::size_t at) {
  return at == 0 || text[at - 1] == ' ' || text[at - 1] == '.';
}

bool ends_boundary(char next) { return next == '\0' || next == ' '; }

// Appends up to length bytes while room is left (one byte stays for the
// terminator).
struct Writer {
  char* out;
  std::size_t room;  // bytes that may still be written before the terminator
  std::size_t used = 0;

  void put(const char* bytes, std::size_t length) {
    const std::size_t n = length < room - used ? length : room - used;
    std::memcpy(out + used, bytes, n);
    used += n;
  }
};

}  // namespace

std::size_t compact_message(const char* input, char* output, std::size_t output_size) {
  if (output_size == 0) return 0;
  Writer writer{output, output_size - 1};
  std::size_t length[kContractionCount];
  // Each word is searched on its own from the start of the text, and its
  // search goes on right after every occurrence it finds, counted or not:
  // an occurrence overlapping the word's previous one is never seen.
  std::size_t search_from[kContractionCount] = {};
  for (int r = 0; r < kContractionCount; ++r) length[r] = std::strlen(kContractions[r].word);

  std::size_t read = 0;  // input copied or replaced up to here
  std::size_t at = 0;
  for (; input[at] != '\0'; ++at) {
    int winner = -1;  // the last table row that matches here
    for (int r = 0; r < kContractionCount; ++r) {
      if (at < search_from[r] || std::strncmp(input + at, kContractions[r].word, length[r]) != 0) {
        continue;
      }
      search_from[r] = at + length[r];
      if (starts_boundary(input, at) && ends_boundary(input[at + length[r]])) winner = r;
    }
    // A match inside text already replaced is skipped.
    if (winner < 0 || at < read) continue;
    writer.put(input + read, at - read);
    const char* replacement = kContractions[winner].replacement;
    writer.put(replacement, std::strlen(replacement));
    read = at + length[winner];
  }
  writer.put(input + read, at - read);
  output[writer.used] = '\0';
  return writer.used;
}
