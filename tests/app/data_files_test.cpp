#include "app/data_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <map>
#include <string>
#include <vector>

#include "app/agenda_panel.h"
#include "app/sent_journal.h"
#include "app/settings_file.h"
#include "base/status_line.h"
#include "net/gateway_table.h"
#include "platform/files.h"
#include "platform/files_testing.h"
#include "support/built_main_window.h"
#include "support/file_bytes.h"
#include "support/temp_folder.h"
#include "ui/artwork.h"

namespace {

std::string with_line_end(const std::string& crlf, const char* line_end) {
  std::string out;
  for (std::size_t at = 0, next; at < crlf.size(); at = next + 2) {
    next = crlf.find("\r\n", at);
    if (next == std::string::npos) next = crlf.size();
    out += crlf.substr(at, next - at);
    if (next < crlf.size()) out += line_end;
  }
  return out;
}

bool status_holds(const std::string& line) {
  return std::string(status_snapshot().text).find(line) != std::string::npos;
}

int status_count(const std::string& line) {
  const std::string text = status_snapshot().text;
  int n = 0;
  for (std::size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
  return n;
}

// The toggles log their on_click in order.
struct Toggle {
  const char* name;
  std::vector<std::string>* log;
};
void note_click(Toggle& toggle, int state) {
  toggle.log->push_back(std::string(toggle.name) + (state != 0 ? " on" : " off"));
}

// The records the files go into, standing alone: lists without windows
// made with their panels' options, toggles without windows.
class DataFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_settings();
    ListOptions contacts;
    contacts.value_column = kAgendaValueColumn;
    ListOptions tray;
    tray.accept_empty_value = 1;
    tray.allow_duplicates = 1;
    ASSERT_EQ(init_list(agenda, 296, 80, contacts), 0);
    ASSERT_EQ(init_list(outbox, 168, 88, tray), 0);
    ASSERT_EQ(init_list(sent, 168, 80, tray), 0);
    ASSERT_EQ(init_list(servers_list, 296, 80, ListOptions{}), 0);
    Button* buttons[] = {&servers, &agenda_toggle, &tray_toggle, &help, &status_bar, &configure};
    for (int i = 0; i < 6; ++i) {
      toggles[i] = {kToggleNames[i], &clicks};
      init_button(*buttons[i], kButtonServers, ButtonKind::toggle,
                  bind_callback<note_click>(toggles[i]));
    }
    files.settings = &settings();
    files.groups = &groups;
    files.agenda = &agenda.model;
    files.outbox = &outbox.model;
    files.sent = &sent.model;
    files.servers = &servers_panel;
    // As the main window keeps them.
    keep_toggle(files, servers, kFlagServersShown, 4);
    keep_toggle(files, agenda_toggle, kFlagAgendaShown, 2);
    keep_toggle(files, tray_toggle, kFlagTrayShown, 3);
    keep_toggle(files, help, kFlagHelpShown, 1);
    keep_toggle(files, status_bar, kFlagStatusBarShown, 0);
    keep_toggle(files, configure, 0, kFirstStartLastTurn);
  }
  void TearDown() override {
    platform::fail_temp_file(0);
    platform::fail_file_flush(0);
    reset_settings();
    reset_status_line();
  }

  std::string path(const char* name) const { return folder.file(name); }
  // As before any load: the next save writes every file.
  void forget_the_disk() {
    for (DataFileMemo& memo : files.memo) memo = DataFileMemo{};
  }
  const char* dir() const { return folder_name.c_str(); }
  static std::vector<std::string> texts(ListWindow& list) {
    std::vector<std::string> out;
    for (int i = 0; i < list_count(list); ++i) {
      ListSlot text;
      list_get_text(list, i, text, sizeof text);
      out.push_back(text);
    }
    return out;
  }
  std::vector<std::string> server_texts(std::vector<int> gateways) {
    std::vector<std::string> out;
    for (int g : gateways) out.push_back(gateway_row_text(g));
    return out;
  }

  static constexpr const char* kToggleNames[6] = {"servers", "agenda", "tray",
                                                  "help",    "status", "configure"};
  TempFolder folder;
  std::string folder_name = folder.path().string();
  GroupsStore groups;
  ListWindow agenda, outbox, sent;
  ServersPanel servers_panel;  // its list alone
  ListWindow& servers_list = servers_panel.list;
  Button servers, agenda_toggle, tray_toggle, help, status_bar, configure;
  Toggle toggles[6];
  std::vector<std::string> clicks;
  DataFiles files;
};

const std::vector<int> kTableOrder{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};

TEST_F(DataFilesTest, AFirstStartShowsThePanelsAndWritesTheDefaults) {
  load_data_files(files, dir());
  EXPECT_EQ(list_count(agenda), 0);
  EXPECT_EQ(list_count(outbox), 0);
  EXPECT_EQ(list_count(sent), 0);
  EXPECT_EQ(texts(servers_list), server_texts(kTableOrder));
  // The help band first, the configuration dialog last; the status bar
  // stays hidden.
  EXPECT_EQ(clicks, (std::vector<std::string>{"help on", "agenda on", "tray on", "servers on",
                                              "configure on"}));
  EXPECT_EQ(status_bar.state, 0);

  save_data_files(files, dir());
  EXPECT_EQ(read_file(path("vorlix.vlx")),
            "\r\n382\r\n0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n192.168.0.1\r\n8080\r\n");
  for (const char* name : {"contactos.vlx", "noenviados.vlx", "enviados.vlx"}) {
    EXPECT_EQ(read_file(path(name)), "0\r\n") << name;
  }
}

