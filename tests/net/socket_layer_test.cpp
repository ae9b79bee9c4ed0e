/*
 * Runs the connect, check, send and receive calls of the socket layer over loopback and checks,
 * for each outcome, the value returned and the status line posted. The fixture gives each test a
 * scripted server, the list of posted lines and socket counts to compare with, so that a start-up
 * without its clean-up shows as a difference. A test calls serve first and connects afterwards,
 * since the port comes from the running server. Failures of one shape share a table of cases,
 * while timeouts, resets, large sends and the order of direct addresses have tests of their own.
 */
#include "net/socket_layer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "base/status_line.h"
#include "platform/clock.h"
#include "platform/socket_testing.h"
#include "support/loopback_server.h"
#include "support/posted_lines.h"
#include "support/refusing_port.h"
#include "support/socket_counting_test.h"
#include "support/stalled_port.h"

namespace {

// A label longer than 63 characters: no resolver sends a query for it and it
// is no dotted address either.
const std::string kNoSuchHost = std::string(70, 'x') + ".invalid";

// Both numbers must match: a socket can be closed while its start-up is still left without a
// clean-up, and the other way round.
bool same_counts(platform::SocketCounts a, platform::SocketCounts b) {
  return a.startups == b.startups && a.sockets == b.sockets;
}

using SocketLayerTest = SocketCountingTest;

TEST_F(SocketLayerTest, ConnectsByNameOrDottedAddressAndPairsStartUpWithCleanUp) {
  serve({{keep_open_step()}});
  for (const char* host : {"127.0.0.1", "localhost"}) {
    const Connection c = connect_to(host, server_.port());
    ASSERT_NE(c, kNoConnection) << host;
    EXPECT_TRUE(platform::reuses_address(connection_socket(c))) << host;
    // The counts are read while the connection is open, when it must hold exactly one start-up and
    // one socket; after the close both must be back at before_.
    const platform::SocketCounts open = platform::socket_counts();
    EXPECT_EQ(open.startups, before_.startups + 1);
    EXPECT_EQ(open.sockets, before_.sockets + 1);
    close_connection(c);
    EXPECT_TRUE(same_counts(platform::socket_counts(), before_));
  }
  // The counts already equal before_ here, so a clean-up run for no connection would take startups
  // one below it.
  close_connection(kNoConnection);
  EXPECT_TRUE(same_counts(platform::socket_counts(), before_)) << "closing no connection ended a start-up";
  // A connect can succeed while the connection still waits in the listen queue, so the server gets
  // up to 2000 ms to see both.
  EXPECT_TRUE(server_.wait_for_connections(2, 2000));
  EXPECT_EQ(posted(), Lines{});
}

// One failing call: run makes it and returns -1 on failure, fault breaks something beforehand if
// the case needs it, and line is the status line expected from it.
struct FailureCase {
  const char* name;
  // Gets a port nobody listens on; the checks also say which line they posted.
  std::function<int(int closed, const char** said)> run;
  std::function<void()> fault;  // armed before the run; may do nothing
  const char* line;             // nullptr: nothing posted
};

const char* const kProxyText = "Proxy no accesible, revise la configuración proxy o desactivelo";
const char* const kStartupText = "Error en la inicialización de Winsock";

// Turns a connection into the 0 or -1 that the checks return, so that all calls fit the same
// table. An unexpected success is closed at once and leaves no socket behind.
int connect_result(const char* host, int port) {
  const Connection c = connect_to(host, port);
  if (c == kNoConnection) return -1;
  close_connection(c);
  return 0;
}

// A lambda that does nothing, because the test calls fault without looking and an empty
// std::function would throw.
const auto kNoFault = [] {};

class SocketFailureTest : public SocketLayerTest, public testing::WithParamInterface<FailureCase> {};

TEST_P(SocketFailureTest, PostsItsLineAndLeavesNothingOpen) {
  const FailureCase& f = GetParam();
  const RefusingPort refusing;
  // Armed after the refusing port is set up and just before the run, so that the failing start-up
  // or socket is the one of the call under test.
  f.fault();
  static const char kUntouched[] = "untouched";
  const char* said = kUntouched;
  EXPECT_EQ(f.run(refusing.port(), &said), -1);
  EXPECT_EQ(posted(), f.line == nullptr ? Lines{} : Lines{f.line});
  // Compares addresses, not text: said differs from kUntouched only if the call wrote to it. The
  // connect cases take no such pointer and skip the check. Where no line is expected, a null said
  // passes, as EXPECT_STREQ takes two null pointers as equal.
  if (said != kUntouched) {
    EXPECT_STREQ(said, f.line);
  }
}

// Both loopback addresses refuse: the one port is held on 127.0.0.1 and
// nothing listens on 127.0.0.2.
const char* const kTwoRefusing[] = {"127.0.0.1", "127.0.0.2"};

const auto kConnectUnresolved = [](int port, const char**) { return connect_result(kNoSuchHost.c_str(), port); };
const auto kConnectRefused = [](int port, const char**) { return connect_result("127.0.0.1", port); };
const auto kProxyUnresolved = [](int port, const char** said) { return check_proxy(kNoSuchHost.c_str(), port, said); };
const auto kProxyRefused = [](int port, const char** said) { return check_proxy("127.0.0.1", port, said); };
const auto kDirectRefused = [](int port, const char** said) { return check_direct_at(kTwoRefusing, 2, port, said); };

// RefusingDirect is turned away by two addresses but expects a single line. A failed start-up
// posts the same text from all three calls, while a failed socket returns -1 and posts nothing.
INSTANTIATE_TEST_SUITE_P(
    Failures, SocketFailureTest,
    testing::Values(
        FailureCase{"UnresolvedHost", kConnectUnresolved, kNoFault, "Host no accesible"},
        FailureCase{"RefusedConnect", kConnectRefused, kNoFault, "Conexion rechazada"},
        FailureCase{"UnresolvedProxy", kProxyUnresolved, kNoFault, kProxyText},
        FailureCase{"RefusingProxy", kProxyRefused, kNoFault, kProxyText},
        FailureCase{"RefusingDirect", kDirectRefused, kNoFault, "Conexion rechazada"},
        FailureCase{"ConnectStartUp", kConnectRefused, platform::fail_next_startup, kStartupText},
        FailureCase{"ProxyStartUp", kProxyRefused, platform::fail_next_startup, kStartupText},
        FailureCase{"DirectStartUp", kDirectRefused, platform::fail_next_startup, kStartupText},
        FailureCase{"ConnectSocket", kConnectRefused, platform::fail_next_socket, nullptr},
        FailureCase{"ProxySocket", kProxyRefused, platform::fail_next_socket, nullptr},
        FailureCase{"DirectSocket", kDirectRefused, platform::fail_next_socket, nullptr}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(SocketLayerTest, ChecksSucceedOnAcceptAloneAndExchangeNoData) {
  serve({{keep_open_step()}});
  EXPECT_EQ(check_proxy("127.0.0.1", server_.port()), 0);
  EXPECT_EQ(check_proxy("localhost", server_.port()), 0);
  const char* const first[] = {"127.0.0.1", "127.0.0.2"};
  EXPECT_EQ(check_direct_at(first, 2, server_.port()), 0);
  // The direct check takes its addresses as they stand: a name is never looked up.
  const char* const named[] = {"localhost"};
  // The same name and port passed check_proxy above, so the failure here comes from the name not
  // being looked up. It accounts for the one posted line and must not add a fourth connection.
  EXPECT_EQ(check_direct_at(named, 1, server_.port()), -1);
  ASSERT_TRUE(server_.wait_for_connections(3, 2000));
  for (int i = 0; i < 3; ++i) {
    // Each connection has to be finished before its bytes are read, or an empty string would prove
    // nothing.
    EXPECT_TRUE(server_.wait_until_done(i, 2000));
    EXPECT_EQ(server_.received(i), "");
  }
  EXPECT_EQ(server_.connections(), 3);
  EXPECT_EQ(posted(), Lines{"Conexion rechazada"});
}

TEST_F(SocketLayerTest, DirectCheckGoesOnToTheSecondAddressWhenTheFirstRefuses) {
  serve({{keep_open_step()}});
  const char* const second_answers[] = {"127.0.0.2", "127.0.0.1"};
  const char* said = "untouched";
  EXPECT_EQ(check_direct_at(second_answers, 2, server_.port(), &said), 0);
  // A success overwrites the caller's pointer with null, even though the first address was refused
  // on the way.
  EXPECT_EQ(said, nullptr);
  ASSERT_TRUE(server_.wait_for_connections(1, 2000));
  // The first address's refusal is no failure of the check: nothing is posted.
  EXPECT_EQ(posted(), Lines{});
}

TEST_F(SocketLayerTest, SendsEveryByteOfALargeRequest) {
  serve({{keep_open_step()}});
  std::string data(1 << 20, '\0');
  // i * 7 alone would repeat every 256 bytes; i / 251 shifts the pattern so that lost or swapped
  // blocks show. Byte 0 is 0, while byte 256 is 1792 + 1, which is 1 once cut to a char.
  for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7 + i / 251);
  const Connection c = connect_to("127.0.0.1", server_.port());
  ASSERT_NE(c, kNoConnection);
  EXPECT_EQ(send_with_timeout(c, data.data(), static_cast<int>(data.size()), 2), static_cast<int>(data.size()));
  close_connection(c);
  ASSERT_TRUE(server_.wait_until_done(0, 5000));
  // Compared inside EXPECT_TRUE, so that a mismatch does not print two strings of 1048576 bytes.
  EXPECT_TRUE(server_.received(0) == data);
  EXPECT_EQ(posted(), Lines{});
}

TEST_F(SocketLayerTest, ReceivesUntilThePeerClosesThenZeroWithoutALine) {
  serve({{send_step("hola"), close_step()}});
  const Connection c = connect_to("127.0.0.1", server_.port());
  ASSERT_NE(c, kNoConnection);
  char buffer[16] = {};
  std::string got;
  // Declared outside the loop because its last value tells an orderly close, 0, from a failure,
  // -1.
  int n;
  while ((n = receive_with_timeout(c, buffer, sizeof buffer, 2)) > 0) got.append(buffer, n);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(got, "hola");
  EXPECT_EQ(receive_with_timeout(c, buffer, sizeof buffer, 2), 0);
  close_connection(c);
  EXPECT_EQ(posted(), Lines{});
}

TEST_F(SocketLayerTest, SilentPeerTimesOutAfterTheGivenSeconds) {
  serve({{keep_open_step()}});
  const Connection c = connect_to("127.0.0.1", server_.port());
  ASSERT_NE(c, kNoConnection);
  char buffer[16];
  const std::int64_t start = platform::monotonic_ms();
  EXPECT_EQ(receive_with_timeout(c, buffer, sizeof buffer, 1), -1);
  const std::int64_t waited = platform::monotonic_ms() - start;
  close_connection(c);
  // The lower bound lies a little under the one second asked for, to allow for coarse timers; the
  // upper one only has to rule out a wait without end on a slow machine.
  EXPECT_GE(waited, 900);
  EXPECT_LT(waited, 5000);
  EXPECT_EQ(posted(), Lines{"Receive timeout"});
}

TEST_F(SocketLayerTest, AConnectThatIsNeverAnsweredGivesUpAfterTheGivenSeconds) {
  const StalledPort stalled;
  ASSERT_TRUE(stalled.ready());
  const std::int64_t start = platform::monotonic_ms();
  // An unanswered connect ends like a refused one, with no connection and the same line; only the
  // time waited tells them apart.
  EXPECT_EQ(connect_to("127.0.0.1", stalled.port(), 1), kNoConnection);
  const std::int64_t waited = platform::monotonic_ms() - start;
  EXPECT_GE(waited, 900);
  EXPECT_LT(waited, 5000);
  EXPECT_EQ(posted(), Lines{"Conexion rechazada"});
  // A port that answers still connects at once, and blocking again.
  serve({{await_request_step(), send_step("ok"), close_step()}});
  const Connection c = connect_to("127.0.0.1", server_.port(), 1);
  ASSERT_NE(c, kNoConnection);
  ASSERT_EQ(send_with_timeout(c, "\r\n\r\n", 4, 2), 4);
  char buffer[8];
  EXPECT_EQ(receive_with_timeout(c, buffer, sizeof buffer, 2), 2);
  close_connection(c);
}

TEST_F(SocketLayerTest, PeerThatStopsReadingGivesSendTimeout) {
  serve({{pause_reading_step(), keep_open_step()}});
  const Connection c = connect_to("127.0.0.1", server_.port());
  ASSERT_NE(c, kNoConnection);
  const std::string chunk(1024, 'x');
  int result = 0;
  // Sends succeed until the buffers on both sides are full, and only then does the one-second wait
  // run out. The loop allows 65536 chunks of 1024 bytes, 64 MiB, and stops at the first failure,
  // so one line is posted.
  for (int i = 0; i < 64 * 1024 && result >= 0; ++i)
    result = send_with_timeout(c, chunk.data(), static_cast<int>(chunk.size()), 1);
  close_connection(c);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(posted(), Lines{"Send timeout"});
}

TEST_F(SocketLayerTest, ResetConnectionFailsTheReceive) {
#ifdef _WIN32
  GTEST_SKIP() << "Wine closes a socket with a zero linger in order, so no reset reaches the client";
#endif
  // The server resets only once it has the request: a reset that comes while
  // the connect is still being looked at fails the connect instead.
  serve({{await_request_step(), reset_step()}});
  char buffer[16];
  const Connection c = connect_to("127.0.0.1", server_.port());
  ASSERT_NE(c, kNoConnection);
  ASSERT_EQ(send_with_timeout(c, "\r\n\r\n", 4, 2), 4);
  // Waits for the server to finish its script, reset included, so that the receive meets the reset
  // and not a silent peer.
  ASSERT_TRUE(server_.wait_until_done(0, 5000));
  EXPECT_EQ(receive_with_timeout(c, buffer, sizeof buffer, 2), -1);
  close_connection(c);
  EXPECT_EQ(posted(), Lines{"Error en la recepcion"});
}

TEST_F(SocketLayerTest, ClosedPeerFailsTheSend) {
  serve({{await_request_step(), reset_step()}});
  const Connection c = connect_to("127.0.0.1", server_.port());
  ASSERT_NE(c, kNoConnection);
  ASSERT_EQ(send_with_timeout(c, "\r\n\r\n", 4, 2), 4);
  ASSERT_TRUE(server_.wait_until_done(0, 5000));
  // The reset has reached the client once it reads as readable.
  ASSERT_EQ(platform::wait_readable(connection_socket(c), 5000), platform::WaitResult::ready);
  // The first write after the peer went away may still be taken; the next cannot.
  int result = 0;
  for (int i = 0; i < 3 && result >= 0; ++i) result = send_with_timeout(c, "GET", 3, 2);
  close_connection(c);
  EXPECT_EQ(result, -1);
  EXPECT_EQ(posted(), Lines{"Error en la conexion"});
}

}  // namespace
