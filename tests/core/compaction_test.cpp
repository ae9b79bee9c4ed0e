#include "core/compaction.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string compacted(const std::string& input) {
  std::vector<char> out(input.size() + 1, '#');
  const std::size_t n = compact_message(input.c_str(), out.data(), out.size());
  EXPECT_EQ(n, std::strlen(out.data()));
  return std::string(out.data());
}

struct Case {
  const char* input;
  const char* output;
};

const Case kCases[] = {
    {"que te quiero", "q t quiero"},
    // The full stop follows a letter, so ". " does not match; "que" does.
    {"Hola. que tal", "Hola. q tal"},
    // "por que" and "por" both start here: the later row wins and the
    // matches inside it ("por", "que") are skipped.
    {"por que no", "pq n"},
    {"porque,", "porque,"},
    // The word "PORQUE " has its own space and needs one more after it.
    {"PORQUE VIENES", "PORQUE VIENES"},
    {"PORQUE  VIENES", "PQ VIENES"},
    {"no hay mas", "n hay +"},
    {"hola\nque tal", "hola\nque tal"},
    {"hola,que tal", "hola,que tal"},
    {"hola.que tal", "hola.q tal"},
    {"", ""},
    {"quede", "quede"},
    {"Pero para que", "Xo xa q"},
    {"porque te quiero", "pq t quiero"},
    // Full stops: ". " and " . " after a space (or at the start), each
    // followed by a space or the end.
    {"a . b", "a . b"},
    {"fin .  Hola", "fin . Hola"},
    {"a  .  b", "a . b"},
    {"..  x", ".. x"},
    // " . " is searched past each occurrence, so the one sharing that
    // occurrence's last space is never seen.
    {"x . . ", "x . ."},
    // A word ending the text needs nothing after it.
    {"dime que no", "dime q n"},
    {"y me", "y m"},
};

TEST(CompactionTest, ExamplesAndBoundaries) {
  for (const Case& c : kCases) EXPECT_EQ(compacted(c.input), c.output) << "input \"" << c.input << "\"";
}

TEST(CompactionTest, EveryWordAloneGivesItsReplacement) {
  for (const Contraction& c : kContractions) {
    const std::string word = c.word;
    // "PORQUE " ends in its own space; alone it is followed by the end.
    EXPECT_EQ(compacted(word), c.replacement) << "\"" << word << "\"";
    EXPECT_EQ(compacted("x " + word + " y"), "x " + std::string(c.replacement) + " y") << "\"" << word << "\"";
    // Glued to letters on both sides it stays.
    EXPECT_EQ(compacted("x" + word + "x"), "x" + word + "x") << "\"" << word << "\"";
  }
}

TEST(CompactionTest, LongTextOfQueStaysWithinItsBuffer) {
  std::string input;
  while (input.size() < 999) input += "que ";
  input.resize(999);  // ends in "que" with no space after it
  std::string want;
  for (int i = 0; i < 249; ++i) want += "q ";
  want += "q";
  // The compact button's buffer: 1000 bytes, the last one guarded.
  char out[1001];
  std::memset(out, '#', sizeof out);
  EXPECT_EQ(compact_message(input.c_str(), out, 1000), want.size());
  EXPECT_EQ(std::string(out), want);
  EXPECT_EQ(out[1000], '#');
}

TEST(CompactionTest, ASmallBufferHoldsTheStartOfTheResult) {
  char out[8];
  std::memset(out, '#', sizeof out);
  EXPECT_EQ(compact_message("que te quiero mucho", out, 6), 5u);
  EXPECT_EQ(std::string(out), "q t q");
  EXPECT_EQ(out[6], '#');
  EXPECT_EQ(compact_message("hola", out, 1), 0u);
  EXPECT_EQ(out[0], '\0');
}

}  // namespace
