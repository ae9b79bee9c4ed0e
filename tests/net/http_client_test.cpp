/*
 * Checks the HTTP client at three levels: the text of its requests, read_reply finding the end of
 * a reply, and fetch_reply and collect_cookies acting on what was read. Tests give a loopback
 * server a script of steps per connection, send a request with send_get, then compare the result,
 * the reply buffer, the bytes the server received and the lines posted for the user. The reply
 * buffer is shared by the calls of a test, so several checks look at what is left in it after a
 * reply.
 */
#include "net/http_client.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/status_line.h"
#include "platform/clock.h"
#include "platform/socket_testing.h"
#include "support/browser_requests.h"
#include "support/loopback_server.h"
#include "support/posted_lines.h"
#include "support/refusing_port.h"
#include "support/socket_counting_test.h"

namespace {

using browser::expected_get;
using browser::expected_post;
using browser::expected_query_get;

// Takes the length from snprintf's result. The filled text must fit in 2047 characters, and the
// values must come in the order and types the template's conversions ask for.
std::string filled(const char* format, auto... values) {
  char text[2048];
  const int n = std::snprintf(text, sizeof text, format, values...);
  return std::string(text, static_cast<std::size_t>(n));
}

TEST(RequestTemplateTest, QueryGetAndPostTemplatesAreTheBrowsersHeaders) {
  EXPECT_EQ(filled(kGetTemplate, "/p", "h.example"), expected_get("/p", "h.example"));
  EXPECT_EQ(filled(kQueryGetTemplate, "/cgi", "a=1&b=2", "http://h.example/form.html", "h.example"),
            expected_query_get("/cgi", "a=1&b=2", "http://h.example/form.html", "h.example"));
  // The body length is passed by the caller, not counted by the template: "x=1&y=2" has 7
  // characters. The cookie text brings its own leading space, so an empty one leaves "Cookie:"
  // with nothing after the colon.
  EXPECT_EQ(filled(kPostTemplate, "/enviar", "http://h.example/f", "h.example", 7, " a=1; b=2", "x=1&y=2"),
            expected_post("/enviar", "http://h.example/f", "h.example", " a=1; b=2", "x=1&y=2"));
  EXPECT_NE(filled(kPostTemplate, "/", "r", "h", 0, "", "").find("\r\nCookie:\r\n"), std::string::npos);
}

// Adds a reply buffer to the base fixture. It is made after the base's SetUp and released before
// its TearDown, so the base sees the test with nothing of this class still held.
class HttpClientTest : public SocketCountingTest {
 protected:
  void SetUp() override {
    SocketCountingTest::SetUp();
    buffer_ = make_reply_buffer();
    ASSERT_NE(buffer_, nullptr);
  }
  void TearDown() override {
    release_reply_buffer(buffer_);
    SocketCountingTest::TearDown();
  }
  HttpWaits waits(int receive_seconds = 2) const { return {2, receive_seconds, server_.port()}; }
  Connection open() {
    const Connection c = connect_to("127.0.0.1", server_.port());
    EXPECT_NE(c, kNoConnection);
    return c;
  }

