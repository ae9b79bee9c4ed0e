/*
 * Generates message ids in bulk to check their form and uniqueness, then derives per-part UUIDs
 * from a fixed id, which must repeat for the same part and differ between parts.
 */
#include "core/message_id.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(MessageIdTest, IdsAreNewEachTimeAndEachPartHasItsOwnStableUuid) {
  std::set<std::string> ids;
  for (int i = 0; i < 1000; ++i) {
    char id[kMessageIdSize];
    make_message_id(id);
    ASSERT_EQ(std::string(id).find_first_not_of("0123456789abcdef"), std::string::npos);
    ASSERT_EQ(std::string(id).size(), 32u);
    ids.insert(id);
  }
  EXPECT_EQ(ids.size(), 1000u);

  const char* id = "00112233445566778899aabbccddeeff";
  char a[kUuidSize], b[kUuidSize], c[kUuidSize];
  // Only 6677 changes, to 4677; the 8 opening 8899 already carries the variant.
  part_uuid(id, 1, a);
  EXPECT_STREQ(a, "00112233-4455-4677-8899-aabbccddeeff");  // version and variant bits set
  part_uuid(id, 2, b);
  part_uuid(id, 2, c);
  EXPECT_STREQ(b, c);
  EXPECT_STRNE(a, b);
  part_uuid("", 1, c);  // a job without an id still sends a well-formed UUID
  EXPECT_STREQ(c, "00000000-0000-4000-8000-000000000000");
}

}  // namespace