// A set of files as the program writes them on Windows.
const std::string kContacts =
    "6\r\n"
    "Ana\x01" "600111222\r\n"
    "\x02" "Familia\x01 \r\n"
    "2\r\n"
    "Ana\x01" "600111222\r\n"
    "Luis\x01" "600333444\r\n"
    "\x01" "611222333\r\n"
    "\x02" "vacío\x01 \r\n"
    "0\r\n"
    "Bea\x01" "699000111\r\n"
    "\x02" "AMIGOS\x01 \r\n"
    "1\r\n"
    "Bea\x01" "699000111\r\n";
const std::string kOutbox =
    "2\r\n"
    "\x02" "600111222\x01" "Hola\r\n"
    "\x02" "600111222\x01" "Hola\r\n";
const std::string kSent =
    "2\r\n"
    "\x02" "611222333\x01" "Adiós, ¿vale?\r\n"
    "\x02" "699000111\x01\r\n";
// Signature on, servers, tray and status bar shown, proxy on, reserved;
// no numbering, no reversed order, no agenda, no helps.
const std::string kSettings =
    "-- Ana\r\n917\r\n4\r\n0\r\n9\r\n1\r\n2\r\n3\r\n5\r\n6\r\n7\r\n8\r\n127.0.0.1\r\n3128\r\n";

TEST_F(DataFilesTest, FilesComeBackByteForByteAndFromOtherLineEndsToo) {
  for (const char* line_end : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(testing::PrintToString(line_end));
    const auto as_read = [&](const std::string& s) { return with_line_end(s, line_end); };
    write_file(path("contactos.vlx"), as_read(kContacts));
    write_file(path("noenviados.vlx"), as_read(kOutbox));
    write_file(path("enviados.vlx"), as_read(kSent));
    write_file(path("vorlix.vlx"), as_read(kSettings));
    group_free_all(groups);
    reset_settings();
    clicks.clear();

    load_data_files(files, dir());
    EXPECT_EQ(list_count(agenda), 6);
    EXPECT_EQ(list_count(outbox), 2);
    EXPECT_EQ(list_count(sent), 2);
    EXPECT_EQ(outbox.model.states[0], kItemFailed);
    EXPECT_EQ(sent.model.states[0], kItemPlain);
    // Group names come in folded; members in their order.
    EXPECT_EQ(group_member_count(groups, "familia"), 2);
    EXPECT_STREQ(group_member(groups, "familia", 1), "Luis\x01" "600333444");
    EXPECT_EQ(group_index(groups, "vacío"), 1);
    EXPECT_EQ(group_member_count(groups, "amigos"), 1);
    EXPECT_STREQ(settings().signature, "-- Ana");
    EXPECT_EQ(settings().signature_on, 1);
    EXPECT_EQ(settings().numbering, 0);
    EXPECT_EQ(settings().reversed, 0);
    EXPECT_EQ(settings().proxy_on, 1);
    EXPECT_STREQ(settings().proxy_host, "127.0.0.1");
    EXPECT_STREQ(settings().proxy_port, "3128");
    EXPECT_EQ(clicks, (std::vector<std::string>{"servers on", "agenda off", "tray on", "help off",
                                                "status on"}));
    EXPECT_EQ(configure.state, 0);
    EXPECT_EQ(texts(servers_list), server_texts({4, 0, 9, 1, 2, 3, 5, 6, 7, 8}));

    // Nothing changed: nothing is written.
    EXPECT_EQ(save_data_files(files, dir()), "");
    EXPECT_EQ(read_file(path("vorlix.vlx")), as_read(kSettings));
    forget_the_disk();
    const int flushed = platform::files_flushed();
    save_data_files(files, dir());
    // Each of the four on the disk before it takes the old one's place.
    EXPECT_EQ(platform::files_flushed() - flushed, 4);
    EXPECT_EQ(read_file(path("contactos.vlx")), kContacts);
    EXPECT_EQ(read_file(path("noenviados.vlx")), kOutbox);
    EXPECT_EQ(read_file(path("enviados.vlx")), kSent);
    EXPECT_EQ(read_file(path("vorlix.vlx")), kSettings);
  }
}

