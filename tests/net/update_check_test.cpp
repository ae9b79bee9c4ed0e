/*
 * Drives an update check through its stages: a bare connection that tests the way out, a request
 * for the version file, and a comparison that may post the new-version line and open the site. A
 * scripted loopback server plays the proxy or the web server, with its first script for the bare
 * connection and the later ones for requests. Tests compare the result, the posted lines, the
 * bytes received and the number of times the site was opened. Others cover how a record is made
 * from settings, the check on its own thread and, outside Windows, a run against the simulator
 * program.
 */
#include "net/update_check.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/status_line.h"
#include "platform/socket_testing.h"
#include "platform/thread_testing.h"
#include "support/browser_requests.h"
#include "support/loopback_server.h"
#include "support/posted_lines.h"
#include "support/refusing_port.h"
#include "support/temp_folder.h"
#include "support/socket_counting_test.h"

namespace {

using browser::expected_get;

constexpr const char* kHost = "www.vorlix.invalid";
constexpr const char* kVersion = "Vorlix v2.0";
const std::string kVersionRequest = expected_get("http://www.vorlix.invalid/vorlixvr.txt", kHost);
const std::string kProxyDown = "Proxy no accesible, revise la configuración proxy o desactivelo";

// The length comes from the string's size, so a body with a zero byte inside it is announced and
// sent whole.
std::string ok(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\n\r\n" + body;
}

// Stands in for opening the site: the record binds it to a counter, so that no browser is started.
void counted_open(int& calls) { ++calls; }

class UpdateCheckTest : public SocketCountingTest {
 protected:
  // A record for a proxy at 127.0.0.1:port whose shell calls are counted.
  UpdateRecord record(int port) {
    UpdateRecord r;
    std::snprintf(r.proxy_host, sizeof r.proxy_host, "127.0.0.1");
    r.proxy_port = port;
    r.server_host = kHost;
    r.version_text = kVersion;
    r.open_site = bind_callback<counted_open>(opened_);
    r.waits = {2, 2, 0};
    return r;
  }

