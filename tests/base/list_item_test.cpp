/*
 * Checks how a list item is split at its first 01 byte into key and value, and how two keys are
 * compared.
 */
#include "base/list_item.h"

#include <gtest/gtest.h>

namespace {

TEST(ListItem, SplitItemFoldsTheKeyAndCutsToTheDestinations) {
  char key[2000];
  char value[2000];
  split_item("\x02" "Amigos ÑB\x01 x\x01y", key, value);
  EXPECT_STREQ(key, "\x02" "amigos Ñb");
  EXPECT_STREQ(value, " x\x01y");
  split_item("Sin valor", key, value);
  EXPECT_STREQ(key, "sin valor");
  EXPECT_STREQ(value, "");
  char small_key[3];
  char small_value[2];
  // Three bytes hold two characters and the terminator, so "ABCD" is cut to "ab"; two bytes hold
  // one character.
  split_item("ABCD\x01" "EFG", small_key, small_value);
  EXPECT_STREQ(small_key, "ab");
  EXPECT_STREQ(small_value, "E");
}

TEST(ListItem, KeysCompareWithCapitalsFoldedOnly) {
  EXPECT_EQ(item_key("\x02Pepe\x01" "612"), "\x02Pepe");
  EXPECT_EQ(item_value("Pepe"), "");
  EXPECT_TRUE(same_item_key("PePe", "pepe"));
  EXPECT_FALSE(same_item_key("Ñ", "ñ"));  // only A-Z fold
  EXPECT_FALSE(same_item_key("pep", "pepe"));
}

}  // namespace
