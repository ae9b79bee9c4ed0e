/*
 * Checks the groups store through its free functions: adding a group reports 1 or 0, looking one
 * up gives its position or -1, and members are reached by group name and index. Each test starts
 * from its own empty store, so no test depends on another. Calls that name an unknown group or
 * member must leave the store as it was.
 */
#include "app/groups_store.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The literal is split because a hex escape takes every hex digit after it: unsplit, the number's
// digits would join the \x01.
const char kAna[] = "Ana\x01" "612345678";
const char kAnaOther[] = "Ana\x01" "699999999";
const char kLuis[] = "Luis\x01" "622222222";

TEST(GroupsStoreTest, NamesMatchWithOnlyAToZFolded) {
  GroupsStore store;
  EXPECT_EQ(group_add(store, "Amigos"), 1);
  EXPECT_EQ(group_add(store, "AMIGOS"), 0);
  EXPECT_EQ(group_index(store, "amigos"), 0);
  EXPECT_EQ(group_index(store, "AmIgOs"), 0);
  // One letter short or one too many is no match, so a shared prefix is not enough.
  EXPECT_EQ(group_index(store, "Amigo"), -1);
  EXPECT_EQ(group_index(store, "Amigoss"), -1);
  // Accented letters are not folded.
  EXPECT_EQ(group_add(store, "Ñu"), 1);
  EXPECT_EQ(group_add(store, "ñu"), 1);
  EXPECT_EQ(store.groups.size(), 3u);
  EXPECT_EQ(store.groups[0].name, "Amigos");  // kept as given
}

TEST(GroupsStoreTest, MembersAreKeptOnceInTheOrderAdded) {
  GroupsStore store;
  group_add(store, "familia");
  group_add_member(store, "FAMILIA", kAna);
  group_add_member(store, "familia", kAna);       // the same text: kept once
  group_add_member(store, "familia", kAnaOther);  // the same name, another number: a second member
  group_add_member(store, "familia", kLuis);
  group_add_member(store, "nadie", kLuis);        // no such group: nothing
  ASSERT_EQ(group_member_count(store, "familia"), 3);
  EXPECT_STREQ(group_member(store, "familia", 0), kAna);
  EXPECT_STREQ(group_member(store, "familia", 1), kAnaOther);
  EXPECT_STREQ(group_member(store, "familia", 2), kLuis);
  EXPECT_EQ(group_member(store, "familia", 3), nullptr);
  EXPECT_EQ(group_member(store, "nadie", 0), nullptr);
  EXPECT_EQ(group_member_count(store, "nadie"), 0);

  // Removing the middle member closes the gap: kLuis moves from index 2 to 1.
  group_remove_member(store, "familia", kAnaOther);
  group_remove_member(store, "familia", "Pepe\x01" "600000000");  // not a member: nothing
  ASSERT_EQ(group_member_count(store, "familia"), 2);
  EXPECT_STREQ(group_member(store, "familia", 1), kLuis);
}

TEST(GroupsStoreTest, RemovingTheFirstGroupKeepsTheOthersWhole) {
  GroupsStore store;
  for (const char* name : {"uno", "dos", "tres"}) group_add(store, name);
  group_add_member(store, "dos", kAna);
  group_add_member(store, "tres", kLuis);
  group_add_member(store, "tres", kAna);
  // Dropping index 0 shifts "dos" to 0 and "tres" to 1, and each must bring its own members along,
  // not just its name.
  group_remove(store, "UNO");
  group_remove(store, "cuatro");  // no such group: nothing
  ASSERT_EQ(store.groups.size(), 2u);
  EXPECT_EQ(group_index(store, "dos"), 0);
  EXPECT_EQ(group_index(store, "tres"), 1);
  EXPECT_EQ(group_member_count(store, "dos"), 1);
  EXPECT_EQ(group_member_count(store, "tres"), 2);
  EXPECT_STREQ(group_member(store, "tres", 1), kAna);
  group_free_all(store);
  EXPECT_EQ(group_index(store, "dos"), -1);
}

TEST(GroupsStoreTest, HoldsAtMost1024GroupsAndMemberTextsOf1999Bytes) {
  GroupsStore store;
  for (int i = 0; i < kMaxGroups; ++i) ASSERT_EQ(group_add(store, std::to_string(i).c_str()), 1);
  EXPECT_EQ(group_add(store, "otro"), 0);
  EXPECT_EQ(group_index(store, "otro"), -1);
  const std::string long_text = "Largo\x01" + std::string(2500, '6');
  group_add_member(store, "0", long_text.c_str());
  ASSERT_EQ(group_member_count(store, "0"), 1);
  // "Largo" and its separator take 6 bytes, so 1993 of the 2500 digits survive the cut.
  EXPECT_EQ(std::string(group_member(store, "0", 0)), long_text.substr(0, 1999));
  // The same text again, cut the same way, is the same member.
  group_add_member(store, "0", long_text.c_str());
  EXPECT_EQ(group_member_count(store, "0"), 1);
}

}  // namespace
