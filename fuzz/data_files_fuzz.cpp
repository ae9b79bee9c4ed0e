// The same bytes read as the settings file (into the record, the toggles
// and the servers list) and as the contacts file with the real group
// reader. Whatever the bytes: the record's texts stay terminated, the
// servers list holds one to ten gateway entries, the toggles are on or off,
// and the groups store keeps its rules (at most 1024 groups, no two names
// alike, no member twice in a group, every member text within a slot).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/data_files.h"
#include "app/settings_file.h"
#include "net/gateway_table.h"
#include "ui/artwork.h"

namespace {

template <std::size_t N>
void check_terminated(const char (&field)[N]) {
  if (std::memchr(field, '\0', N) == nullptr) std::abort();
}

bool is_gateway_entry(const char* text) {
  for (int g = 0; g < kGatewayCount; ++g) {
    if (gateway_row_text(g) == text) return true;
  }
  return false;
}

struct Records {
  GroupsStore groups;
  ListWindow agenda;
  ListWindow outbox;
  ListWindow sent;
  ServersPanel servers;  // its list alone
  Button toggles[6];
  DataFiles files;

  Records() {
    ListOptions contacts;
    contacts.value_column = 32;
    if (init_list(agenda, 296, 80, contacts) != 0 || init_list(servers.list, 296, 80, {}) != 0) {
      std::abort();
    }
    for (Button& toggle : toggles) init_button(toggle, kButtonServers, ButtonKind::toggle, {});
    files.groups = &groups;
    files.agenda = &agenda.model;
    files.outbox = &outbox.model;
    files.sent = &sent.model;
    files.servers = &servers;
    const int flags[] = {kFlagServersShown, kFlagAgendaShown, kFlagTrayShown,
                         kFlagHelpShown,    kFlagStatusBarShown, 0};
    for (int i = 0; i < 6; ++i) keep_toggle(files, toggles[i], flags[i], i + 1);
  }
};

void check_groups(const GroupsStore& store) {
  if (store.groups.size() > static_cast<std::size_t>(kMaxGroups)) std::abort();
  for (std::size_t i = 0; i < store.groups.size(); ++i) {
    const Group& group = store.groups[i];
    if (group_index(store, group.name.c_str()) != static_cast<int>(i)) std::abort();
    if (group.member_set.size() != group.members.size()) std::abort();
    for (std::size_t m = 0; m < group.members.size(); ++m) {
      if (group.members[m].size() >= static_cast<std::size_t>(kMemberTextSize)) std::abort();
      for (std::size_t n = 0; n < m; ++n) {
        if (group.members[n] == group.members[m]) std::abort();
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Records records;
  Settings s{};
  records.files.settings = &s;
  std::FILE* file = fmemopen(const_cast<std::uint8_t*>(data), size, "rb");
  if (file == nullptr && size > 0) std::abort();
  load_settings_from(records.files, file);
  if (file != nullptr) std::fclose(file);
  check_terminated(s.signature);
  check_terminated(s.proxy_host);
  check_terminated(s.proxy_port);
  const int servers = list_count(records.servers.list);
  // Whatever the file holds, each gateway once.
  if (servers != 10) std::abort();
  for (int i = 0; i < servers; ++i) {
    ListSlot text;
    list_get_text(records.servers.list, i, text, sizeof text);
    if (!is_gateway_entry(text)) std::abort();
  }
  for (const Button& toggle : records.toggles) {
    if (toggle.state != 0 && toggle.state != 1) std::abort();
  }

  group_free_all(records.groups);
  ListFileReader contacts(reinterpret_cast<const char*>(data), size);
  list_load_from(records.agenda.model, contacts, bind_callback<read_group>(records.groups), kItemPlain);
  check_groups(records.groups);
  return 0;
}
