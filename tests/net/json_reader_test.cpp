/*
 * Checks the JSON reader on literal texts, with no state shared between tests. Lookups by path
 * mostly go through found_raw, which turns the outcome of json_find into one string to compare. A
 * found value is the raw slice of the text, quotes and escapes included; decoding it is a separate
 * step with json_string_utf8.
 */
#include "net/json_reader.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Folds the outcome and the value into one string so that a table can hold both. No JSON value
// starts with <, so the markers cannot be taken for a raw value.
std::string found_raw(std::string_view text, std::string_view path) {
  JsonValue v;
  const JsonFind f = json_find(text, path, &v);
  if (f == JsonFind::missing) return "<missing>";
  if (f == JsonFind::not_json) return "<not json>";
  return std::string(v.raw);
}

TEST(JsonReaderTest, FindsValuesByPath) {
  const std::string vonage =
      " {\"message-count\":\"1\",\"messages\":[{\"to\":\"34612345678\",\"status\":\"4\","
      "\"error-text\":\"Bad Credentials\"}, {\"status\" : 0}], \"n\": -1.5e+3, \"ok\": true}\r\n";
  const struct {
    const char* path;
    const char* raw;
  } cases[] = {
      {"messages.0.status", "\"4\""},
      {"messages.1.status", "0"},
      {"messages.0.error-text", "\"Bad Credentials\""},
      {"n", "-1.5e+3"},
      {"ok", "true"},
      {"messages.2.status", "<missing>"},
      {"messages.x", "<missing>"},
      {"message-count.0", "<missing>"},   // a string has no members
      {"Messages.0.status", "<missing>"},  // names are exact
      {"", vonage.c_str() + 1},
  };
  for (const auto& c : cases) {
    std::string want = c.raw;
    // An empty path gives the whole document. The table entry starts one past the leading blank,
    // and the two characters dropped here are the closing carriage return and line feed.
    if (c.path[0] == '\0') want = want.substr(0, want.size() - 2);  // the blanks around are not the value
    EXPECT_EQ(found_raw(vonage, c.path), want) << c.path;
  }
  // The first of a repeated member; an escaped name is compared decoded.
  EXPECT_EQ(found_raw(R"({"a":1,"a":2,"\u0062":"x"})", "a"), "1");
  EXPECT_EQ(found_raw(R"({"a":1,"a":2,"\u0062":"x"})", "b"), "\"x\"");
}

TEST(JsonReaderTest, RefusesWhatIsNotOneJsonValue) {
  for (const char* text :
       {"", "   ", "OK", "0: Accepted for delivery", "{\"a\":1", "{\"a\":1}}", "{\"a\" 1}", "[1,]", "{,}",
        "{\"a\":01}", "{\"a\":1.}", "{\"a\":-}", "\"\\x\"", "\"\\u12G4\"", "\"a\nb\"", "{\"a\":tru}",
        "{\"a\":1} x", "[1] [2]", "{'a':1}"}) {
    EXPECT_FALSE(json_valid(text)) << text;
    JsonValue v;
    // Some of these hold a readable member a before the defect, such as the one with a second
    // closing brace, so the whole text must be checked before a match is reported.
    EXPECT_EQ(json_find(text, "a", &v), JsonFind::not_json) << text;
  }
  for (const char* text : {"0", "\"\"", "[]", "{}", " {\"a\":[{},[],\"\\u00e9\\n\"]}\n", "-0.0E-0", "null"}) {
    EXPECT_TRUE(json_valid(text)) << text;
  }
}

TEST(JsonReaderTest, DepthIsBoundedAndCutRepliesAreRefused) {
  std::string deep(kJsonMaxDepth - 1, '[');
  deep += std::string(kJsonMaxDepth - 1, ']');
  EXPECT_TRUE(json_valid(deep));
  // Nesting past the bound is refused rather than followed down the stack.
  std::string too_deep(100000, '[');
  too_deep += std::string(100000, ']');
  EXPECT_FALSE(json_valid(too_deep));
  const std::string whole = R"({"state":"Pending","id":"abc"})";
  // An object is closed only by its last brace, so each of the 30 proper prefixes, the empty one
  // included, must fail.
  for (std::size_t n = 0; n < whole.size(); ++n) EXPECT_FALSE(json_valid(whole.substr(0, n))) << n;
}

TEST(JsonReaderTest, DecodesStringsToUtf8WithinTheRoom) {
  char out[16];
  EXPECT_EQ(json_string_utf8(R"("s\u00e9 cr\"t\/")", out, sizeof out), 9);
  EXPECT_STREQ(out, "s\xC3\xA9 cr\"t/");
  EXPECT_EQ(json_string_utf8(R"("\ud83d\ude00")", out, sizeof out), 4);  // a pair is one character
  EXPECT_STREQ(out, "\xF0\x9F\x98\x80");
  EXPECT_EQ(json_string_utf8(R"("\ud83d")", out, sizeof out), 3);  // a lone half is the replacement
  EXPECT_STREQ(out, "\xEF\xBF\xBD");
  char small[4];
  // The full decoded length, 6, is returned although the room of 4 holds three characters and the
  // terminator. A caller sees the cut by comparing the two.
  EXPECT_EQ(json_string_utf8(R"("abcdef")", small, sizeof small), 6);
  EXPECT_STREQ(small, "abc");
  EXPECT_EQ(json_string_utf8("12", out, sizeof out), -1);
  EXPECT_EQ(json_string_utf8(R"("open)", out, sizeof out), -1);
}

TEST(JsonReaderTest, FindsTheProvidersWordsBesideTheFailedFieldFirst) {
  const std::string reply =
      R"({"message":"top","messages":[{"status":{"groupName":"REJECTED","description":"Destination not registered"}}]})";
  std::string_view name;
  JsonValue v;
  // The search starts among the members beside groupName, so the description there wins over the
  // message at the top, which the empty path below finds.
  ASSERT_TRUE(json_find_words(reply, "messages.0.status.groupName", "error-text message description", &name, &v));
  EXPECT_EQ(name, "description");
  EXPECT_EQ(v.raw, "\"Destination not registered\"");
  ASSERT_TRUE(json_find_words(reply, "", "error-text message description", &name, &v));
  EXPECT_EQ(name, "message");
  // Depth first in order, and only string members count.
  ASSERT_TRUE(json_find_words(R"({"a":{"Error":5},"b":[{"error":"deep"}]})", "", "error", &name, &v));
  EXPECT_EQ(v.raw, "\"deep\"");
  EXPECT_FALSE(json_find_words(R"({"a":1})", "a", "error", &name, &v));
  EXPECT_FALSE(json_find_words("not json", "", "error", &name, &v));
}

}  // namespace