TEST_F(DataFilesTest, StatesAreNotKeptAndLineBreaksInATextBecomeSpaces) {
  // A send still running at exit, and a message pasted with line breaks.
  list_add(outbox, "\x02" "600111222\x01" "uno\r\ndos\nfin", kItemSending);
  list_add(outbox, "\x02" "600333444\x01" "otro", kItemSending);
  list_add(sent, "\x02" "600111222\x01" "visto", kItemPlain);
  save_data_files(files, dir());
  EXPECT_EQ(read_file(path("noenviados.vlx")),
            "2\r\n\x02" "600111222\x01" "uno  dos fin\r\n\x02" "600333444\x01" "otro\r\n");
  load_data_files(files, dir());
  ASSERT_EQ(list_count(outbox), 2);
  EXPECT_EQ(outbox.model.states[0], kItemFailed);
  EXPECT_EQ(outbox.model.states[1], kItemFailed);
  EXPECT_EQ(texts(outbox)[1], "\x02" "600333444\x01" "otro");
  EXPECT_EQ(sent.model.states[0], kItemPlain);
}

TEST_F(DataFilesTest, ServerPositions) {
  const std::string head = "\r\n510\r\n";
  const std::string tail = "127.0.0.1\r\n9\r\n";
  // Repeats, gaps and indices outside the table are repaired: each gateway
  // once, the valid ones in their order, the missing ones after them.
  write_file(path("vorlix.vlx"), head + "2\r\n2\r\n12\r\nx\r\n-1\r\n5\r\n9\r\n9\r\n0\r\n1\r\n" + tail);
  EXPECT_EQ(load_settings(files, path("vorlix.vlx").c_str()), ListLoad::damaged);
  EXPECT_EQ(texts(servers_list), server_texts({2, 5, 9, 0, 1, 3, 4, 6, 7, 8}));
  ASSERT_EQ(save_settings(files, path("vorlix.vlx").c_str()), 0);
  const std::string repaired = head + "2\r\n5\r\n9\r\n0\r\n1\r\n3\r\n4\r\n6\r\n7\r\n8\r\n" + tail;
  EXPECT_EQ(read_file(path("vorlix.vlx")), repaired);
  // And the repaired file reads back as it is.
  EXPECT_EQ(load_settings(files, path("vorlix.vlx").c_str()), ListLoad::whole);
  EXPECT_EQ(texts(servers_list), server_texts({2, 5, 9, 0, 1, 3, 4, 6, 7, 8}));

  // A short list with a text that is no gateway's entry.
  list_clear(servers_list);
  add_server_row(servers_panel, 5);
  list_add(servers_list, "otro\x01servidor", 0);
  add_server_row(servers_panel, 7);
  ASSERT_EQ(save_settings(files, path("vorlix.vlx").c_str()), 0);
  const std::string written = read_file(path("vorlix.vlx"));
  EXPECT_EQ(written.substr(written.find("5\r\n")), "5\r\n0\r\n7\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n" + tail);
}

