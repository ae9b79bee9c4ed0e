/*
 * Looks up and edits groups by name, and reports what changed. A name is resolved by a linear
 * search in group_index, which relies on names_match; member edits then keep each group's vector
 * and set in step. An edit that succeeds ends in note_change, which raises the counter before it
 * runs the callback; a refused edit does neither.
 */
#include "app/groups_store.h"

#include <algorithm>
#include <cstring>

namespace {

char fold(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

Group* find(GroupsStore& store, const char* name) {
  const int i = group_index(store, name);
  return i < 0 ? nullptr : &store.groups[static_cast<std::size_t>(i)];
}

const Group* find(const GroupsStore& store, const char* name) {
  const int i = group_index(store, name);
  return i < 0 ? nullptr : &store.groups[static_cast<std::size_t>(i)];
}

// A member text as its 2000-byte slot holds it.
std::string slot_text(const char* member) {
  // A text of 2500 bytes becomes its first 1999. Adding and removing cut alike, so the same long
  // text still finds its entry.
  return std::string(member, strnlen(member, kMemberTextSize - 1));
}

void note_change(GroupsStore& store) {
  ++store.changes;
  store.changed();
}

}  // namespace

bool names_match(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    if (fold(*a) != fold(*b)) return false;
  }
  // At least one text has ended here: "ab" against "abc" compares the terminator with 'c' and
  // fails, so a prefix is no match.
  return *a == *b;
}

int group_index(const GroupsStore& store, const char* name) {
  for (std::size_t i = 0; i < store.groups.size(); ++i) {
    if (names_match(store.groups[i].name.c_str(), name)) return static_cast<int>(i);
  }
  return -1;
}

int group_add(GroupsStore& store, const char* name) {
  if (group_index(store, name) >= 0 || store.groups.size() >= static_cast<std::size_t>(kMaxGroups)) {
    return 0;
  }
  store.groups.push_back(Group{name, {}, {}});
  note_change(store);
  return 1;
}

bool group_add_member_at(GroupsStore& store, int index, const char* member) {
  if (index < 0 || index >= static_cast<int>(store.groups.size())) return false;
  Group& group = store.groups[static_cast<std::size_t>(index)];
  std::string text = slot_text(member);
  // The set settles duplicates before the vector is touched. It takes a copy, so text can still be
  // moved below.
  if (!group.member_set.insert(text).second) return false;
  group.members.push_back(std::move(text));
  note_change(store);
  return true;
}

void group_add_member(GroupsStore& store, const char* name, const char* member) {
  // An unmatched name gives -1, which group_add_member_at refuses.
  group_add_member_at(store, group_index(store, name), member);
}

void group_remove_member(GroupsStore& store, const char* name, const char* member) {
  Group* group = find(store, name);
  if (group == nullptr) return;
  const std::string text = slot_text(member);
  if (group->member_set.erase(text) == 0) return;
  // The set held the text, so the vector does too and find cannot return end(), which erase must
  // not be given.
  group->members.erase(std::find(group->members.begin(), group->members.end(), text));
  note_change(store);
}

void group_remove(GroupsStore& store, const char* name) {
  const int i = group_index(store, name);
  if (i < 0) return;
  store.groups.erase(store.groups.begin() + i);
  note_change(store);
}

int group_member_count(const GroupsStore& store, const char* name) {
  const Group* group = find(store, name);
  return group == nullptr ? 0 : static_cast<int>(group->members.size());
}

const char* group_member(const GroupsStore& store, const char* name, int index) {
  const Group* group = find(store, name);
  if (group == nullptr || index < 0 || index >= static_cast<int>(group->members.size())) return nullptr;
  return group->members[static_cast<std::size_t>(index)].c_str();
}

void group_free_all(GroupsStore& store) {
  store.groups.clear();
  note_change(store);
}
