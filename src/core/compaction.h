// Message compaction: frequent Spanish words give way to their usual SMS
// short forms ("que" to "q", "porque" to "pq", "mas" to "+"), so a message
// needs fewer characters. Only the compact button uses it; the sender never
// compacts by itself.
#pragma once
#include <cstddef>

struct Contraction {
  const char* word;         // matched exactly, case included
  const char* replacement;  // always shorter than the word
};
constexpr int kContractionCount = 32;
// In table order: at one place a later row wins over an earlier one.
extern const Contraction kContractions[kContractionCount];

// Writes the compacted input, terminated, into output (output_size bytes,
// at least 1). A word is replaced where it stands at the start of the text
// or after a space or a full stop, and is followed by a space or the end of
// the text. Where matches overlap, the one that starts first wins, and at
// the same start the later table row. The result is never longer than the
// input; a buffer too small for it holds its first output_size - 1 bytes.
// Returns the length written.
std::size_t compact_message(const char* input, char* output, std::size_t output_size);