  int opened_ = 0;
};

// One set of server replies and what the check must make of it. The result and news are separate:
// 0 is returned both for an equal version and for a different one, and only news tells them apart.
struct VersionCase {
  const char* name;
  std::vector<std::string> replies;  // one per connection
  int result;
  bool news;                            // the new-version line and the site opened
  std::vector<std::string> requests;  // as each connection received them
};

const std::string kRedirect =
    "HTTP/1.1 302 Found\r\nLocation: http://www.vorlix.invalid/descargas/nueva.html\r\nContent-Length: 0\r\n\r\n";

// Whatever differs from the running version is news, an older number or a trailing line break
// included. EqualThenMore sends 16 bytes, 11 of version, a zero byte and "junk", and still counts
// as equal, so the text ends at the zero byte. Error statuses give -1, but a reply without the
// blank line after its headers gives 0 and no news.
const VersionCase kVersionCases[] = {
    {"Equal", {ok("Vorlix v2.0")}, 0, false, {kVersionRequest}},
    {"AnotherVersion", {ok("Vorlix v2.1")}, 0, true, {kVersionRequest}},
    {"OlderVersion", {ok("Vorlix v1.5")}, 0, true, {kVersionRequest}},
    {"LineBreakAfterTheVersion", {ok("Vorlix v2.0\r\n")}, 0, true, {kVersionRequest}},
    {"EqualThenMore", {ok(std::string("Vorlix v2.0\0junk", 16))}, 0, false, {kVersionRequest}},
    {"Missing", {"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nNo existe"}, -1, false, {kVersionRequest}},
    {"ServerError", {"HTTP/1.0 500 Error\r\nContent-Length: 0\r\n\r\n"}, -1, false, {kVersionRequest}},
    {"NoBlankLine", {"HTTP/1.1 200 OK\r\nServer: x\r\n"}, 0, false, {kVersionRequest}},
    // The redirected page is compared, and it is never the version text.
    {"Redirect",
     {kRedirect, ok("<html>Vorlix v2.0</html>")},
     0,
     true,
     {kVersionRequest, expected_get("http://www.vorlix.invalid/descargas/nueva.html", kHost)}},
};

class VersionFileTest : public UpdateCheckTest, public testing::WithParamInterface<VersionCase> {};

TEST_P(VersionFileTest, ThroughTheProxy) {
  const VersionCase& c = GetParam();
  // Scripts are used up in the order of the connections, so the one for the proxy check has to
  // come first.
  std::vector<ServerScript> scripts = {{close_step()}};  // the proxy check
  for (const std::string& reply : c.replies) scripts.push_back({await_request_step(), send_step(reply), close_step()});
  ASSERT_TRUE(server_.start(scripts));
  EXPECT_EQ(check_for_update(record(server_.port())), c.result);
  // The proxy check's connection comes first and carries no byte.
  ASSERT_TRUE(server_.wait_for_connections(1 + static_cast<int>(c.replies.size()), 3000));
  EXPECT_EQ(server_.received(0), "");
  // Request i arrives on connection i + 1, because connection 0 was the proxy check. The redirect
  // case therefore uses connections 1 and 2, with a new connection for the second page.
  for (std::size_t i = 0; i < c.requests.size(); ++i) {
    ASSERT_TRUE(server_.wait_until_done(static_cast<int>(i) + 1, 3000));
    EXPECT_EQ(server_.received(static_cast<int>(i) + 1), c.requests[i]) << "request " << i;
  }
  EXPECT_EQ(posted(), c.news ? Lines{kNewVersionLine} : Lines{});
  EXPECT_EQ(opened_, c.news ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Replies, VersionFileTest, testing::ValuesIn(kVersionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(UpdateCheckTest, ProxyDownPostsItsLineAndAsksForNothing) {
  RefusingPort refusing;
  EXPECT_EQ(check_for_update(record(refusing.port())), -1);
  EXPECT_EQ(posted(), Lines{kProxyDown});
  EXPECT_EQ(opened_, 0);
}

const char* const kLoopback[] = {"127.0.0.1"};
// Has the signature of the record's direct check but goes to the loopback server bound to it,
// which keeps the test off the real Internet.
int check_loopback_direct(LoopbackServer& server, const char** line, StatusLine status) {
  return check_direct_at(kLoopback, 1, server.port(), line, status);
}
int check_refused_direct(RefusingPort& port, const char** line, StatusLine status) {
  return check_direct_at(kLoopback, 1, port.port(), line, status);
}

TEST_F(UpdateCheckTest, WithoutAProxyChecksTheInternetThenAsksTheServerItself) {
  ASSERT_TRUE(server_.start({{close_step()}, {await_request_step(), send_step(ok("Vorlix v2.2")), close_step()}}));
  UpdateRecord r = record(0);
  // An empty proxy host selects the way without a proxy, where check_direct runs in place of the
  // proxy check.
  r.proxy_host[0] = '\0';
  r.server_host = "127.0.0.1";
  // Sends the version request to the test server's port, as the server is now asked itself.
  r.waits.web_port = server_.port();
  r.check_direct = bind_callback<check_loopback_direct>(server_);
  EXPECT_EQ(check_for_update(r), 0);
  ASSERT_TRUE(server_.wait_until_done(1, 3000));
  EXPECT_EQ(server_.received(0), "");
  // Asked directly, the server gets only the path on the request line; through a proxy the whole
  // URL is sent, as in kVersionRequest.
  EXPECT_EQ(server_.received(1), expected_get("/vorlixvr.txt", "127.0.0.1"));
  EXPECT_EQ(posted(), Lines{kNewVersionLine});
  EXPECT_EQ(opened_, 1);

  // No Internet: the direct check's line, and nothing is asked for.
  reset_status_line();
  RefusingPort refusing;
  r.check_direct = bind_callback<check_refused_direct>(refusing);
  EXPECT_EQ(check_for_update(r), -1);
  EXPECT_EQ(posted(), Lines{"Conexion rechazada"});
  EXPECT_EQ(server_.connections(), 2);
  EXPECT_EQ(opened_, 1);
}

TEST(UpdateRecordTest, TakesTheProxyHostOnlyWhenTheProxyIsOnAndThePortAlways) {
  struct Case {
    int proxy_on;
    std::string host;
    const char* port_text;
    std::string want_host;
    int want_port;
  };
  // 68 characters, more than the record's host field takes, so the expected host is cut to leave
  // room for the final zero.
  const std::string long_host = std::string(60, 'p') + ".example";
  // The port is read as a leading number: " 80x" gives 80 and "abc" gives 0. It is kept even with
  // the proxy off, when the host stays empty.
  const Case cases[] = {
      {1, "127.0.0.1", "3128", "127.0.0.1", 3128},
      {0, "127.0.0.1", "3128", "", 3128},
      {1, "proxy.example", " 80x", "proxy.example", 80},
      {1, "proxy.example", "abc", "proxy.example", 0},
      {1, long_host, "8080", long_host.substr(0, kUpdateProxyHostSize - 1), 8080},
  };
  for (const Case& c : cases) {
    Settings s{};
    s.proxy_on = c.proxy_on;
    std::snprintf(s.proxy_host, sizeof s.proxy_host, "%s", c.host.c_str());
    std::snprintf(s.proxy_port, sizeof s.proxy_port, "%s", c.port_text);
    const UpdateRecord r = make_update_record(s);
    EXPECT_EQ(std::string(r.proxy_host), c.want_host) << c.host;
    EXPECT_EQ(r.proxy_port, c.want_port) << c.port_text;
  }
}

// Atomic, unlike counted_open's counter, because the check's thread adds to it while the test
// polls it.
void note_open(std::atomic<int>& calls) { ++calls; }

TEST_F(UpdateCheckTest, RunsOnAThreadOfItsOwnWithItsOwnCopyOfTheRecord) {
  ASSERT_TRUE(server_.start({{close_step()}, {await_request_step(), send_step(ok("Vorlix v3.0")), close_step()}}));
  // Declared outside the block below, since the thread still counts in it after the record is
  // gone.
  std::atomic<int> opened{0};
  {
    UpdateRecord r = record(server_.port());
    r.open_site = bind_callback<note_open>(opened);
    ASSERT_EQ(start_update_check(r), 0);
  }  // the thread keeps its own copy
  // The opened site serves as the sign that the thread got through; the wait is at most 300 times
  // 10 ms, three seconds.
  for (int i = 0; i < 300 && opened == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(opened, 1);
  EXPECT_EQ(server_.received(1), kVersionRequest);
  EXPECT_EQ(posted(), Lines{kNewVersionLine});

  // Without a thread nothing is asked for, and the copy is not left behind.
  platform::fail_next_thread();
  EXPECT_EQ(start_update_check(record(server_.port())), -1);
  EXPECT_EQ(server_.connections(), 2);
}

#ifndef _WIN32
// The gateway simulator as the proxy, answering the version file as told.
class Simulator {
 public:
  explicit Simulator(const std::string& version_mode) {
    const std::string sim = std::string(VORLIX_BINARY_DIR) + "/gatewaysim";
    const std::string command = "'" + sim + "' --version-file " + version_mode + " --log '" + folder_.file("log") +
                                "' --port-file '" + folder_.file("port") + "' --lifetime 120 >/dev/null 2>&1 & echo $! > '" +
                                folder_.file("pid") + "'";
    // The simulator runs in the background, so this status is that of the echo that stores its
    // process id. A simulator that fails to start shows only as port_ staying 0.
    if (std::system(command.c_str()) != 0) return;
    // The port file may be absent or still empty at first, so it is opened afresh every 10 ms, for
    // about five seconds at most.
    for (int i = 0; i < 500 && port_ == 0; ++i) {
      std::ifstream in(folder_.file("port"));
      if (!(in >> port_)) port_ = 0;
      if (port_ == 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  // Members are destroyed after this body, so the folder object still exists while the process id
  // is read from it. Without a readable id nothing is killed.
  ~Simulator() {
    std::ifstream in(folder_.file("pid"));
    long pid = 0;
    if (in >> pid && pid > 0) std::system(("kill " + std::to_string(pid)).c_str());
  }
  int port() const { return port_; }
  std::string log() const {
    std::ifstream in(folder_.file("log"), std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  TempFolder folder_{"vorlix-sim"};
  int port_ = 0;
};

TEST_F(UpdateCheckTest, AgainstTheGatewaySimulator) {
  struct Case {
    const char* mode;
    int result;
    bool news;
    const char* outcome;  // the simulator's record of the last request
  };
  const Case cases[] = {
      {"equal", 0, false, "version file: equal"},   {"other", 0, true, "version file: other"},
      {"newline", 0, true, "version file: newline"}, {"404", -1, false, "version file: 404"},
      {"redirect", 0, true, "version page"},
  };
  for (const Case& c : cases) {
    // All cases share one fixture, so the line and the counter are cleared before each new
    // simulator.
    reset_status_line();
    opened_ = 0;
    Simulator sim(c.mode);
    ASSERT_NE(sim.port(), 0) << "the simulator did not start";
    EXPECT_EQ(check_for_update(record(sim.port())), c.result) << c.mode;
    EXPECT_EQ(posted(), c.news ? Lines{kNewVersionLine} : Lines{}) << c.mode;
    EXPECT_EQ(opened_, c.news ? 1 : 0) << c.mode;
    const std::string log = sim.log();
    EXPECT_NE(log.find(kVersionRequest), std::string::npos) << c.mode << "\n" << log;
    EXPECT_NE(log.find(c.outcome), std::string::npos) << c.mode << "\n" << log;
  }
}
#endif

}  // namespace
