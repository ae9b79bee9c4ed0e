#include "app/data_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/agenda_panel.h"
#include "net/gateway_table.h"
#include "platform/files_testing.h"
#include "support/built_main_window.h"
#include "support/temp_folder.h"
#include "ui/artwork.h"

namespace {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string lf_of(std::string crlf) {
  for (std::size_t at; (at = crlf.find("\r\n")) != std::string::npos;) crlf.erase(at, 1);
  return crlf;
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
    files.agenda = &agenda;
    files.outbox = &outbox;
    files.sent = &sent;
    files.servers = &servers_panel;
    files.servers_toggle = &servers;
    files.agenda_toggle = &agenda_toggle;
    files.tray_toggle = &tray_toggle;
    files.help_toggle = &help;
    files.status_bar_toggle = &status_bar;
    files.configure_toggle = &configure;
  }
  void TearDown() override {
    platform::fail_temp_file(0);
    reset_settings();
  }

  std::string path(const char* name) const { return folder.file(name); }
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
    for (int g : gateways) out.push_back(gateway_table[g]);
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

TEST_F(DataFilesTest, FilesComeBackByteForByteAndFromLineFeedsToo) {
  for (bool line_feeds : {false, true}) {
    SCOPED_TRACE(line_feeds ? "LF" : "CR LF");
    const auto as_read = [&](const std::string& s) { return line_feeds ? lf_of(s) : s; };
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
    EXPECT_EQ(outbox.states[0], kItemFailed);
    EXPECT_EQ(sent.states[0], kItemPlain);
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

    save_data_files(files, dir());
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
  EXPECT_EQ(outbox.states[0], kItemFailed);
  EXPECT_EQ(outbox.states[1], kItemFailed);
  EXPECT_EQ(texts(outbox)[1], "\x02" "600333444\x01" "otro");
  EXPECT_EQ(sent.states[0], kItemPlain);
}

TEST_F(DataFilesTest, ServerPositions) {
  const std::string head = "\r\n510\r\n";
  const std::string tail = "127.0.0.1\r\n9\r\n";
  // An index listed twice is one server: nine are left.
  write_file(path("vorlix.vlx"), head + "3\r\n3\r\n0\r\n1\r\n2\r\n4\r\n5\r\n6\r\n7\r\n8\r\n" + tail);
  load_settings(files, path("vorlix.vlx").c_str());
  EXPECT_EQ(texts(servers_list), server_texts({3, 0, 1, 2, 4, 5, 6, 7, 8}));
  // Nine written, the tenth position takes gateway 9.
  ASSERT_EQ(save_settings(files, path("vorlix.vlx").c_str()), 0);
  EXPECT_EQ(read_file(path("vorlix.vlx")),
            "\r\n" "510\r\n" "3\r\n0\r\n1\r\n2\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n" + tail);

  // A short list with a text that is no gateway's entry.
  list_clear(servers_list);
  list_add(servers_list, gateway_table[5], 0);
  list_add(servers_list, "otro\x01servidor", 0);
  list_add(servers_list, gateway_table[7], 0);
  ASSERT_EQ(save_settings(files, path("vorlix.vlx").c_str()), 0);
  const std::string written = read_file(path("vorlix.vlx"));
  EXPECT_EQ(written.substr(written.find("5\r\n")), "5\r\n0\r\n7\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n" + tail);
}

TEST_F(DataFilesTest, ASettingsFileEndingBeforeItsFlagsIsAFirstStart) {
  for (const char* bytes : {"", "-- firma\r\n", "-- firma\r\nno es un número\r\n4\r\n"}) {
    SCOPED_TRACE(bytes);
    reset_settings();
    clicks.clear();
    write_file(path("vorlix.vlx"), bytes);
    load_settings(files, path("vorlix.vlx").c_str());
    EXPECT_STREQ(settings().signature, "");
    EXPECT_EQ(settings().numbering, 1);
    EXPECT_EQ(clicks.size(), 5u);
    EXPECT_EQ(configure.state, 1);
    EXPECT_EQ(texts(servers_list), server_texts(kTableOrder));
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

// A write that fails half-way (a full disk), or a file that cannot be put
// in place, leaves that file as it was; the others are still written.
TEST_F(DataFilesTest, AFileThatCannotBeWrittenStaysAsItWasAndTheOthersAreWritten) {
  struct Case {
    const char* name;
    int failing_temp_file;      // in the order of writing, 1 the contacts
    const char* folder_in_place;  // nullptr: none
    const char* kept;
  };
  const Case cases[] = {
      {"OutboxOnAFullDisk", 2, nullptr, "noenviados.vlx"},
      {"SettingsOnAFullDisk", 4, nullptr, "vorlix.vlx"},
      {"AFolderWhereTheContactsGo", 0, "contactos.vlx", nullptr},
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
    platform::fail_temp_file(k.failing_temp_file);
    save_data_files(files, here.path().string().c_str());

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
    // No half-written file is left beside them.
    int entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(here.path())) {
      ++entries;
    }
    EXPECT_EQ(entries, 4);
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
  EXPECT_EQ(main.panels.tray.outbox.states[1], kItemFailed);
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
