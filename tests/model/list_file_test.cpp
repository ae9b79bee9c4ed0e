#include "model/list_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/list_contents.h"
#include "support/temp_folder.h"

namespace {

using namespace std::string_literals;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

const std::string kEol = "\r\n";

// Extra lines in the way the agenda keeps its groups: a bold item is
// followed by its member count and its members.
struct Groups {
  std::vector<std::string> members = {"Ana\x01" "600", "Bea\x01" "700"};
  std::vector<std::vector<std::string>> read;  // per bold item loaded
};

void write_members(Groups& groups, const char* text, ListFileWriter& file) {
  if (text[0] != kBoldMarker) return;
  file.write_number(static_cast<int>(groups.members.size()));
  for (const std::string& member : groups.members) file.write_line(member.c_str());
}

void read_members(Groups& groups, const char* text, bool, ListFileReader& file) {
  if (text[0] != kBoldMarker) return;
  std::vector<std::string> members;
  int n = 0;
  if (file.read_number(&n)) {
    char line[kListSlotSize];
    for (int i = 0; i < n && file.read_line(line, sizeof line); ++i) members.emplace_back(line);
  }
  groups.read.push_back(members);
}

ListRules agenda_options() { return {}; }

TEST(ListFile, SaveThenLoadGivesTheSameItemsAndExtraLines) {
  TempFolder folder;
  const std::string path = folder.file("contactos.vlx");
  Groups groups;
  ListModel list;
  ASSERT_EQ(init_model(list, agenda_options()), 0);
  const std::vector<std::string> items = {"\x02" "Amigos\x01 ", "Ana\x01" "600",
                                          "Íñigo Ruiz\x01" "611\t22", "\x02" "Trabajo\x01 "};
  for (const std::string& item : items) model_add(list, item.c_str(), kItemSending);
  ASSERT_EQ(list_save(list, path.c_str(), bind_callback<write_members>(groups)), 0);

  std::string want = "4" + kEol;
  for (const std::string& item : items) {
    want += item + kEol;
    if (item[0] == kBoldMarker) want += "2" + kEol + "Ana\x01" "600" + kEol + "Bea\x01" "700" + kEol;
  }
  EXPECT_EQ(read_file(path), want);

  ListModel loaded;
  ASSERT_EQ(init_model(loaded, agenda_options()), 0);
  model_add(loaded, "old\x01" "1", kItemPlain);  // loading starts from an empty list
  list_load(loaded, path.c_str(), bind_callback<read_members>(groups), kItemFailed);
  EXPECT_EQ(texts_of(loaded), items);
  for (int i = 0; i < loaded.count; ++i) EXPECT_EQ(loaded.states[i], kItemFailed);
  ASSERT_EQ(groups.read.size(), 2u);
  EXPECT_EQ(groups.read[0], groups.members);
  EXPECT_EQ(groups.read[1], groups.members);
}

TEST(ListFile, AMissingFileLeavesTheListEmptyAndAnUnwritableOneIsRefused) {
  TempFolder folder;
  ListModel list;
  ASSERT_EQ(init_model(list, agenda_options()), 0);
  model_add(list, "Ana\x01" "600", kItemPlain);
  list_load(list, folder.file("none.vlx").c_str(), {}, kItemPlain);
  EXPECT_EQ(list.count, 0);

  model_add(list, "Ana\x01" "600", kItemPlain);
  EXPECT_EQ(list_save(list, folder.file("no/such/folder.vlx").c_str()), -1);
  // The old file stays whole when a save cannot be made.
  const std::string path = folder.file("enviados.vlx");
  write_file(path, "1\nBea\x01" "700\n");
  EXPECT_EQ(list_save(list, (path + "/x").c_str()), -1);
  EXPECT_EQ(read_file(path), "1\nBea\x01" "700\n");
}

struct LoadCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> items;
  ListLoad load = ListLoad::whole;  // damaged: something in the file is not in the list
};
constexpr ListLoad kDamaged = ListLoad::damaged;

class ListLoading : public testing::TestWithParam<LoadCase> {};

TEST_P(ListLoading, ReadsWhatTheFileHolds) {
  const LoadCase& c = GetParam();
  ListModel list;
  ASSERT_EQ(init_model(list, agenda_options()), 0);
  ListFileReader file(c.bytes.data(), c.bytes.size());
  EXPECT_EQ(list_load_from(list, file, {}, kItemPlain), c.load);
  EXPECT_EQ(texts_of(list), c.items);
}

const std::string kLong = "Larga\x01" + std::string(2500, 'x');

