// The groups: named, ordered sets of contact texts one message can be sent
// to at once. The store belongs to the GUI thread; it is filled from the
// contacts file at start-up, changed by the groups dialog and the agenda,
// read by the send action and written back at exit.
//
// Names match when they are the same after folding A-Z to lower case (no
// other byte changes); member texts match byte for byte. No two groups have
// matching names and no group holds one text twice.
#pragma once
#include "base/callback.h"
#include <string>
#include <unordered_set>
#include <vector>

constexpr int kMaxGroups = 1024;
constexpr int kMemberTextSize = 2000;  // a member text is at most 1999 bytes, as a list item

struct Group {
  std::string name;                  // as given to group_add
  std::vector<std::string> members;  // contact texts, in the order added
  // The same texts, for the duplicate check: a group of 100 000 loads in
  // linear time.
  std::unordered_set<std::string> member_set;
};

struct GroupsStore {
  std::vector<Group> groups;  // in the order of creation
  unsigned changes = 0;       // counts every change, so the file knows when to follow
  Callback<void()> changed;   // told after every change (the data files' save)
};

// Index of the group whose name matches, -1 when none does.
int group_index(const GroupsStore& store, const char* name);
// 1 after appending a new group without members; 0 when a group with a
// matching name exists or the store already holds kMaxGroups groups.
int group_add(GroupsStore& store, const char* name);
// Appends the text (cut to 1999 bytes) as the matching group's last member,
// unless the group already holds it; nothing when no group matches.
void group_add_member(GroupsStore& store, const char* name, const char* member);
// The same into the group at the index; false when the text was not added
// (held already, or no such group).
bool group_add_member_at(GroupsStore& store, int index, const char* member);
// Removes the matching group's first member equal to the text.
void group_remove_member(GroupsStore& store, const char* name, const char* member);
// Removes the matching group; later groups move down one place.
void group_remove(GroupsStore& store, const char* name);
// Members of the matching group, 0 when none matches.
int group_member_count(const GroupsStore& store, const char* name);
// The text of member `index` of the matching group; nullptr when there is
// no such group or member.
const char* group_member(const GroupsStore& store, const char* name, int index);
// Empties the store (at program end).
void group_free_all(GroupsStore& store);

// Whether two keys match with A-Z folded to lower case.
bool names_match(const char* a, const char* b);