// Without a flags word that can be read, the panels open as at a first
// start; the lines that could be read are kept.
TEST_F(DataFilesTest, ASettingsFileWithoutItsFlagsKeepsWhatCouldBeRead) {
  struct Case {
    const char* bytes;
    const char* signature;
    std::vector<int> servers;
    const char* proxy_host;
  };
  const Case cases[] = {
      {"", "", kTableOrder, kDefaultProxyHost},
      {"-- firma\r\n", "-- firma", kTableOrder, kDefaultProxyHost},
      {"-- firma\r\nno es un número\r\n4\r\n", "-- firma", {4, 0, 1, 2, 3, 5, 6, 7, 8, 9}, kDefaultProxyHost},
      {"-- firma\r\n\r\n9\r\n8\r\n7\r\n6\r\n5\r\n4\r\n3\r\n2\r\n1\r\n0\r\n  proxy.lan\r\n3128\r\n",
       "-- firma", {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, "proxy.lan"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.bytes);
    reset_settings();
    clicks.clear();
    write_file(path("vorlix.vlx"), k.bytes);
    load_settings(files, path("vorlix.vlx").c_str());
    EXPECT_STREQ(settings().signature, k.signature);
    EXPECT_STREQ(settings().proxy_host, k.proxy_host);
    EXPECT_EQ(settings().numbering, 1);
    EXPECT_EQ(clicks.size(), 5u);
    EXPECT_EQ(configure.state, 1);
    EXPECT_EQ(texts(servers_list), server_texts(k.servers));
  }
}

TEST_F(DataFilesTest, GroupsComeInWithTheAgendaAndAreWrittenFromTheStore) {
  // More members promised than the file holds: the file's end ends them.
  write_file(path("contactos.vlx"),
             "2\r\n\x02" "Trabajo\x01 \r\n3\r\nEva\x01" "600\r\n\r\n  Juan\x01" "601\r\n");
  load_data_files(files, dir());
  EXPECT_EQ(texts(agenda), std::vector<std::string>{"\x02" "Trabajo\x01 "});
  ASSERT_EQ(group_member_count(groups, "TRABAJO"), 2);
  EXPECT_STREQ(group_member(groups, "trabajo", 1), "Juan\x01" "601");

  // A group changed in the store is written as it is now; an agenda group
  // the store does not hold gets no members; a store group without an
  // agenda entry is not written.
  group_add_member(groups, "trabajo", "Ana\x01" "602");
  group_add(groups, "suelto");
  list_add(agenda, "\x02" "Perdido\x01 ", kItemPlain);
  save_data_files(files, dir());
  EXPECT_EQ(read_file(path("contactos.vlx")),
            "2\r\n\x02" "Trabajo\x01 \r\n3\r\nEva\x01" "600\r\nJuan\x01" "601\r\nAna\x01" "602\r\n"
            "\x02" "Perdido\x01 \r\n0\r\n");
}

TEST_F(DataFilesTest, AGroupTheAgendaRefusesBringsNoMembersAndNoCountLineTakesNoContact) {
  // A group item with an empty value, which the agenda refuses, then one
  // without its member count line.
  write_file(path("contactos.vlx"), "4\r\n\x02" "Familia\x01\r\n1\r\nAna\x01" "600\r\n"
                                    "\x02" "Trabajo\x01 \r\nLuis\x01" "601\r\nEva\x01" "602\r\n");
  load_data_files(files, dir());
  EXPECT_EQ(texts(agenda), (std::vector<std::string>{"\x02" "Trabajo\x01 ", "Luis\x01" "601",
                                                     "Eva\x01" "602"}));
  EXPECT_EQ(group_index(groups, "familia"), -1);
  EXPECT_EQ(group_index(groups, "trabajo"), 0);
  EXPECT_EQ(group_member_count(groups, "trabajo"), 0);
}

TEST_F(DataFilesTest, AStartRemovesTheCopiesACrashLeft) {
  write_file(path("contactos.vlx"), kContacts);
  const std::vector<std::string> left = {"contactos.vlx.new", "noenviados.vlx.new", "enviados.vlx.new",
                                         "vorlix.vlx.new", "contactos.vlx.bak.new"};
  for (const std::string& name : left) write_file(path(name.c_str()), "medio");
  // Unique copies of runs that are gone go, however young; one a run is
  // writing now stays, and other names are not the program's.
  const auto written_ago = [&](const std::string& name, int seconds) {
    if (!std::filesystem::exists(path(name.c_str()))) write_file(path(name.c_str()), "medio");
    std::filesystem::last_write_time(path(name.c_str()), std::filesystem::file_time_type::clock::now() -
                                                             std::chrono::seconds(seconds));
  };
  written_ago("vlx1A2F.tmp", 3600);
  written_ago("vlxQ3b9Zk", 3600);
  written_ago("vlx0C41.tmp", 5);
  written_ago("vlxnotas.tmp", 3600);
  written_ago("vlxB2.txt", 3600);
  std::string being_written;
  std::FILE* open_copy = platform::create_temp_file_beside(path("respuesta.html").c_str(), false, &being_written);
  ASSERT_NE(open_copy, nullptr);
  const std::string being_written_name = std::filesystem::path(being_written).filename().string();
  written_ago(being_written_name, 3600);
  // What a crash left beside the log: a copy of a rewrite, and the entry a
  // killed copy left waiting, which comes into the log.
  write_file(path("log.html.new"), "<html>medio");
  write_file(path("log.html.wait3"), "1000 7\nperdidaend\n");
  load_data_files(files, dir());
  for (const std::string& name : left) EXPECT_FALSE(std::filesystem::exists(path(name.c_str()))) << name;
  for (const char* gone : {"vlx1A2F.tmp", "vlxQ3b9Zk", "vlx0C41.tmp", "log.html.new", "log.html.wait3"}) {
    EXPECT_FALSE(std::filesystem::exists(path(gone))) << gone;
  }
  for (const std::string& kept : {std::string("vlxnotas.tmp"), std::string("vlxB2.txt"), being_written_name}) {
    EXPECT_TRUE(std::filesystem::exists(path(kept.c_str()))) << kept;
  }
  EXPECT_NE(read_file(path("log.html")).find("perdida"), std::string::npos);
  std::fclose(open_copy);
  std::remove(being_written.c_str());
  EXPECT_EQ(list_count(agenda), 6);
}

TEST_F(DataFilesTest, AFileNotReadWholeIsKeptBesideItBeforeItIsWrittenOver) {
  std::string many = "5000\r\n";
  for (int i = 0; i < 5000; ++i) many += "\x02" "6" + std::to_string(i) + "\x01" "hola\r\n";
  struct Case {
    const char* name;
    const char* file;
    std::string bytes;
  };
  const Case cases[] = {
      {"MoreThanAListHolds", "enviados.vlx", many},
      {"AZeroByte", "contactos.vlx", std::string("1\r\nAna\x01" "6\0" "00\r\n", 12)},
      {"ALineWithoutSeparator", "noenviados.vlx", "2\r\n\x02" "600\x01" "uno\r\nroto\r\n"},
      {"AMemberCountMissing", "contactos.vlx", "2\r\n\x02" "Trabajo\x01 \r\nLuis\x01" "601\r\n"},
      {"FlagsUnreadable", "vorlix.vlx",
       "-- Ana\r\nxx\r\n4\r\n0\r\n9\r\n1\r\n2\r\n3\r\n5\r\n6\r\n7\r\n8\r\n127.0.0.1\r\n3128\r\n"},
      {"ServersRepeated", "vorlix.vlx",
       "\r\n510\r\n4\r\n4\r\n9\r\n1\r\n2\r\n3\r\n5\r\n6\r\n7\r\n8\r\n127.0.0.1\r\n3128\r\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TempFolder here;
    const std::string where = here.path().string();
    reset_status_line();
    reset_settings();
    write_file(here.file(k.file), k.bytes);
    status_bar.state = 0;
    load_data_files(files, where.c_str());
    const std::string backup = here.file(k.file) + ".bak";
    EXPECT_TRUE(read_file(backup) == k.bytes);
    EXPECT_TRUE(status_holds(std::string(k.file) + " no se ha leído entero: copia en " + k.file + ".bak"));
    // The bar that shows the line, hidden by default, is shown.
    EXPECT_EQ(status_bar.state, 1);
    // Every list and the settings change: each file is written, the copy stays.
    for (ListWindow* list : {&agenda, &outbox, &sent}) {
      if (list_count(*list) > 0) {
        list_remove_at(*list, 0);
      } else {
        list_add(*list, "\x02" "699\x01" "nuevo", kItemPlain);
      }
    }
    settings().signature_on = !settings().signature_on;
    EXPECT_EQ(save_data_files(files, where.c_str()), "");
    EXPECT_TRUE(read_file(here.file(k.file)) != k.bytes);
    EXPECT_TRUE(read_file(backup) == k.bytes);
  }
  // The flags could not be read: the signature and the proxy could.
  EXPECT_STREQ(settings().proxy_host, "127.0.0.1");
  reset_settings();
  write_file(path("vorlix.vlx"), cases[4].bytes);
  load_data_files(files, dir());
  EXPECT_STREQ(settings().signature, "-- Ana");
  EXPECT_STREQ(settings().proxy_port, "3128");
  EXPECT_EQ(texts(servers_list), server_texts({4, 0, 9, 1, 2, 3, 5, 6, 7, 8}));
}

TEST_F(DataFilesTest, AtExitAFileReadFromAnotherFormIsWrittenInTheProgramsOwn) {
  struct Case {
    const char* name;
    const char* file;
    std::string bytes;
  };
  const Case cases[] = {
      {"LineFeedsOnly", "noenviados.vlx", "1\n\x02" "600\x01" "uno\n"},
      {"ACountOverTheItems", "enviados.vlx", "5\r\n\x02" "600\x01" "uno\r\n\x02" "601\x01" "dos\r\n"},
      {"ABlankLine", "enviados.vlx", "2\r\n\x02" "600\x01" "uno\r\n\r\n"},
      {"ALineWithoutSeparator", "noenviados.vlx", "2\r\n\x02" "600\x01" "uno\r\nroto\r\n"},
      {"AgendaKeysRepeated", "contactos.vlx", "2\r\nAna\x01" "600\r\nAna\x01" "601\r\n"},
      {"ServersRepeated", "vorlix.vlx",
       "\r\n510\r\n4\r\n4\r\n9\r\n1\r\n2\r\n3\r\n5\r\n6\r\n7\r\n8\r\n127.0.0.1\r\n3128\r\n"},
      {"JunkAfterTheSettings", "vorlix.vlx",
       "\r\n510\r\n0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n127.0.0.1\r\n3128\r\nbasura\r\n"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TempFolder here;
    const std::string where = here.path().string();
    reset_settings();
    write_file(here.file(k.file), k.bytes);
    load_data_files(files, where.c_str());
    // Rounds between write only what changed.
    EXPECT_EQ(save_data_files(files, where.c_str(), false), "");
    EXPECT_TRUE(read_file(here.file(k.file)) == k.bytes);
    EXPECT_EQ(save_data_files(files, where.c_str(), true, true), "");
    const std::string own = read_file(here.file(k.file));
    EXPECT_TRUE(own != k.bytes);
    EXPECT_EQ(own.find("\r\n\r\n"), std::string::npos);
    EXPECT_EQ(std::count(own.begin(), own.end(), '\n'), std::count(own.begin(), own.end(), '\r'));
    // What is read back is in that form already: the next exit writes nothing.
    load_data_files(files, where.c_str());
    const int flushed = platform::files_flushed();
    EXPECT_EQ(save_data_files(files, where.c_str(), true, true), "");
    EXPECT_EQ(platform::files_flushed(), flushed);
    EXPECT_TRUE(read_file(here.file(k.file)) == own);
  }
  // A count over the items: the count the program writes.
  TempFolder here;
  write_file(here.file("enviados.vlx"), cases[1].bytes);
  load_data_files(files, here.path().string().c_str());
  save_data_files(files, here.path().string().c_str(), true, true);
  EXPECT_EQ(read_file(here.file("enviados.vlx")), "2\r\n\x02" "600\x01" "uno\r\n\x02" "601\x01" "dos\r\n");
}

// The disk as a crash leaves it while one of two equal messages and a third
// moved to the sent items, at each point of the lists' save.
TEST_F(DataFilesTest, TheJournalOfMovesPutsEachSentMessageInTheSentItemsOnce) {
  const std::string hola = "\x02" "600111222\x01" "Hola";
  const std::string otro = "\x02" "611\x01" "Otro";
  const std::string before_outbox = "3\r\n" + hola + "\r\n" + hola + "\r\n" + otro + "\r\n";
  const std::string before_sent = "1\r\n" + hola + "\r\n";
  const std::string after_outbox = "1\r\n" + hola + "\r\n";
  const std::string after_sent = "3\r\n" + hola + "\r\n" + hola + "\r\n" + otro + "\r\n";
  struct Case {
    const char* name;
    std::string outbox, sent;
    bool torn_line;  // a third move cut by the crash
  };
  const Case cases[] = {
      {"NeitherWritten", before_outbox, before_sent, false},
      {"OutboxWrittenOnly", after_outbox, before_sent, false},
      {"SentWrittenOnly", before_outbox, after_sent, false},
      {"BothWrittenJournalLeft", after_outbox, after_sent, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TempFolder here;
    const std::string where = here.path().string();
    const std::string journal = here.file(kSentJournalFileName);
    // The moves as the window journals them: counts just before each.
    ASSERT_TRUE(journal_move(journal.c_str(), hola.c_str(), 2, 1));
    ASSERT_TRUE(journal_move(journal.c_str(), otro.c_str(), 1, 0));
    if (k.torn_line) {
      std::ofstream(journal, std::ios::binary | std::ios::app) << "1 3 " << hola;
    }
    write_file(here.file("noenviados.vlx"), k.outbox);
    write_file(here.file("enviados.vlx"), k.sent);
    load_data_files(files, where.c_str());
    EXPECT_EQ(texts(outbox), std::vector<std::string>{hola});
    EXPECT_EQ(texts(sent), (std::vector<std::string>{hola, hola, otro}));
    // Both trays written: the journal is done with.
    EXPECT_EQ(save_data_files(files, where.c_str(), false), "");
    EXPECT_EQ(read_file(here.file("noenviados.vlx")), after_outbox);
    EXPECT_EQ(read_file(here.file("enviados.vlx")), after_sent);
    EXPECT_FALSE(std::filesystem::exists(journal));
  }
}

TEST_F(DataFilesTest, AFileThatCannotBeReadOrCopiedIsNotWrittenOver) {
  // The contacts are a folder; the sent items are damaged and their copy
  // cannot be put in place (a folder stands there).
  std::filesystem::create_directory(path("contactos.vlx"));
  write_file(path("contactos.vlx") + "/dentro", "x");
  write_file(path("enviados.vlx"), "1\r\nroto\r\n");
  std::filesystem::create_directory(path("enviados.vlx.bak"));
  write_file(path("enviados.vlx.bak") + "/dentro", "x");
  load_data_files(files, dir());
  EXPECT_TRUE(status_holds("No se ha podido leer contactos.vlx: no se guardará"));
  EXPECT_TRUE(status_holds("enviados.vlx no se ha leído entero y no se guardará"));
  EXPECT_EQ(status_bar.state, 1);
  list_add(agenda, "Ana\x01" "600", kItemPlain);
  list_add(sent, "\x02" "600\x01" "hola", kItemPlain);
  EXPECT_EQ(save_data_files(files, dir()), "");
  EXPECT_EQ(read_file(path("enviados.vlx")), "1\r\nroto\r\n");
  EXPECT_EQ(read_file(path("contactos.vlx") + "/dentro"), "x");
  EXPECT_EQ(read_file(path("noenviados.vlx")), "0\r\n");  // the others are written
}

TEST_F(DataFilesTest, WhereNoFileCanBeMadeBesideItTheFileIsWrittenInPlaceAfterACopy) {
  write_file(path("contactos.vlx"), kContacts);
  write_file(path("enviados.vlx"), kSent);
  load_data_files(files, dir());
  // A folder in the way of each new file: nothing can be created there.
  for (const char* name : {"contactos.vlx.new", "enviados.vlx.new", "contactos.vlx.bak.new"}) {
    std::filesystem::create_directory(path(name));
    write_file(path(name) + "/dentro", "x");
  }
  list_add(sent, "\x02" "600\x01" "nuevo", kItemPlain);
  list_add(agenda, "Zoe\x01" "699", kItemPlain);
  const int flushed = platform::files_flushed();
  EXPECT_EQ(save_data_files(files, dir()), "");
  // In place too every file written is put on the disk: the two in place,
  // the copy that could be made and the two others, written whole.
  EXPECT_EQ(platform::files_flushed() - flushed, 5);
  EXPECT_EQ(read_file(path("enviados.vlx")), "3" + kSent.substr(1) + "\x02" "600\x01" "nuevo\r\n");
  EXPECT_EQ(read_file(path("enviados.vlx.bak")), kSent);
  // Not even the copy could be made: it was held in memory.
  EXPECT_EQ(read_file(path("contactos.vlx")), "7" + kContacts.substr(1) + "Zoe\x01" "699\r\n");
  EXPECT_FALSE(std::filesystem::exists(path("contactos.vlx.bak")));
}

// A write that fails half-way (a full disk), or a file that cannot be put
// in place, leaves that file as it was; the others are still written.
TEST_F(DataFilesTest, AFileThatCannotBeWrittenStaysAsItWasAndTheOthersAreWritten) {
  struct Case {
    const char* name;
    int failing_temp_file;      // in the order of writing, 1 the contacts
    int failing_flush;          // the same, the bytes lost at the flush
    const char* folder_in_place;  // nullptr: none
    const char* kept;
  };
  const Case cases[] = {
      {"OutboxOnAFullDisk", 2, 0, nullptr, "noenviados.vlx"},
      {"SettingsOnAFullDisk", 4, 0, nullptr, "vorlix.vlx"},
      // Under Wine the close says nothing of it.
      {"ContactsLostAtTheirFlush", 0, 1, nullptr, "contactos.vlx"},
      {"OutboxLostAtItsFlush", 0, 2, nullptr, "noenviados.vlx"},
      {"AFolderWhereTheContactsGo", 0, 0, "contactos.vlx", nullptr},
  };
  const std::string big_item = "\x02" "600111222\x01" + std::string(1500, 'm');
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TempFolder here;
    const std::string old_bytes = "1\r\n\x02" "600000000\x01" "antiguo\r\n";
    for (const char* name : {"contactos.vlx", "noenviados.vlx", "enviados.vlx", "vorlix.vlx"}) {
      write_file(here.file(name), old_bytes);
    }
    if (k.folder_in_place != nullptr) {
      std::filesystem::remove(here.file(k.folder_in_place));
      std::filesystem::create_directory(here.file(k.folder_in_place));
      write_file(here.file(k.folder_in_place) + "/dentro", "x");
    }
    list_clear(outbox);
    // Bigger than a stream's buffer, so the fault comes in the middle.
    for (int i = 0; i < 8; ++i) list_add(outbox, big_item.c_str(), kItemSending);
    list_clear(agenda);
    list_add(agenda, "Ana\x01" "600", kItemPlain);
    forget_the_disk();
    platform::fail_temp_file(k.failing_temp_file);
    platform::fail_file_flush(k.failing_flush);
    const std::string failed = save_data_files(files, here.path().string().c_str());
    EXPECT_EQ(failed, k.kept != nullptr ? k.kept : k.folder_in_place);

    for (const char* name : {"contactos.vlx", "noenviados.vlx", "enviados.vlx", "vorlix.vlx"}) {
      if (k.folder_in_place != nullptr && std::string(name) == k.folder_in_place) continue;
      if (k.kept != nullptr && std::string(name) == k.kept) {
        EXPECT_EQ(read_file(here.file(name)), old_bytes) << name;
      } else {
        EXPECT_NE(read_file(here.file(name)), old_bytes) << name;
      }
    }
    if (k.folder_in_place != nullptr) {
      EXPECT_EQ(read_file(here.file(k.folder_in_place) + "/dentro"), "x");
    }
    // No half-written file is left beside them, only the lock file.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(here.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"contactos.vlx", "enviados.vlx", "noenviados.vlx",
                                               "vorlix.vlx", "vorlix.vlx.lock"}));
  }
}