  char* buffer_ = nullptr;
};

// Both connections go to the same server; the proxy argument only changes the text of the request.
// Without a proxy the target is the path, with one it is the absolute address, and the Host line
// names the web host in both.
TEST_F(HttpClientTest, SendGetNamesTheWebHostDirectAndThroughAProxy) {
  serve({{await_request_step(), close_step()}});
  Connection c = open();
  EXPECT_EQ(send_get(c, "web.example", "/sms/index.html", ""), 0);
  close_connection(c);
  c = open();
  EXPECT_EQ(send_get(c, "web.example", "/sms/index.html", "127.0.0.1"), 0);
  close_connection(c);
  ASSERT_TRUE(server_.wait_until_done(0, 3000));
  ASSERT_TRUE(server_.wait_until_done(1, 3000));
  EXPECT_EQ(server_.received(0), expected_get("/sms/index.html", "web.example"));
  EXPECT_EQ(server_.received(1), expected_get("http://web.example/sms/index.html", "web.example"));
  EXPECT_EQ(posted(), Lines{});
}

TEST_F(HttpClientTest, APeerThatDripsCannotHoldAReplyPastItsDeadline) {
  // Every byte comes well within the wait for a chunk; the reply never ends.
  const std::string head = "HTTP/1.1 200 OK\r\n\r\n";
  ServerScript script{await_request_step(), send_step(head)};
  // 100 bytes at 100 ms apart last about 10 s. No gap comes near the one-second wait given to
  // read_reply, so only its last argument, 2 s for the whole reply, can end the read.
  for (int i = 0; i < 100; ++i) {
    script.push_back(wait_step(100));
    script.push_back(send_step("x"));
  }
  serve({script});
  const Connection conn = open();
  ASSERT_EQ(send_get(conn, "h", "/", ""), 0);
  ReplyText reply;
  const std::int64_t start = platform::monotonic_ms();
  EXPECT_EQ(read_reply(conn, buffer_, &reply, 1, 2), -1);
  const std::int64_t waited = platform::monotonic_ms() - start;
  close_connection(conn);
  EXPECT_GE(waited, 1900);
  EXPECT_LT(waited, 4000);
  EXPECT_EQ(posted(), Lines{"Receive timeout"});
  // What arrived is kept for judging.
  EXPECT_EQ(std::string(buffer_, head.size()), head);
  // About twenty bytes should have come in two seconds; asking for more than five leaves room for
  // a slow machine.
  EXPECT_GT(reply.received, static_cast<int>(head.size()) + 5);
}

// How the server hands a reply over.
enum class Feed { whole, byte_by_byte, random_pieces };
// With keep_open the client must see the end of the reply in its bytes, or time out; with close
// the end of the connection is enough.
enum class After { keep_open, close };

// A body of "-" means a null pointer, which differs from an empty body. The small flag spares the
// big pages a feed of tens of thousands of single-byte steps.
struct ReadCase {
  const char* name;
  std::string reply;
  After after;
  int result;            // of read_reply
  std::string header;    // expected header text
  std::string body;      // expected body; "-" for none
  const char* line;      // posted, or nullptr
  bool small;            // also fed one byte at a time
};

// The header with its blank line is 17 + 11 + 2 = 30 bytes, so the page is 60000 bytes long and
// its body starts at 30, the offset used in the cases below. It must stay defined above them,
// since they are built from it.
const std::string kBigPage = "HTTP/1.1 200 OK\r\nServer: x\r\n\r\n" + std::string(60000 - 30, 'a');

// The cases pin what ends a reply. A Content-length line with a small l wins over the usual
// spelling: 2 bytes, not 500. </HTML> ends a page but </Html> does not, so that page needs the
// connection to close or times out. Without a blank line, a closed connection gives no body, while
// a timeout gives the whole text as body. At kReplyLimit reading stops with success even on an
// open connection.
const ReadCase kReadCases[] = {
    {"LengthTenStaysOpen", "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789", After::keep_open, 0,
     "HTTP/1.1 200 OK\r\nContent-Length: 10", "0123456789", nullptr, true},
    {"LowerCaseLengthFirst", "HTTP/1.1 200 OK\r\nContent-Length: 500\r\nContent-length: 2\r\n\r\nok", After::keep_open,
     0, "HTTP/1.1 200 OK\r\nContent-Length: 500\r\nContent-length: 2", "ok", nullptr, true},
    {"UpperTagNoLength", "HTTP/1.1 200 OK\r\n\r\n<html>hola</HTML>", After::keep_open, 0, "HTTP/1.1 200 OK",
     "<html>hola</HTML>", nullptr, true},
    {"MixedTagUntilClose", "HTTP/1.1 200 OK\r\n\r\n<html>hola</Html>", After::close, 0, "HTTP/1.1 200 OK",
     "<html>hola</Html>", nullptr, true},
    {"MixedTagTimesOut", "HTTP/1.1 200 OK\r\n\r\n<html>hola</Html>", After::keep_open, -1, "HTTP/1.1 200 OK",
     "<html>hola</Html>", "Receive timeout", true},
    // Cut short before the blank line: all of it is header and body.
    {"HeaderTimesOut", "HTTP/1.1 200 OK\r\nServer: x\r\n", After::keep_open, -1, "HTTP/1.1 200 OK\r\nServer: x\r\n",
     "HTTP/1.1 200 OK\r\nServer: x\r\n", "Receive timeout", true},
    {"NoBlankLine", "HTTP/1.1 200 OK\r\nServer: x\r\n", After::close, 0, "HTTP/1.1 200 OK\r\nServer: x\r\n", "-",
     nullptr, true},
    {"CutAtTheLimit", kBigPage, After::keep_open, 0, "HTTP/1.1 200 OK\r\nServer: x",
     kBigPage.substr(30, kReplyLimit - 30), nullptr, false},
    {"ExactlyTheLimit", kBigPage.substr(0, kReplyLimit), After::close, 0, "HTTP/1.1 200 OK\r\nServer: x",
     kBigPage.substr(30, kReplyLimit - 30), nullptr, false},
};

class ReadReplyTest : public HttpClientTest, public testing::WithParamInterface<std::tuple<ReadCase, Feed>> {};

// One body for all cases and feeds: the result may not depend on how the bytes were cut up, for
// instance in the middle of a blank line or of the closing tag.
TEST_P(ReadReplyTest, StopsWhereTheReplyEnds) {
  const auto& [c, feed] = GetParam();
  ServerScript script{await_request_step()};
  // The seed is made from the case's name and printed when the result is wrong, so a split that
  // fails can be identified.
  const unsigned seed = static_cast<unsigned>(std::hash<std::string>()(c.name));
  if (feed == Feed::whole) script.push_back(send_step(c.reply));
  if (feed == Feed::byte_by_byte) append_split(&script, c.reply, {1});
  if (feed == Feed::random_pieces) append_random_split(&script, c.reply, seed, c.small ? 9 : 9000);
  script.push_back(c.after == After::keep_open ? keep_open_step() : close_step());
  serve({script});

  const Connection conn = open();
  ASSERT_EQ(send_get(conn, "h", "/", ""), 0);
  ReplyText r;
  EXPECT_EQ(read_reply(conn, buffer_, &r, 1), c.result) << "split seed " << seed;
  close_connection(conn);

  EXPECT_EQ(std::string(r.header, r.header_length), c.header);
  if (c.body == "-") {
    EXPECT_EQ(r.body, nullptr);
  } else {
    ASSERT_NE(r.body, nullptr);
    // Compared inside EXPECT_TRUE so that a mismatch prints the body's length and not two texts of
    // tens of thousands of characters.
    EXPECT_TRUE(std::string(r.body, r.body_length) == c.body) << "body of " << r.body_length << " bytes";
    EXPECT_EQ(r.body[r.body_length], '\0');
  }
  EXPECT_LE(r.received, kReplyLimit);
  // Everything behind the received bytes must be zero, which keeps the text terminated and free of
  // an earlier reply's remains.
  for (int i = r.received; i < kReplyBufferSize; ++i) ASSERT_EQ(buffer_[i], '\0') << "at " << i;
  EXPECT_EQ(posted(), c.line == nullptr ? Lines{} : Lines{c.line});
}

// The names are indexed by the value of Feed, so this array must keep the order of that enum. Case
// and feed together make each test name unique, as GoogleTest requires.
std::string read_case_name(const testing::TestParamInfo<std::tuple<ReadCase, Feed>>& info) {
  static const char* const feeds[] = {"Whole", "ByteByByte", "RandomPieces"};
  return std::string(std::get<0>(info.param).name) + feeds[static_cast<int>(std::get<1>(info.param))];
}

// Every case whole and in random pieces; the short ones a byte at a time too.
std::vector<std::tuple<ReadCase, Feed>> read_feeds() {
  // Nine cases with three feeds would make 27; the two big pages skip the single bytes, which
  // leaves 25.
  std::vector<std::tuple<ReadCase, Feed>> all;
  for (const ReadCase& c : kReadCases)
    for (Feed f : {Feed::whole, Feed::byte_by_byte, Feed::random_pieces})
      if (f != Feed::byte_by_byte || c.small) all.emplace_back(c, f);
  return all;
}

INSTANTIATE_TEST_SUITE_P(Replies, ReadReplyTest, testing::ValuesIn(read_feeds()), read_case_name);

struct FetchCase {
  const char* name;
  std::string reply;
  int result;
  std::string body;               // "-" for none
  After after = After::close;     // what the server does once the reply is sent
  const char* line = nullptr;     // posted, or nullptr
};

// The status decides, whatever the HTTP version. An interim 100 is skipped and the header behind
// it is judged. A plain 200 without a blank line succeeds with no body, but the same header behind
// a 100 fails. A timeout does not decide by itself: a 200 with some body still succeeds, a 404
// still fails.
const FetchCase kFetchCases[] = {
    {"Ok", "HTTP/1.1 200 OK\r\nContent-Length: 4\r\n\r\nhola", 0, "hola"},
    {"OkUnderOldVersion", "HTTP/1.0 200 OK\r\n\r\n<b>si</HTML>", 0, "<b>si</HTML>"},
    {"OkWithoutBody", "HTTP/1.1 200 OK\r\nServer: x\r\n", 0, "-"},
    {"InterimThenOk", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok", 0, "ok"},
    {"InterimAlone", "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\n", -1, "-"},
    {"NotFound", "HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nno!", -1, "-"},
    {"ServerError", "HTTP/1.1 500 Internal\r\n\r\n</html>", -1, "-"},
    {"Garbage", "hello there\r\n\r\n</html>", -1, "-"},
    {"RedirectWithoutTarget", "HTTP/1.1 302 Found\r\nContent-Length: 0\r\n\r\n", -1, "-"},
    // A failed read is still judged, on its body.
    {"EndlessOkJudgedAfterTimeout", "HTTP/1.1 200 OK\r\nServer: x\r\n\r\n<p>sin fin", 0, "<p>sin fin",
     After::keep_open, "Receive timeout"},
    {"EndlessNotFoundAfterTimeout", "HTTP/1.1 404 Not Found\r\n\r\n<p>no", -1, "-", After::keep_open,
     "Receive timeout"},
};

class FetchReplyTest : public HttpClientTest, public testing::WithParamInterface<FetchCase> {};

TEST_P(FetchReplyTest, ClassesByStatusPrefix) {
  const FetchCase& c = GetParam();
  serve({{await_request_step(), send_step(c.reply), c.after == After::close ? close_step() : keep_open_step()}});
  const Connection conn = open();
  ASSERT_EQ(send_get(conn, "h", "/", ""), 0);
  // Starts as a non-null pointer, so the null expected for a reply without a usable body must have
  // been written by fetch_reply.
  const char* body = "untouched";
  EXPECT_EQ(fetch_reply(conn, "h", buffer_, "", 0, &body, waits(1)), c.result);
  if (c.body == "-") {
    EXPECT_EQ(body, nullptr);
  } else {
    ASSERT_NE(body, nullptr);
    EXPECT_STREQ(body, c.body.c_str());
  }
  // None of these replies names a place to go, not even the 302, so a second connection would be
  // wrong.
  EXPECT_EQ(server_.connections(), 1);
  EXPECT_EQ(posted(), c.line == nullptr ? Lines{} : Lines{c.line});
}

INSTANTIATE_TEST_SUITE_P(Statuses, FetchReplyTest, testing::ValuesIn(kFetchCases),
                         [](const testing::TestParamInfo<FetchCase>& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, RedirectThroughAProxyAsksItForTheAbsoluteTargetInACleanBuffer) {
  // Web hosts are reached only through the proxy: their own port refuses.
  const RefusingPort refusing;
  const int closed_port = refusing.port();
  // A relative Location keeps the first request's host; an absolute one brings its own, which must
  // show in both the target and the Host line.
  const struct {
    std::string location;
    std::string target;  // of the redirected request
    std::string host;    // in its Host header
  } cases[] = {
      {"/nuevo.html", "http://web.example/nuevo.html", "web.example"},
      {"http://127.0.0.2/dos", "http://127.0.0.2/dos", "127.0.0.2"},
  };
  for (const auto& c : cases) {
    // The first reply is the longer one, so anything left of it would show after the second.
    LoopbackServer proxy;
    ASSERT_TRUE(proxy.start(
        {{await_request_step(),
          send_step("HTTP/1.1 302 Found\r\nLocation: " + c.location + "\r\nContent-Length: 2000\r\n\r\n" +
                    std::string(2000, 'z')),
          close_step()},
         {await_request_step(), send_step("HTTP/1.1 404 Not Found\r\nContent-Length: 3\r\n\r\nfin"),
          keep_open_step()}}));
    const Connection conn = connect_to("127.0.0.1", proxy.port());
    ASSERT_NE(conn, kNoConnection);
    ASSERT_EQ(send_get(conn, "web.example", "/form", "127.0.0.1"), 0);
    const char* body = nullptr;
    // The result is 0 although the second reply is a 404: once a redirect has been followed, the
    // target's body is handed over whatever its status says. The closed port in the waits would
    // make a direct connection fail.
    EXPECT_EQ(fetch_reply(conn, "web.example", buffer_, "127.0.0.1", proxy.port(), &body, {2, 2, closed_port}), 0)
        << c.location;
    ASSERT_NE(body, nullptr) << c.location;
    EXPECT_STREQ(body, "fin");
    // The body "fin" is 3 bytes long, so this is the first position behind the second reply. A z
    // from the first reply's 2000 would be found from here on.
    const int end = static_cast<int>(body - buffer_) + 3;
    for (int i = end; i < kReplyBufferSize; ++i) ASSERT_EQ(buffer_[i], '\0') << c.location << " at " << i;
    ASSERT_TRUE(proxy.wait_for_connections(2, 2000));
    EXPECT_EQ(proxy.received(1), expected_get(c.target, c.host));
  }
  EXPECT_EQ(posted(), Lines{});
}

TEST_F(HttpClientTest, AbsoluteRedirectGoesToTheAddressOfItsLocationHeader) {
  serve({{await_request_step(),
          send_step("HTTP/1.0 301 Moved Permanently\r\nLink: http://otro.example/no\r\n"
                    "Location: http://127.0.0.1/destino/pagina?x=1\r\n\r\n"),
          close_step()},
         {await_request_step(), send_step("HTTP/1.1 200 OK\r\n\r\n<p>llegaste</html>"), keep_open_step()},
         {close_step()}});
  const Connection conn = open();
  ASSERT_EQ(send_get(conn, "web.example", "/", ""), 0);
  const char* body = nullptr;
  EXPECT_EQ(fetch_reply(conn, "web.example", buffer_, "", 0, &body, waits()), 0);
  ASSERT_NE(body, nullptr);
  EXPECT_STREQ(body, "<p>llegaste</html>");
  EXPECT_EQ(server_.connections(), 2);
  EXPECT_EQ(server_.received(1), expected_get("/destino/pagina?x=1", "127.0.0.1"));
}

// A target that accepts the request but sends nothing gives 0 with a null body, so callers must
// check the pointer as well as the result. Compare the next test, where the connection itself is
// refused.
TEST_F(HttpClientTest, RedirectWhoseTargetStaysSilentHasNoBody) {
  serve({{await_request_step(), send_step("HTTP/1.1 302 Found\r\nLocation: /otra\r\n\r\n"), close_step()},
         {await_request_step(), keep_open_step()}});
  const Connection conn = open();
  ASSERT_EQ(send_get(conn, "web.example", "/", "127.0.0.1"), 0);
  const char* body = "untouched";
  EXPECT_EQ(fetch_reply(conn, "web.example", buffer_, "127.0.0.1", server_.port(), &body, waits(1)), 0);
  EXPECT_EQ(body, nullptr);
  EXPECT_EQ(posted(), Lines{"Receive timeout"});
}

// The redirect is read from the first server, then the connection to the proxy's closed port
// fails. That gives -1, clears the body pointer and posts the connection's own message.
TEST_F(HttpClientTest, RedirectWhoseTargetRefusesFailsWithTheConnectLine) {
  const RefusingPort refusing;
  const int closed_port = refusing.port();
  serve({{await_request_step(), send_step("HTTP/1.1 302 Found\r\nLocation: /otra\r\n\r\n"), close_step()}});
  const Connection conn = open();
  ASSERT_EQ(send_get(conn, "web.example", "/", "127.0.0.1"), 0);
  const char* body = "untouched";
  EXPECT_EQ(fetch_reply(conn, "web.example", buffer_, "127.0.0.1", closed_port, &body, waits()), -1);
  EXPECT_EQ(body, nullptr);
  EXPECT_EQ(posted(), Lines{"Conexion rechazada"});
}

TEST_F(HttpClientTest, CookiesFromTheCookiePageWithTheFixedCookieInFront) {
  const std::string page =
      "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nServer: x\r\nSet-Cookie: b=2; path=/sms; expires=never\r\n"
      "Content-Length: 5\r\n\r\n<p/>\n";
  serve({{await_request_step(), send_step(page), keep_open_step()}});
  // Starts with old text to show that the call replaces it and does not append.
  std::string cookies = "stale";
  EXPECT_EQ(collect_cookies("127.0.0.1", "web.example", "/sms/", "", "", 0, &cookies, waits()), 0);
  // Only the name and value of each cookie are kept, in the order of the header, without path or
  // expires. Each is preceded by a space and they are parted by semicolons, ready to follow
  // "Cookie:" in the post.
  EXPECT_EQ(cookies, " a=1; b=2");
  EXPECT_EQ(collect_cookies("127.0.0.1", "web.example", "/sms/", "HC=y", "127.0.0.1", server_.port(), &cookies,
                            waits()),
            0);
  EXPECT_EQ(cookies, " HC=y; a=1; b=2");
  ASSERT_TRUE(server_.wait_for_connections(2, 2000));
  EXPECT_EQ(server_.received(0), expected_get("/sms/", "web.example"));
  EXPECT_EQ(server_.received(1), expected_get("http://web.example/sms/", "web.example"));
  EXPECT_EQ(posted(), Lines{});
}

// The first connection sends nothing, the second a header without its blank line. Neither timeout
// is a failure, and the second still yields its cookie.
TEST_F(HttpClientTest, SilentCookiePageStillGivesTheCookiesThatArrived) {
  serve({{await_request_step(), keep_open_step()},
         {await_request_step(), send_step("HTTP/1.1 200 OK\r\nSet-Cookie: s=9; path=/\r\n"), keep_open_step()}});
  std::string cookies = "stale";
  EXPECT_EQ(collect_cookies("127.0.0.1", "h", "/c", "HC=y", "", 0, &cookies, waits(1)), 0);
  // The fixed cookie is not sent alone: with no cookie from the page the text stays empty, even
  // though HC=y was given.
  EXPECT_EQ(cookies, "");
  EXPECT_EQ(collect_cookies("127.0.0.1", "h", "/c", "HC=y", "", 0, &cookies, waits(1)), 0);
  EXPECT_EQ(cookies, " HC=y; s=9");
  EXPECT_EQ(posted(), (Lines{"Receive timeout", "Receive timeout"}));
}

// Only a failed connection makes collect_cookies return -1, in contrast to the silent page above;
// the old cookie text is cleared here too.
TEST_F(HttpClientTest, CookiePageThatCannotBeReachedFails) {
  const RefusingPort refusing;
  const int closed_port = refusing.port();
  std::string cookies = "stale";
  EXPECT_EQ(collect_cookies("127.0.0.1", "h", "/c", "", "127.0.0.1", closed_port, &cookies, waits()), -1);
  EXPECT_EQ(cookies, "");
  EXPECT_EQ(posted(), Lines{"Conexion rechazada"});
}

}  // namespace
