/*
 * Checks how a text is split into fixed-length message parts. A count is worked out first, then
 * each round cuts one padded piece and advances by the prefix length that the cut reported.
 * Forward cutting moves a cursor, while reversed cutting shortens the text in place, so the loops
 * measure what remains before every advance.
 */
#include "core/parts.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct CountCase {
  // Becomes the test's name suffix, so it must be unique and hold only letters, digits or
  // underscores.
  const char* name;
  int length;
  int max_chars;
  bool numbering;
  int parts;
};

class CountPartsTest : public testing::TestWithParam<CountCase> {};

// The first step divides by the limit, the second adds five characters per part found and divides
// again: 136 gives 1 part, then 141 gives 2. Empty text still counts as one part.
TEST_P(CountPartsTest, MatchesTheTwoStepFormula) {
  const CountCase& c = GetParam();
  EXPECT_EQ(count_parts_for(c.length, c.max_chars, c.numbering), c.parts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CountPartsTest,
    testing::Values(CountCase{"Empty", 0, 140, false, 1}, CountCase{"EmptyNumbered", 0, 140, true, 1},
                    CountCase{"ExactlyOne", 140, 140, false, 1}, CountCase{"OneOver", 141, 140, false, 2},
                    CountCase{"PrefixFits", 135, 140, true, 1}, CountCase{"PrefixPushesOver", 136, 140, true, 2},
                    CountCase{"ExactMultiple", 420, 140, false, 3},
                    // The second step runs once only: 275 + 10 = 285 > 280 gives 3,
                    // although 3 prefixes would still fit; 1400 + 50 gives 11.
                    CountCase{"SecondStepOnce", 275, 140, true, 3}, CountCase{"TenPlus", 1400, 140, true, 11}),
    [](const testing::TestParamInfo<CountCase>& info) { return info.param.name; });

TEST(CutPartTest, ForwardPadsToExactlyTheMaximum) {
  int prefix = -1;
  EXPECT_EQ(cut_part("", 140, 1, 1, false, false, &prefix), std::string(140, ' '));
  EXPECT_EQ(prefix, 0);
  EXPECT_EQ(cut_part("", 140, 1, 1, true, false, &prefix), "(1/1)" + std::string(135, ' '));
  EXPECT_EQ(prefix, 5);

  // One character more than fits beside "(1/2)": 5 + 135 fills the first part and leaves "b" for
  // the second.
  const std::string text = std::string(135, 'a') + "b";
  EXPECT_EQ(cut_part(text.c_str(), 140, 1, 2, true, false, &prefix), "(1/2)" + std::string(135, 'a'));
  EXPECT_EQ(cut_part("b", 140, 2, 2, true, false, &prefix), "(2/2)b" + std::string(134, ' '));
}

TEST(CutPartTest, ReversedTakesTheEndAndLabelsInTextOrder) {
  std::string text(65, 'a');
  text += std::string(135, 'z');
  int prefix = 0;
  EXPECT_EQ(cut_part(text.c_str(), 140, 1, 2, true, true, &prefix), "(2/2)" + std::string(135, 'z'));
  int start = 0;
  // Reversed advancing ends the text at 65 characters and leaves the cursor at 0. The std::string
  // still has size 200, hence the comparison as C strings.
  EXPECT_FALSE(advance_part(text.data(), &start, 200, 140, prefix, true));
  EXPECT_EQ(start, 0);
  EXPECT_STREQ(text.c_str(), std::string(65, 'a').c_str());
  EXPECT_EQ(cut_part(text.c_str(), 140, 2, 2, true, true, &prefix),
            "(1/2)" + std::string(65, 'a') + std::string(70, ' '));
  int cursor = 0;
  EXPECT_TRUE(advance_part(text.data(), &cursor, 65, 140, prefix, true));

  // Without numbering a short remainder goes whole, a long one by its end.
  EXPECT_EQ(cut_part("abc", 5, 1, 1, false, true, &prefix), "abc  ");
  EXPECT_EQ(cut_part("abcdefg", 5, 1, 2, false, true, &prefix), "cdefg");
}

TEST(CutPartTest, TwoDigitPrefixesAreMeasuredNotReckoned) {
  // 1400 characters in 11 numbered parts of 140: the prefixes are 6 and 7
  // characters long, more than the 5 the count reckons with.
  std::string text;
  // Cycling letters make a lost, repeated or shifted character show up in the joined text.
  for (int i = 0; i < 1400; ++i) text += static_cast<char>('a' + i % 26);
  std::string joined;
  int cursor = 0;
  bool done = false;
  int part = 1;
  const int parts = count_parts_for(1400, 140, true);
  for (; !done && part <= 20; ++part) {
    int prefix = 0;
    const int shown_parts = part > parts ? part : parts;
    const std::string piece = cut_part(text.c_str() + cursor, 140, part, shown_parts, true, false, &prefix);
    ASSERT_EQ(piece.size(), 140u);
    const std::string label = "(" + std::to_string(part) + "/" + std::to_string(shown_parts) + ")";
    ASSERT_EQ(piece.substr(0, label.size()), label);
    ASSERT_EQ(prefix, static_cast<int>(label.size()));
    const int remaining = static_cast<int>(text.size()) - cursor;
    // The last piece is padded, so only the characters that remained are taken: nine parts carry
    // 134 each and the tenth 133, leaving 61 for the eleventh.
    joined += piece.substr(label.size(), static_cast<std::size_t>(std::min(140 - prefix, remaining)));
    done = advance_part(text.data(), &cursor, remaining, 140, prefix, false);
  }
  EXPECT_TRUE(done);
  EXPECT_EQ(joined, text);
  EXPECT_EQ(part - 1, 11);
}

TEST(CutPartTest, PartsTooShortForTheirPrefixStillCarryTheText) {
  // A gateway of the user's may take fewer characters than "(1/9)" needs.
  for (const bool reversed : {false, true}) {
    for (const int max_chars : {1, 2, 5, 6}) {
      const std::string text = "abcdefghij";
      // A fresh writable copy for each limit, because reversed advancing shortens it.
      std::vector<char> job(text.begin(), text.end());
      job.push_back('\0');
      std::vector<std::string> pieces;
      int cursor = 0;
      bool done = false;
      int parts = count_parts_for(10, max_chars, true);
      for (int part = 1; !done && part <= 20; ++part) {
        // The label's total must not fall below its part number. At a limit of 6 the formula
        // counts 4 parts, but a five-character label leaves room for just one character of text.
        if (parts < part) parts = part;
        int prefix = 0;
        const std::string piece = cut_part(job.data() + cursor, max_chars, part, parts, true, reversed, &prefix);
        ASSERT_EQ(piece.size(), static_cast<std::size_t>(max_chars));
        // Room for at least one character of text must remain, or the loop would never advance.
        ASSERT_LT(prefix, max_chars);
        const int remaining = static_cast<int>(std::strlen(job.data() + cursor));
        pieces.push_back(piece.substr(prefix, std::min(max_chars - prefix, remaining)));
        done = advance_part(job.data(), &cursor, remaining, max_chars, prefix, reversed);
      }
      ASSERT_TRUE(done) << max_chars << (reversed ? " reversed" : "");
      std::string joined;
      // Reversed pieces arrive last first, so joining them backwards restores the text.
      if (reversed) {
        for (auto it = pieces.rbegin(); it != pieces.rend(); ++it) joined += *it;
      } else {
        for (const std::string& p : pieces) joined += p;
      }
      EXPECT_EQ(joined, text) << max_chars << (reversed ? " reversed" : "");
    }
  }
}

}  // namespace