// The whole window on the headless host: the files are read when it is
// built and written when it goes.
class DataFilesWindowTest : public BuiltMainWindow {
 protected:
  std::string file(const char* name) const { return folder.file(name); }
  bool shown(const StickyWindow& panel) const { return host.is_visible(panel.window); }
};

TEST_F(DataFilesWindowTest, AFirstStartInAnEmptyFolder) {
  use_data_folder();
  build();
  EXPECT_TRUE(shown(main.panels.agenda.sticky));
  EXPECT_TRUE(shown(main.panels.tray.sticky));
  EXPECT_FALSE(shown(main.panels.status_bar.sticky));
  EXPECT_EQ(settings().help_shown, 1);
  EXPECT_EQ(main_button(main, kChildConfigure).state, 1);
  EXPECT_TRUE(host.is_visible(main.config.window));
  close();
  EXPECT_EQ(read_file(file("vorlix.vlx")),
            "\r\n382\r\n0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n192.168.0.1\r\n8080\r\n");
  EXPECT_EQ(read_file(file("contactos.vlx")), "0\r\n");
}

TEST_F(DataFilesWindowTest, ChangesAreSavedAsTheyHappenAndAFailedSaveIsSaidAndAskedAgain) {
  use_data_folder();
  build();
  host.advance_time(300);  // a first start writes its files at the first round of ticks
  EXPECT_EQ(read_file(file("contactos.vlx")), "0\r\n");
  // The blanks before a name go, as the file would drop them.
  retype(kChildName, "  Ana");
  retype(kChildNumber, "600");
  click_child(kChildAddContact);
  host.advance_time(300);
  EXPECT_EQ(read_file(file("contactos.vlx")), "1\r\nAna\x01" "600\r\n");

  // A full disk: said once, not at every round.
  platform::fail_temp_file(1);
  retype(kChildName, "Bea");
  click_child(kChildAddContact);
  host.advance_time(2000);
  EXPECT_EQ(status_count("No se ha podido escribir en contactos.vlx"), 1);
  EXPECT_EQ(read_file(file("contactos.vlx")), "1\r\nAna\x01" "600\r\n");

  // At exit it fails again: the user is asked, and the second try works.
  platform::fail_temp_file(1);
  host.set_retry_answers({true});
  close();
  ASSERT_EQ(host.retry_questions().size(), 1u);
  EXPECT_NE(host.retry_questions()[0].find("contactos.vlx"), std::string::npos);
  EXPECT_EQ(read_file(file("contactos.vlx")), "2\r\nAna\x01" "600\r\nBea\x01" "600\r\n");
  EXPECT_EQ(host.quit_code(), 0);
}

