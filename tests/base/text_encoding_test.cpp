#include "base/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/text_conversion_testing.h"

namespace {

const std::string kMark = "\xEF\xBB\xBF";

bool undefined_in_cp1252(int byte) {
  return byte == 0x81 || byte == 0x8D || byte == 0x8F || byte == 0x90 || byte == 0x9D;
}

std::string utf8_of(char32_t code_point) {
  char out[4];
  return std::string(out, static_cast<std::size_t>(encode_utf8(code_point, out)));
}

std::string convert(const std::string& bytes, std::size_t out_size = 64) {
  std::string out(out_size, '\x7F');
  const std::size_t length = text_file_to_cp1252(bytes, out.data(), out_size);
  EXPECT_EQ(out[length], '\0');
  return out.substr(0, length);
}

TEST(TextEncodingTest, EveryByteMatchesTheSystemConverter) {
  for (int byte = 0; byte < 256; ++byte) {
    SCOPED_TRACE(byte);
    char out[3];
    const std::string ours(out, static_cast<std::size_t>(cp1252_to_utf8(static_cast<unsigned char>(byte), out)));
    const std::string system = platform::system_cp1252_to_utf8(static_cast<unsigned char>(byte));
    if (undefined_in_cp1252(byte)) {
      // iconv refuses these bytes; Windows passes them on as the C1 control of
      // the same number. Neither is a character to send or show.
      EXPECT_TRUE(system.empty() || system == utf8_of(static_cast<char32_t>(byte))) << system;
      EXPECT_EQ(cp1252_code_point(static_cast<unsigned char>(byte)), -1);
      EXPECT_EQ(ours, "?");
    } else {
      ASSERT_FALSE(system.empty());
      EXPECT_EQ(ours, system);
      EXPECT_EQ(cp1252_byte(static_cast<char32_t>(cp1252_code_point(static_cast<unsigned char>(byte)))), byte);
    }
  }
}

TEST(TextEncodingTest, EveryCodePointMatchesTheSystemConverter) {
  std::string mismatches;
  auto check = [&](char32_t code_point) {
    const int system = platform::system_cp1252_byte(code_point);
    const int ours = cp1252_byte(code_point);
    // The C1 controls: see above.
    const bool agree = code_point >= 0x80 && code_point <= 0x9F
                           ? ours == -1 && (system == -1 || system == static_cast<int>(code_point))
                           : ours == system;
    // The same through the file reader: the character, or "?".
    const std::string read = convert(kMark + utf8_of(code_point));
    const std::string want(1, ours < 0 ? '?' : static_cast<char>(ours));
    if ((!agree || read != want) && mismatches.size() < 400) {
      mismatches += "U+" + std::to_string(code_point) + " system " + std::to_string(system) + " ours " +
                    std::to_string(ours) + "; ";
    }
  };
  for (char32_t code_point = 0; code_point < 0x10000; ++code_point) {
    if (code_point < 0xD800 || code_point > 0xDFFF) check(code_point);
  }
  for (char32_t code_point : {0x10000, 0x1F600, 0x10FFFF}) check(code_point);
  EXPECT_EQ(mismatches, "");
}

struct FileBytesCase {
  const char* name;
  std::string bytes;
  std::string text;  // Windows-1252
  std::size_t out_size;
};

class TextFileTest : public testing::TestWithParam<FileBytesCase> {};

TEST_P(TextFileTest, ConvertsOrCopies) { EXPECT_EQ(convert(GetParam().bytes, GetParam().out_size), GetParam().text); }

// With the mark every sequence is decoded; a malformed one takes the bytes
// that could still have begun a character, then "?".
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFileTest,
    testing::Values(
        FileBytesCase{"Overlong", kMark + "\xC0\xAF" "a\xE0\x80\xAF", "??a???", 64},
        FileBytesCase{"Surrogate", kMark + "\xED\xA0\x80", "???", 64},
        FileBytesCase{"PastTheLastCodePoint", kMark + "\xF4\x90\x80\x80", "????", 64},
        FileBytesCase{"CutSequences", kMark + "\xE2\x82x\xF0\x9F\x98", "?x?", 64},
        FileBytesCase{"StrayTrailByte", kMark + "a\x80z", "a?z", 64},
        // Without the mark, one bad sequence leaves the whole file as it is.
        FileBytesCase{"UnmarkedMalformed", "\xC3\xA9\xC0\xAF", "\xC3\xA9\xC0\xAF", 64},
        FileBytesCase{"UnmarkedAscii", "plain", "plain", 64},
        // Only the characters taken are judged, and they are cut by count.
        FileBytesCase{"JudgedWhereCut", "\xC3\xA9" "abc\xFF", "\xE9" "ab", 4},
        FileBytesCase{"CopiedWhereCut", "\xE9" "abcdef", "\xE9" "ab", 4},
        FileBytesCase{"NoRoom", kMark + "abc", "", 1}),
    [](const testing::TestParamInfo<FileBytesCase>& info) { return info.param.name; });

TEST(TextEncodingTest, Utf16IsReadInEitherOrderAndBrokenUnitsBecomeReplacements) {
  const struct {
    std::string bytes;
    std::string utf8;  // behind the mark; "" with false: not UTF-16
    bool utf16;
  } cases[] = {
      {std::string("\xFF\xFE" "a\0\xE9\0\xAC\x20", 8), "a\xC3\xA9\xE2\x82\xAC", true},
      {std::string("\xFE\xFF\0a\xD8\x3D\xDE\x00", 8), "a\xF0\x9F\x98\x80", true},
      // A high surrogate without its low one, a low one alone, an odd last byte.
      {std::string("\xFF\xFE\x3D\xD8" "a\0\x00\xDCz", 9), "\xEF\xBF\xBD" "a\xEF\xBF\xBD\xEF\xBF\xBD", true},
      {std::string("\xFF\xFE\x3D\xD8", 4), "\xEF\xBF\xBD", true},
      {"\xFF\xFE", "", true},
      {"\xFF", "", false},
      {kMark + "a", "", false},
  };
  for (const auto& c : cases) {
    std::string out = "untouched";
    ASSERT_EQ(utf16_file_to_utf8(c.bytes, &out), c.utf16) << c.bytes;
    EXPECT_EQ(out, c.utf16 ? kMark + c.utf8 : "untouched");
  }
}

TEST(TextEncodingTest, ZeroSizedOutputIsLeftAlone) {
  char out = 'x';
  EXPECT_EQ(text_file_to_cp1252("abc", &out, 0), 0u);
  EXPECT_EQ(out, 'x');
}

}  // namespace
