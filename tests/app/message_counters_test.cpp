/*
 * Checks how a message's length and part count are worked out, first through the counting
 * functions alone and then through three linked displays. Text typed or set in the message display
 * updates the character and part displays by itself, whereas a changed setting or gateway source
 * shows only after refresh_message_counters. The settings are shared by the whole process, so each
 * fixture resets them before and after a test.
 */
#include "app/message_counters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "base/settings.h"
#include "net/gateway_table.h"

namespace {

namespace key = platform::key;

class CountersTest : public testing::Test {
 protected:
  void SetUp() override { reset_settings(); }
  void TearDown() override { reset_settings(); }
};

TEST_F(CountersTest, FollowSignatureAndNumberingSettings) {
  settings().numbering = 0;
  settings().signature_on = 0;
  // Empty text still takes one part.
  EXPECT_EQ(count_parts("", 0), 1);
  EXPECT_EQ(counted_length("", 1), 0);
  settings().numbering = 1;
  EXPECT_EQ(counted_length("", 1), 5);
  // Numbering costs five characters in each part: 3 + 2 * 5 = 13.
  EXPECT_EQ(counted_length("abc", 2), 13);

  // An empty signature still costs its separating space.
  settings().numbering = 0;
  settings().signature_on = 1;
  settings().signature[0] = '\0';
  EXPECT_EQ(counted_length("abc", 1), 4);
  std::strcpy(settings().signature, "Pepe");
  // Three characters, the separating space and four of signature: 3 + 1 + 4 = 8.
  EXPECT_EQ(counted_length("abc", 1), 8);
  const std::string message(136, 'x');  // 136 + 5 = 141 on gateway 0's 140
  EXPECT_EQ(count_parts(message.c_str(), 0), 2);
}

TEST_F(CountersTest, UnknownGatewayCountsWithTheFirst) {
  settings().numbering = 0;
  const std::string message(141, 'x');
  EXPECT_EQ(count_parts(message.c_str(), 42), count_parts(message.c_str(), 0));
}

void type(LcdDisplay& lcd, const std::string& text) {
  // The cast keeps characters above 127 from reaching lcd_char as negative values.
  for (char c : text) lcd_char(lcd, static_cast<unsigned char>(c));
}

class MessageCountersTest : public testing::Test {
 protected:
  void SetUp() override {
    reset_settings();
    settings().numbering = 0;  // on by default
    settings().signature_on = 0;
    init_lcd(message, {7, 57, 1, 1, 999});
    init_lcd(chars, {1, 3, 1, 0, 999});
    init_lcd(parts, {1, 2, 1, 0, 999});
    link_message_counters(counters, message, chars, parts);
  }
  void TearDown() override { reset_settings(); }

  LcdDisplay message, chars, parts;
  MessageCounters counters;
};

TEST_F(MessageCountersTest, FollowEveryChangeAndADoubleClickResetsThem) {
  refresh_message_counters(counters);
  EXPECT_EQ(lcd_text(chars), "000");
  type(message, std::string(141, 'a'));  // gateway 0 takes 140 per part
  EXPECT_EQ(lcd_text(chars), "141");
  EXPECT_EQ(lcd_text(parts), "02");
  lcd_key_down(message, key::back, {});
  EXPECT_EQ(lcd_text(chars), "140");
  EXPECT_EQ(lcd_text(parts), "01");
  // Delete takes the character at the cursor, so the cursor must first leave the end of the text.
  lcd_key_down(message, key::home, {});
  lcd_key_down(message, key::del, {});
  EXPECT_EQ(lcd_text(chars), "139");
  lcd_double_click(message);
  EXPECT_EQ(lcd_text(chars), "000");
  EXPECT_EQ(lcd_text(parts), "01");
}

TEST_F(MessageCountersTest, CountTheSignatureAndTheNumbering) {
  settings().signature_on = 1;
  std::strcpy(settings().signature, "ab");
  set_lcd_text(message, std::string(998, 'x').c_str());
  EXPECT_EQ(lcd_text(chars), "1001");  // 998 + " ab"
  settings().numbering = 1;
  // 1001 characters at 140 - 5 = 135 per part need 8 parts, and the prefixes bring the total to
  // 1001 + 8 * 5 = 1041.
  refresh_message_counters(counters);
  // 1001 characters with five per prefix: 8 parts on 140.
  EXPECT_EQ(lcd_text(parts), "08");
  EXPECT_EQ(lcd_text(chars), "1041");
}

TEST_F(MessageCountersTest, UseTheGatewayTheServersPanelPutsFirst) {
  // A gateway that takes fewer characters per part than gateway 0.
  GatewayDescriptor zero, other;
  ASSERT_EQ(load_descriptor(0, &zero), 0);
  int first = 1;
  for (; first < 10; ++first) {
    ASSERT_EQ(load_descriptor(first, &other), 0);
    if (other.max_chars < zero.max_chars) break;
  }
  // Reaching 10 means no smaller gateway was found, and other would then hold an unsuitable
  // descriptor.
  ASSERT_LT(first, 10);
  counters.gateway_at = {[](void* c, int position) { return position == 0 ? *static_cast<int*>(c) : -1; },
                         &first};
  refresh_message_counters(counters);  // as a new order does
  // One character over the smaller limit makes two parts there, yet still fits in one part of
  // gateway 0, whose limit is at least one higher.
  type(message, std::string(other.max_chars + 1, 'a'));
  EXPECT_EQ(lcd_text(parts), "02");
  counters.gateway_at = {};  // gateway 0 again
  refresh_message_counters(counters);
  EXPECT_EQ(lcd_text(parts), "01");
}

}  // namespace
