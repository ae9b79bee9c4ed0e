// The data files with every list full: reading the four files at start-up
// (the agenda with 100 groups of 10 members among its 1024 entries, 1024
// outbox and 1024 sent items of a full SMS each) and writing them at exit,
// time per call; and reading an agenda whose one group holds 100 000
// members, with x_read, its time over one plain read of the same file. The
// lists stand alone, as the panels hold them.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "app/agenda_panel.h"
#include "app/data_files.h"
#include "app/settings_file.h"
#include "floor.h"
#include "support/temp_folder.h"
#include "ui/artwork.h"

namespace {

constexpr int kGroups = 100;
constexpr int kMembersPerGroup = 10;

// Whole phrases are appended until the text reaches 160 characters, then the excess is cut, so
// each message has the same length however many digits n has.
std::string message(int n) {
  std::string text = "Mensaje " + std::to_string(n) + ": ";
  while (text.size() < 160) text += "nos vemos a las nueve en la plaza. ";
  return text.substr(0, 160);
}

// The \x01 byte parts the name from the number: contact(34) is "Contacto 34", \x01, "610000034".
// The literal is split because a hex escape takes every hex digit after it, and "\x016" would be
// the single byte 0x16.
std::string contact(int n) { return "Contacto " + std::to_string(n) + "\x01" "6" + std::to_string(10000000 + n); }

// The files member points at the settings, groups, lists and servers of this same object, so a
// FullLists has to stay where it was built; a copy would still point into the first one.
struct FullLists {
  Settings settings{};
  GroupsStore groups;
  ListWindow agenda, outbox, sent;
  ServersPanel servers;  // its list alone
  Button toggles[6];
  DataFiles files;
  // Declared before dir, whose initializer reads its path; members are initialized in order of
  // declaration.
  TempFolder folder{"vorlixbench"};
  std::string dir = folder.path().string();

  FullLists() {
    ListOptions contacts;
    contacts.value_column = kAgendaValueColumn;
    ListOptions tray;
    tray.accept_empty_value = 1;
    tray.allow_duplicates = 1;
    init_list(agenda, 296, 80, contacts);
    init_list(outbox, 168, 88, tray);
    init_list(sent, 168, 80, tray);
    init_list(servers.list, 296, 80, {});
    for (Button& toggle : toggles) init_button(toggle, kButtonServers, ButtonKind::toggle, {});
    files.settings = &settings;
    files.groups = &groups;
    files.agenda = &agenda.model;
    files.outbox = &outbox.model;
    files.sent = &sent.model;
    files.servers = &servers;
    const int flags[] = {kFlagServersShown, kFlagAgendaShown, kFlagTrayShown,
                         kFlagHelpShown,    kFlagStatusBarShown, 0};
    // Toggles are registered under the numbers 1 to 6, one above their array index; the sixth goes
    // in with flag 0.
    for (int i = 0; i < 6; ++i) keep_toggle(files, toggles[i], flags[i], i + 1);
    reset_settings();
    // The :: is needed because the member hides the function of the same name.
    settings = ::settings();
    load_settings_from(files, nullptr);
    for (int g = 0; g < kGroups; ++g) {
      const std::string name = "grupo " + std::to_string(g);
      group_add(groups, name.c_str());
      for (int m = 0; m < kMembersPerGroup; ++m) {
        // Each group takes its own run of contacts: group 3 holds 30 to 39, and the last group
        // ends at 999.
        group_add_member(groups, name.c_str(), contact(g * kMembersPerGroup + m).c_str());
      }
      list_add(agenda, ("\x02" + name + "\x01 ").c_str(), kItemPlain);
    }
    // Starts after the group entries, so with 100 of them in the list the contacts added are 100
    // to 1023.
    for (int i = list_count(agenda); i < kListCapacity; ++i) {
      list_add(agenda, contact(i).c_str(), kItemPlain);
    }
    for (int i = 0; i < kListCapacity; ++i) {
      const std::string item = "\x02" "6" + std::to_string(10000000 + i) + "\x01" + message(i);
      list_add(outbox, item.c_str(), kItemFailed);
      list_add(sent, item.c_str(), kItemPlain);
    }
    // Puts the files in the folder, so that a load has full ones to read.
    save_data_files(files, dir.c_str());
  }
};

void BM_LoadFourFullFiles(benchmark::State& state) {
  FullLists lists;
  for (auto _ : state) {
    // Freed within the timed loop, so the figure includes emptying the groups store as well as
    // reading.
    group_free_all(lists.groups);
    load_data_files(lists.files, lists.dir.c_str());
    benchmark::DoNotOptimize(lists.agenda.model.count);
  }
  // Checked once after the loop, on what the last pass left, so that a load cut short is not
  // reported as a fast one.
  if (list_count(lists.agenda) != kListCapacity || list_count(lists.outbox) != kListCapacity ||
      lists.groups.groups.size() != static_cast<std::size_t>(kGroups)) {
    state.SkipWithError("the files did not load whole");
  }
}
BENCHMARK(BM_LoadFourFullFiles)->Unit(benchmark::kMillisecond);

void BM_SaveFourFullFiles(benchmark::State& state) {
  // The constructor has already saved these lists once, which is why the memos are cleared before
  // each timed save.
  FullLists lists;
  for (auto _ : state) {
    // As after a change to each: all four are written.
    for (DataFileMemo& memo : lists.files.memo) memo = DataFileMemo{};
    save_data_files(lists.files, lists.dir.c_str());
  }
}
BENCHMARK(BM_SaveFourFullFiles)->Unit(benchmark::kMillisecond);

constexpr int kBigGroup = 100000;

void BM_LoadAGroupOf100000Members(benchmark::State& state) {
  FullLists lists;
  // Written by hand in the agenda's format: one entry, its group text, the member count, then a
  // line for each member.
  std::string bytes = "1\r\n\x02" "todos\x01 \r\n" + std::to_string(kBigGroup) + "\r\n";
  for (int m = 0; m < kBigGroup; ++m) bytes += contact(m) + "\r\n";
  // Replaces the agenda the constructor saved; the other files in the folder stay as they were.
  const std::string path = data_file_path(lists.dir.c_str(), kContactsFileName);
  std::FILE* out = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), out);
  std::fclose(out);
  const auto load = [&] {
    group_free_all(lists.groups);
    load_data_files(lists.files, lists.dir.c_str());
  };
  for (auto _ : state) load();
  if (group_member_count(lists.groups, "todos") != kBigGroup) state.SkipWithError("the group did not load whole");
  // Allocated ahead of the lambda, so the plain read is timed with its open and close but without
  // the buffer's allocation.
  std::vector<char> read(bytes.size());
  const auto plain_read = [&] {
    std::FILE* in = std::fopen(path.c_str(), "rb");
    benchmark::DoNotOptimize(std::fread(read.data(), 1, read.size(), in));
    std::fclose(in);
  };
  state.counters["x_read"] = floor_bench::alternated_ratio(load, plain_read, 1, 5);
}
BENCHMARK(BM_LoadAGroupOf100000Members)->Unit(benchmark::kMillisecond);

}  // namespace