// Nothing wakes an idle window for its files: a change arms one save,
// which runs once and leaves no timer behind.
TEST_F(DataFilesWindowTest, AnIdleWindowRunsNoTimerForItsFilesAndAChangeArmsOneSave) {
  use_data_folder();
  build();
  host.advance_time(kSaveDelayMs);  // the look after the start
  EXPECT_TRUE(host.timers_of(main.window).empty());
  list_add(main.panels.tray.sent, "\x02" "600\x01" "hola", kItemPlain);
  list_add(main.panels.tray.sent, "\x02" "601\x01" "adios", kItemPlain);
  EXPECT_EQ(host.timers_of(main.window), (std::map<int, int>{{kSaveTimerId, kSaveDelayMs}}));
  host.advance_time(kSaveDelayMs);
  EXPECT_EQ(read_file(file("enviados.vlx")),
            "2\r\n\x02" "600\x01" "hola\r\n\x02" "601\x01" "adios\r\n");
  EXPECT_TRUE(host.timers_of(main.window).empty());
  // A kept toggle is a change of the settings file.
  const std::string before = read_file(file("vorlix.vlx"));
  click_child(kChildHelp);
  EXPECT_EQ(host.timers_of(main.window).count(kSaveTimerId), 1u);
  host.advance_time(kSaveDelayMs);
  EXPECT_NE(read_file(file("vorlix.vlx")), before);
  EXPECT_TRUE(host.timers_of(main.window).empty());
}