const LoadCase kLoads[] = {
    {"CountFiveWithThreeLines", "5\nA\x01" "1\nB\x01" "2\nC\x01" "3\n",
     {"A\x01" "1", "B\x01" "2", "C\x01" "3"}},
    {"CountBelowTheLines", "2\nA\x01" "1\nB\x01" "2\nC\x01" "3\n", {"A\x01" "1", "B\x01" "2"}, kDamaged},
    {"CountZero", "0\nA\x01" "1\n", {}, kDamaged},
    {"CountNotANumber", "muchos\nA\x01" "1\nB\x01" "2\n", {"A\x01" "1", "B\x01" "2"}, kDamaged},
    // Without its count line the first line is an item.
    {"NoCountLine", "A\x01" "1\nB\x01" "2\n", {"A\x01" "1", "B\x01" "2"}},
    {"CountNegative", "-1\nA\x01" "1\nB\x01" "2\n", {"A\x01" "1", "B\x01" "2"}},
    {"CountAboveTheCapacity", "5000\nA\x01" "1\n", {"A\x01" "1"}},
    // A line without a separator is skipped but counts as an item.
    {"LinesWithoutSeparator", "3\nA\x01" "1\nsegunda linea\nB\x01" "2\nC\x01" "3\n",
     {"A\x01" "1", "B\x01" "2"}, kDamaged},
    {"WindowsLineEnds", "2\r\nA\x01" "1\r\nB\x01" "2\r\n", {"A\x01" "1", "B\x01" "2"}},
    // A CR alone ends a line too, as in files from old systems.
    {"CarriageReturnsAlone", "3\rA\x01" "1\r\rB\x01" "2\r\nC\x01" "3\r", {"A\x01" "1", "B\x01" "2", "C\x01" "3"}},
    // A CR LF just past the cut is no part of the text either.
    {"CrLfAfterAFullSlot", "1\r\n" + kLong.substr(0, 1999) + "\r\n", {kLong.substr(0, 1999)}},
    // Blank lines and the blanks that start a line are skipped.
    {"BlankLinesAndLeadingBlanks", "2\n\n\n   A\x01" "1\n\t \nB\x01" "2", {"A\x01" "1", "B\x01" "2"}},
    // Cut at 1999 bytes; the rest of the line is not the next item.
    {"LongLineIsCut", "2\n" + kLong + "\nB\x01" "2\n", {kLong.substr(0, 1999), "B\x01" "2"}, kDamaged},
    {"Empty", "", {}},
    {"OnlyTheCount", "3\n", {}},
    // A zero byte is dropped; the rest of its line is kept.
    {"ZeroByteInALine", "2\nA\x01" "1\0zz\n\0B\x01" "2\n"s, {"A\x01" "1zz", "B\x01" "2"}, kDamaged},
};
INSTANTIATE_TEST_SUITE_P(Files, ListLoading, testing::ValuesIn(kLoads),
                         [](const testing::TestParamInfo<LoadCase>& info) {
                           return info.param.name;
                         });

TEST(ListFile, NoCountLoadsAtMostAFullList) {
  std::string bytes = "x\n";
  for (int i = 0; i < 1100; ++i) bytes += "k" + std::to_string(i) + "\x01v\n";
  ListModel list;
  ASSERT_EQ(init_model(list, agenda_options()), 0);
  ListFileReader file(bytes.data(), bytes.size());
  EXPECT_EQ(list_load_from(list, file, {}, kItemPlain), ListLoad::damaged);
  EXPECT_EQ(list.count, kListCapacity);
  EXPECT_EQ(texts_of(list).back(), "k1023\x01v");
}

TEST(ListFile, ControlBytesSurviveTheRoundTrip) {
  TempFolder folder;
  const std::string path = folder.file("noenviados.vlx");
  ListRules tray;
  tray.accept_empty_value = 1;
  tray.allow_duplicates = 1;
  ListModel list;
  ASSERT_EQ(init_model(list, tray), 0);
  const std::vector<std::string> items = {"600123456\x01" "Hola\x02" "que\x01tal", "\x01\x02",
                                          "\x02\x01" "x", "600123456\x01" "Hola\x02" "que\x01tal"};
  for (const std::string& item : items) model_add(list, item.c_str(), kItemSending);
  ASSERT_EQ(list_save(list, path.c_str()), 0);
  ListModel loaded;
  ASSERT_EQ(init_model(loaded, tray), 0);
  list_load(loaded, path.c_str(), {}, kItemFailed);
  EXPECT_EQ(texts_of(loaded), items);
}

}  // namespace
