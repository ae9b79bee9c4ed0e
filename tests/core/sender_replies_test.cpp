// Whole sends through a scripted loopback proxy that answers as real web
// servers do (interim replies, compressed and chunked pages, redirects): a
// message the gateway accepted is posted once and counted as sent, and the
// reply page keeps what a browser would show.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <future>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/sender.h"
#include "core/sending_log.h"
#include "net/gateway_procedures.h"
#include "net/gateway_table.h"
#include "net/socket_layer.h"
#include "platform/thread_testing.h"
#include "support/compressed.h"
#include "support/idle_senders.h"
#include "support/loopback_server.h"
#include "support/posted_lines.h"
#include "support/refusing_port.h"
#include "support/temp_folder.h"

namespace {

// What the sender needs, with the real procedures and checks over loopback.
struct Road {
  ProcedureSettings settings;
  std::string console;
};

int send_query(void* context, const RoutePart& request, RouteReply* reply) {
  return send_route_part_with(request, static_cast<Road*>(context)->settings, reply);
}

SenderServices services_for(Road& road) {
  SenderServices s;
  s.check_proxy = plain_callback<check_proxy>();
  s.send_part = {send_query, &road};
  s.write_console = {[](void* c, const char* data, std::size_t length) {
                       static_cast<Road*>(c)->console.append(data, length);
                     },
                     &road};
  return s;
}

std::string with_length(const std::string& head, const std::string& body) {
  return head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string chunked(const std::vector<std::string>& pieces) {
  std::string out;
  for (const std::string& p : pieces) {
    char size[16];
    std::snprintf(size, sizeof size, "%zx\r\n", p.size());
    out += size + p + "\r\n";
  }
  return out + "0\r\n\r\n";
}

const std::string kOk = "HTTP/1.1 200 OK\r\n";
const std::string kPage = "<html>Mensaje enviado correctamente</html>";
// Each reply below is whole only once its body or last chunk is in: the
// server keeps the connection open, as a server asked to keep it alive does.
const std::string kGzipReply = with_length(kOk + "Content-Encoding: gzip\r\n", pack(kPage, Packing::gzip));
const std::string kDeflateReply = with_length(kOk + "Content-Encoding: deflate\r\n", pack(kPage, Packing::zlib));
const std::string kNotGzip = "<html>Enviado correctamente, sin comprimir</html>";
const std::string kChunkedGzip =
    kOk + "Content-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n\r\n" +
    chunked({pack(kPage, Packing::gzip).substr(0, 9), pack(kPage, Packing::gzip).substr(9)});

struct RoadCase {
  const char* name;
  std::vector<ServerScript> replies;  // one per connection after the proxy check's
  bool sent;
  int posts;                 // form requests the proxy saw
  std::string reply_page;    // respuesta.html afterwards; "<none>" when never written
  std::string second_request;  // how the request after the first begins, when it matters
};

void PrintTo(const RoadCase& c, std::ostream* out) { *out << c.name; }

ServerScript reply(const std::string& bytes) { return {await_request_step(), send_step(bytes), keep_open_step()}; }
ServerScript reply_in_pieces(const std::string& bytes, int piece) {
  ServerScript s{await_request_step()};
  append_split(&s, bytes, {piece});
  s.push_back(keep_open_step());
  return s;
}

const std::string kRedirect = "HTTP/1.1 302 Found\r\n";
const std::string kTarget = "GET http://sms.navegalia.com";

std::vector<RoadCase> road_cases() {
  const std::string late_body = "<p>correctamente</p>";  // 20 bytes
  return {
      {"InterimThenALateBody",
       {{await_request_step(), send_step("HTTP/1.1 100 Continue\r\n\r\n"), wait_step(50),
         send_step(kOk + "Content-Length: 20\r\n\r\n"), wait_step(300), send_step(late_body), keep_open_step()}},
       true, 1, late_body, ""},
      {"InterimAndFinalInOneRead",
       {reply("HTTP/1.1 100 Continue\r\n\r\n" + with_length(kOk, late_body))}, true, 1, late_body, ""},
      {"GzipWhole", {reply(kGzipReply)}, true, 1, kPage, ""},
      {"GzipByteByByte", {reply_in_pieces(kGzipReply, 1)}, true, 1, kPage, ""},
      {"DeflateWhole", {reply(kDeflateReply)}, true, 1, kPage, ""},
      {"DeflateByteByByte", {reply_in_pieces(kDeflateReply, 1)}, true, 1, kPage, ""},
      // A body that does not decode is judged as it came.
      {"GzipThatDoesNotDecode", {reply(with_length(kOk + "Content-Encoding: gzip\r\n", kNotGzip))}, true, 1,
       kNotGzip, ""},
      // The page comes whole but the read ends in a failure: it is still
      // unpacked and judged, so the message is not posted again.
      {"GzipWithoutLengthThenReset",
       {{await_request_step(), send_step(kOk + "Content-Encoding: gzip\r\n\r\n" + pack(kPage, Packing::gzip)),
         wait_step(100), reset_step()}},
       true, 1, kPage, ""},
      {"ChunkedGzipWithoutItsLastChunkThenStall",
       {reply(kChunkedGzip.substr(0, kChunkedGzip.size() - std::string("0\r\n\r\n").size()))}, true, 1, kPage,
       ""},
      {"PhraseSplitAcrossChunks",
       {reply(kOk + "Transfer-Encoding: chunked\r\n\r\n" + chunked({"<html>Enviado correc", "tamente</html>"}))},
       true, 1, "<html>Enviado correctamente</html>", ""},
      {"ChunkedGzipInPieces", {reply_in_pieces(kChunkedGzip, 7)}, true, 1, kPage, ""},
      {"P3PBeforeARelativeLocation",
       {reply(kRedirect + "P3P: policyref=\"http://p3p.example/w3c/p3p.xml\"\r\nLocation: /done/rel\r\n"
                          "Content-Length: 0\r\n\r\n"),
        reply(with_length(kOk, kPage))},
       true, 1, kPage, kTarget + "/done/rel HTTP/1.1\r\n"},
      {"LowerCaseLocation",
       {reply(kRedirect + "location: /done/low\r\nContent-Length: 0\r\n\r\n"), reply(with_length(kOk, kPage))},
       true, 1, kPage, kTarget + "/done/low HTTP/1.1\r\n"},
      {"RedirectPathWithASpaceAndAControlByte",
       {reply(kRedirect + "Location: /done/a b\x01" "c\r\nContent-Length: 0\r\n\r\n"),
        reply(with_length(kOk, kPage))},
       true, 1, kPage, kTarget + "/done/a%20b%01c HTTP/1.1\r\n"},
      // An https target cannot be fetched: every attempt fails, and nothing
      // else is asked for.
      {"HttpsLocation",
       {reply(kRedirect + "Location: https://secure.example.org/done/x\r\nContent-Length: 0\r\n\r\n")}, false,
       30, "<none>", kTarget + "/cgi-bin/cgi-nav?"},
  };
}

class SenderRepliesTest : public testing::TestWithParam<RoadCase> {
 protected:
  std::string reply_page() const {
    std::ifstream in(page_path_, std::ios::binary);
    if (!in) return "<none>";
    std::stringstream s;
    s << in.rdbuf();
    const std::string guard = kReplyPageGuard;  // ahead of every saved page
    const std::string file = s.str();
    return file.compare(0, guard.size(), guard) == 0 ? file.substr(guard.size()) : "<no guard>" + file;
  }

  TempFolder folder_{"vorlix-replies"};
  std::string page_path_ = folder_.file("respuesta.html");
};

TEST_P(SenderRepliesTest, AnAcceptedMessageIsPostedOnce) {
  const RoadCase& c = GetParam();
  // The proxy check's connection comes first and sends nothing.
  std::vector<ServerScript> scripts{{close_step()}};
  scripts.insert(scripts.end(), c.replies.begin(), c.replies.end());
  LoopbackServer proxy;
  ASSERT_TRUE(proxy.start(scripts));

  Road road{{{2, 2, proxy.port()}, page_path_.c_str()}, {}};
  const SenderServices services = services_for(road);
  auto* job = new SendJob{};
  for (int& server : job->servers) server = 0;  // Navegalia at every position
  job->server_count = kGatewayCount;
  copy_field(job->phone, "612345678");
  copy_field(job->text, "Hola");
  copy_field(job->proxy_host, "127.0.0.1");
  job->proxy_port = proxy.port();
  job->console = 1;
  SendOutcome outcome{};
  ASSERT_EQ(run_send_job(job, services, &outcome), 0) << road.console;

  EXPECT_EQ(outcome.whole_sent, c.sent ? 1 : 0) << road.console;
  GatewayDescriptor navegalia;
  load_descriptor(0, &navegalia);
  const std::string post = "GET http://" + std::string(navegalia.host) + navegalia.form_path + "?";
  int posts = 0;
  for (int i = 1; i < proxy.connections(); ++i) posts += proxy.received(i).compare(0, post.size(), post) == 0;
  EXPECT_EQ(posts, c.posts);
  EXPECT_EQ(reply_page(), c.reply_page);
  if (!c.second_request.empty()) {
    EXPECT_EQ(proxy.received(2).substr(0, c.second_request.size()), c.second_request);
  }
}

INSTANTIATE_TEST_SUITE_P(Replies, SenderRepliesTest, testing::ValuesIn(road_cases()),
                         [](const testing::TestParamInfo<RoadCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// A job's socket failures, like its own lines, go to the job's services and
// never past them to the process-wide status line.
TEST(SenderStatusTest, SocketFailuresReachTheJobsServices) {
  TempFolder folder{"vorlix-status"};
  const std::string page = folder.file("respuesta.html");
  LoopbackServer proxy;
  // A reply that never comes: Wine closes a reset socket in order, so a
  // stall is the failure both systems see.
  const ServerScript stalled{await_request_step(), keep_open_step()};
  ASSERT_TRUE(proxy.start({{close_step()}, stalled, stalled, stalled}));
  RefusingPort refusing;
  Road road{{{2, 1, proxy.port()}, page.c_str()}, {}};
  SenderServices services = services_for(road);
  Lines seen;
  services.post_status = {[](void* c, const char* line) { static_cast<Lines*>(c)->push_back(line); }, &seen};
  const auto run = [&](int proxy_port) {
    auto* job = new SendJob{};
    job->servers[0] = 0;
    job->server_count = 1;
    copy_field(job->phone, "612345678");
    copy_field(job->text, "Hola");
    copy_field(job->proxy_host, "127.0.0.1");
    job->proxy_port = proxy_port;
    SendOutcome outcome{};
    run_send_job(job, services, &outcome);
    EXPECT_EQ(outcome.whole_sent, 0);
  };
  const auto has = [](const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
  };

  reset_status_line();
  run(refusing.port());
  EXPECT_TRUE(has(seen, kProxyUnreachable)) << testing::PrintToString(seen);
  run(proxy.port());
  EXPECT_TRUE(has(seen, "Receive timeout")) << testing::PrintToString(seen);
  EXPECT_EQ(posted(), Lines{});
}

}  // namespace

namespace {

// The deepest a sender thread's stack goes in a whole send through the real
// procedures (a gzip page unpacked, the attempt logged), against the 64 KB a
// sender reserves on Windows. Measured where the system lets us see it.
struct StackRoad {
  Road road;
  std::string log_path;
  std::promise<void> ended;
};

TEST(SenderStackTest, AWholeSendFitsTheStackASenderReserves) {
  TempFolder folder{"vorlix-stack"};
  LoopbackServer proxy;
  ASSERT_TRUE(proxy.start({{close_step()}, reply(kGzipReply)}));
  StackRoad r{{{{2, 2, proxy.port()}, nullptr}, {}}, folder.file("log.html"), {}};
  const std::string page = folder.file("respuesta.html");
  r.road.settings.reply_page_path = page.c_str();
  SenderServices services = services_for(r.road);
  services.log_attempt = {[](void* c, int success, int id, const char* phone, const char* server, const char* part,
                             double seconds) {
                            return log_attempt_at(static_cast<StackRoad*>(c)->log_path.c_str(), success, id, phone,
                                                  server, part, seconds);
                          },
                          &r};
  services.move_to_sent = {[](void* c, int) { static_cast<StackRoad*>(c)->ended.set_value(); }, &r};
  auto* job = new SendJob{};
  for (int& server : job->servers) server = 0;
  copy_field(job->phone, "612345678");
  copy_field(job->text, "Hola");
  copy_field(job->proxy_host, "127.0.0.1");
  job->proxy_port = proxy.port();
  job->console = 1;

  platform::measure_thread_stacks(true);
  platform::deepest_thread_stack();
  std::future<void> ended = r.ended.get_future();
  ASSERT_EQ(start_sender(job, &services), 0);
  ASSERT_EQ(ended.wait_for(std::chrono::seconds(20)), std::future_status::ready) << r.road.console;
  ASSERT_TRUE(wait_for_idle_senders());
  // The thread records its depth once its job has returned.
  std::size_t deepest = 0;
  for (int i = 0; i < 200 && deepest == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    deepest = platform::deepest_thread_stack();
  }
  platform::measure_thread_stacks(false);
  if (deepest == 0) GTEST_SKIP() << "the stack's depth is measured on Windows only";
  std::printf("a whole send used %zu bytes of its sender's stack\n", deepest);
  EXPECT_LT(deepest, std::size_t{48} * 1024);
}

}  // namespace