TEST_F(DataFilesWindowTest, AnExitWhoseSaveFailsEndsWithStatusOne) {
  use_data_folder();
  build();
  host.advance_time(300);
  list_add(main.panels.tray.sent, "\x02" "600\x01" "hola", kItemPlain);
  platform::fail_temp_file(1);
  close();  // the host gives up at once
  EXPECT_EQ(host.retry_questions().size(), 1u);
  EXPECT_EQ(read_file(file("enviados.vlx")), "0\r\n");
  EXPECT_EQ(host.quit_code(), 1);
  platform::fail_temp_file(0);
}

TEST_F(DataFilesWindowTest, AMoveToTheSentItemsOutlivesACrashBeforeTheSave) {
  write_file(file("noenviados.vlx"), kOutbox);
  write_file(file("enviados.vlx"), kSent);
  use_data_folder();
  build();
  move_to_sent(main.tray_lists, main.panels.tray.outbox.model.ids[0]);
  // Killed before any round of ticks: the disk still holds the old trays.
  EXPECT_EQ(read_file(file("noenviados.vlx")), kOutbox);
  load_data_files(main.data_files, main.data_folder);
  EXPECT_EQ(list_count(main.panels.tray.outbox), 1);
  ASSERT_EQ(list_count(main.panels.tray.sent), 3);
  ListSlot text;
  list_get_text(main.panels.tray.sent, 2, text, sizeof text);
  EXPECT_STREQ(text, "\x02" "600111222\x01" "Hola");
  close();
  EXPECT_EQ(read_file(file("noenviados.vlx")), "1\r\n\x02" "600111222\x01" "Hola\r\n");
  EXPECT_FALSE(std::filesystem::exists(file("movidos.vlx")));
}

