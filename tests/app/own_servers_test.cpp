// The user's own gateways in the window: rows of the servers panel among the
// ten, counted on when first, sent through in the panel's order, and their
// places kept in a file of their own.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>
#include <string>

#include "app/data_files.h"
#include "app/servers_panel.h"
#include "net/gateway_table.h"
#include "platform/clock.h"
#include "support/built_main_window.h"
#include "support/file_bytes.h"

namespace {

const std::string kGateways =
    "[Kannel]\nkind = sendsms\nhost = 127.0.0.1\nport = 13013\nusername = u\npassword = p\n"
    "[Broken]\nkind = sendsms\n"
    "[Movil]\nkind = template\nhost = 127.0.0.1\nport = 8080\nmax = 100\n";
const std::string kFirstStartSettings =
    "\r\n382\r\n0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n192.168.0.1\r\n8080\r\n";

class OwnServersTest : public BuiltMainWindow {
 protected:
  std::string file(const char* name) const { return folder.file(name); }
  ListWindow& servers() { return main.panels.servers.list; }
  std::string row(int index) {
    char text[kListSlotSize];
    list_get_text(servers(), index, text, sizeof text);
    return text;
  }
};

TEST_F(OwnServersTest, ANewFilePutsThemFirstAndADraggedOneCountsAndLeavesTheSettingsFileAsItWas) {
  write_file(file(kOwnGatewaysFileName), kGateways);
  use_data_folder();
  build();
  const std::string said = status_snapshot().text;
  EXPECT_NE(said.find("Pasarela Broken no valida: falta host"), std::string::npos);
  ASSERT_EQ(list_count(servers()), 12);
  EXPECT_EQ(row(0), "Kannel\x01(160)");
  EXPECT_EQ(row(1), "Movil\x01(100)");
  EXPECT_EQ(row(2), gateway_row_text(0));
  EXPECT_EQ(gateway_at(main.panels.servers, 1), kGatewayCount + 1);
  EXPECT_EQ(main.send.server_count(), 12);
  EXPECT_EQ(main.send.gateway_at(0), kGatewayCount);

  // Movil dragged to the top: the counters count on its 100.
  list_press(servers(), 1 * kListRowHeight + 3);
  list_drag_to(servers(), 3);
  list_release(servers());
  EXPECT_EQ(main.send.gateway_at(0), kGatewayCount + 1);
  retype(kChildMessage, std::string(101, 'a'));
  EXPECT_EQ(text_of(kChildPartCount), "02");

  close();
  EXPECT_EQ(read_file(file(kSettingsFileName)), kFirstStartSettings);  // the ten, as ever
  // A new gateways file: the ten switched off.
  std::string order = "Movil\nKannel\n";
  for (int i = 0; i < kGatewayCount; ++i) order += "-\toff\n";
  EXPECT_EQ(read_file(file(kOwnOrderFileName)), order);
}

TEST_F(OwnServersTest, TheirPlacesComeBackAmongTheTensOwnOrder) {
  write_file(file(kOwnGatewaysFileName), kGateways);
  write_file(file(kSettingsFileName),
             "\r\n382\r\n9\r\n8\r\n7\r\n6\r\n5\r\n4\r\n3\r\n2\r\n1\r\n0\r\n192.168.0.1\r\n8080\r\n");
  write_file(file(kOwnOrderFileName), "-\toff\r\nKannel\r\nNadie\r\n-\r\n");
  use_data_folder();
  build();
  ASSERT_EQ(list_count(servers()), 12);
  EXPECT_EQ(row(0), "Movil\x01(100)");  // new to the order: first
  EXPECT_EQ(row(1), gateway_row_text(9));
  EXPECT_EQ(row(2), "Kannel\x01(160)");
  EXPECT_EQ(row(3), gateway_row_text(8));
  EXPECT_EQ(row(4), gateway_row_text(7));
  EXPECT_EQ(row(11), gateway_row_text(0));
  // Only the row marked off is off; the counters count on the first on.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(server_off(main.panels.servers, i), i == 1) << i;
  EXPECT_EQ(main.counters.gateway_at(0), kGatewayCount + 1);
  // Kannel's counters: 160, and 70 once the text leaves the GSM alphabet.
  list_press(servers(), 2 * kListRowHeight + 3);
  list_drag_to(servers(), 3);
  list_release(servers());
  retype(kChildMessage, std::string(150, 'a'));
  EXPECT_EQ(text_of(kChildPartCount), "01");
  retype(kChildMessage, std::string(150, 'a') + "\xe1");
  EXPECT_EQ(text_of(kChildPartCount), "03");
}

TEST_F(OwnServersTest, WithoutTheFileNothingChanges) {
  write_file(file(kOwnGatewaysFileName), "");
  use_data_folder();
  build();
  EXPECT_EQ(list_count(servers()), kGatewayCount);
  close();
  EXPECT_EQ(read_file(file(kSettingsFileName)), kFirstStartSettings);
  EXPECT_FALSE(std::filesystem::exists(file(kOwnOrderFileName)));
}

TEST_F(OwnServersTest, AnOrderFileThatCannotBeWrittenIsSaidAndAskedAgainAtExit) {
  write_file(file(kOwnGatewaysFileName), kGateways);
  std::filesystem::create_directory(file(kOwnOrderFileName));  // nothing can be moved over it
  use_data_folder();
  build();
  host.advance_time(300);
  EXPECT_NE(std::string(status_snapshot().text).find("No se ha podido escribir en pasarelas.orden"),
            std::string::npos);
  close();  // the host gives up at once
  ASSERT_EQ(host.retry_questions().size(), 1u);
  EXPECT_NE(host.retry_questions()[0].find("pasarelas.orden"), std::string::npos);
  EXPECT_EQ(host.quit_code(), 1);
}

// What a scripted network saw: the ten refuse, the own gateways accept.
struct OwnSends {
  std::mutex lock;
  std::vector<std::string> names;
  int ten = 0;
};

class OwnSendsTest : public OwnServersTest {
 protected:
  // The ten refuse, the own gateways accept; then the window is built.
  void build_scripted() {
    write_file(file(kOwnGatewaysFileName), kGateways);
    main.network.check_direct = {[](void*, const char**, StatusLine) { return 0; }, nullptr};
    main.network.send_part = {[](void* c, const RoutePart& part, RouteReply*) {
                                std::lock_guard<std::mutex> guard(static_cast<OwnSends*>(c)->lock);
                                if (part.route.own == nullptr) return ++static_cast<OwnSends*>(c)->ten, 1;
                                static_cast<OwnSends*>(c)->names.push_back(part.route.own->name);
                                return 0;
                              },
                              &seen};
    use_data_folder();
    build();
  }
  // One message through the fields; waits for the sent items to grow.
  void send_one() {
    const int before = list_count(main.panels.tray.sent);
    retype(kChildMessage, "Hola");
    retype(kChildNumber, "612345678");
    click_child(kChildSend);
    const std::int64_t limit = platform::monotonic_ms() + 20000;
    while (list_count(main.panels.tray.sent) == before && platform::monotonic_ms() < limit) {
      host.wait_posted(10);
      host.run_posted();
    }
    ASSERT_EQ(list_count(main.panels.tray.sent), before + 1);
  }
  int row_of(const std::string& text) {
    for (int i = 0; i < list_count(servers()); ++i) {
      if (row(i) == text) return i;
    }
    return -1;
  }
  OwnSends seen;
};

TEST_F(OwnSendsTest, ASendTriesTheRowsInThePanelsOrder) {
  // The order of an earlier run: the ten first.
  std::string order;
  for (int i = 0; i < kGatewayCount; ++i) order += "-\n";
  write_file(file(kOwnOrderFileName), order + "Kannel\nMovil\n");
  build_scripted();
  send_one();
  std::lock_guard<std::mutex> guard(seen.lock);
  EXPECT_EQ(seen.ten, 3 * kGatewayCount);
  EXPECT_EQ(seen.names, std::vector<std::string>{"Kannel"});
}

TEST_F(OwnSendsTest, ANewGatewaysFileSwitchesTheTenOffAndARowSwitchedOffIsNeverTried) {
  build_scripted();
  for (int i = 0; i < kGatewayCount; ++i) {
    EXPECT_TRUE(server_off(main.panels.servers, row_of(gateway_row_text(i)))) << i;
  }
  send_one();
  const int kannel = row_of("Kannel\x01(160)");
  ASSERT_GE(kannel, 0);
  EXPECT_FALSE(server_off(main.panels.servers, kannel));
  double_click_row(servers(), kannel);
  EXPECT_TRUE(server_off(main.panels.servers, kannel));
  EXPECT_EQ(servers().model.states[kannel], kItemOff);  // drawn grey
  send_one();
  {
    std::lock_guard<std::mutex> guard(seen.lock);
    EXPECT_EQ(seen.ten, 0);
    EXPECT_EQ(seen.names, (std::vector<std::string>{"Kannel", "Movil"}));
  }
  // Every row off: nothing is tried, and the user is told.
  double_click_row(servers(), row_of("Movil\x01(100)"));
  retype(kChildMessage, "Hola");
  retype(kChildNumber, "612345678");
  click_child(kChildSend);
  EXPECT_NE(std::string(status_snapshot().text).find("todos los servidores están apagados"),
            std::string::npos);
  ASSERT_EQ(list_count(main.panels.tray.outbox), 1);
  EXPECT_EQ(main.panels.tray.outbox.model.states[0], kItemFailed);
  // Switched on again, and kept with the order.
  double_click_row(servers(), row_of("Movil\x01(100)"));
  close();
  const std::string kept = read_file(file(kOwnOrderFileName));
  EXPECT_NE(kept.find("Kannel\toff\n"), std::string::npos);
  EXPECT_NE(kept.find("Movil\n"), std::string::npos);
  EXPECT_EQ(kept.find("Movil\toff"), std::string::npos);
}

}  // namespace