TEST_F(DataFilesWindowTest, PreparedFilesShowAndComeBackWhole) {
  write_file(file("contactos.vlx"), kContacts);
  write_file(file("noenviados.vlx"), kOutbox);
  write_file(file("enviados.vlx"), kSent);
  write_file(file("vorlix.vlx"), kSettings);
  use_data_folder();
  build();
  EXPECT_FALSE(shown(main.panels.agenda.sticky));
  EXPECT_TRUE(shown(main.panels.tray.sticky));
  EXPECT_TRUE(shown(main.panels.status_bar.sticky));
  EXPECT_EQ(settings().help_shown, 0);
  EXPECT_FALSE(host.is_visible(main.config.window));
  EXPECT_EQ(list_count(main.panels.agenda.list), 6);
  EXPECT_EQ(group_member_count(main.groups, "familia"), 2);
  ASSERT_EQ(list_count(main.panels.tray.outbox), 2);
  EXPECT_EQ(main.panels.tray.outbox.model.states[1], kItemFailed);
  EXPECT_EQ(list_count(main.panels.tray.sent), 2);
  EXPECT_TRUE(shown(main.panels.servers.sticky));
  EXPECT_EQ(gateway_at(main.panels.servers, 0), 4);
  close();
  EXPECT_EQ(read_file(file("contactos.vlx")), kContacts);
  EXPECT_EQ(read_file(file("noenviados.vlx")), kOutbox);
  EXPECT_EQ(read_file(file("enviados.vlx")), kSent);
  EXPECT_EQ(read_file(file("vorlix.vlx")), kSettings);
}

}  // namespace
