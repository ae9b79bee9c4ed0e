/*
 * Runs whole sending attempts against scripted servers on the loopback address and checks three
 * results: the bytes of the requests, the verdict returned and the reply page left on disk. A test
 * gives ScriptedServer a handler, then the fixture's attempt() loads a gateway's descriptor and
 * sends by the query or the form procedure, directly or with the server acting as the proxy. The
 * server's threads record what arrives, and requests() waits for connections to end before it
 * hands the record over. Reply pages go to a temporary folder owned by the fixture, so tests can
 * also look for files left behind.
 */
#include "net/gateway_procedures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "net/form_encoding.h"
#include "net/gateway_table.h"
#include "platform/files_testing.h"
#include "platform/socket_testing.h"
#include "platform/clock.h"
#include "support/browser_requests.h"
#include "support/file_bytes.h"
#include "support/loopback_server.h"
#include "support/posted_lines.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// A scripted web server (or proxy) on 127.0.0.1: each connection gets the
// reply the handler gives for its request; every byte received on each
// connection is kept, in the order the connections came.
class ScriptedServer {
 public:
  using Handler = std::function<std::string(const std::string& request)>;
  // An HTTP reply starts with its version, not with byte 1, so this marker cannot be mistaken for
  // one. serve() compares the whole text and sends nothing when it matches.
  static constexpr const char* kNoReply = "\x01no reply";  // close without answering

  explicit ScriptedServer(Handler handler) : handler_(std::move(handler)) {
    // open_listener fills in port_, so port() is valid once the constructor returns. The thread
    // starts in the body, not in the initializer list, because run() uses peers_, mutex_ and
    // requests_, which are declared after thread_ and would not exist yet.
    listener_ = platform::open_listener(&port_);
    thread_ = std::thread([this] { run(); });
  }
  // The order matters: once the accepting thread is joined, peers_ can no longer grow and may be
  // walked without a lock. The listener is closed last, when no thread waits on it any more.
  ~ScriptedServer() {
    stop_ = true;
    thread_.join();
    for (std::thread& t : peers_) t.join();
    platform::close_listener(listener_);
  }
  int port() const { return port_; }

  // The requests once `count` connections have ended (or after 5 seconds).
  std::vector<std::string> requests(std::size_t count) {
    std::unique_lock<std::mutex> lock(mutex_);
    // A timeout is not reported: the whole record is returned either way, with empty text for a
    // connection that is still being served. Tests therefore compare the size or the text
    // themselves.
    done_.wait_for(lock, std::chrono::seconds(5), [&] { return finished_ >= count; });
    return requests_;
  }
  // Counts accepted connections, whether or not they have ended, so it can be ahead of what
  // requests() has waited for.
  std::size_t connections() {
    std::lock_guard<std::mutex> lock(mutex_);
    return requests_.size();
  }

 private:
  void run() {
    while (!stop_) {
      // The short wait brings the loop back to stop_ regularly; a plain blocking accept would hang
      // the destructor's join when no further client comes.
      if (platform::wait_readable(listener_, 20) != platform::WaitResult::ready || stop_) continue;
      const platform::SocketHandle peer = platform::accept_peer(listener_);
      if (peer == platform::kNoSocket) continue;
      std::size_t index;
      {
        std::lock_guard<std::mutex> lock(mutex_);
        // The slot is taken here, on the single accepting thread, so the index follows the order
        // of arrival even if a later connection ends first.
        index = requests_.size();
        requests_.emplace_back();
      }
      peers_.emplace_back([this, peer, index] { serve(peer, index); });
    }
  }

  void serve(platform::SocketHandle peer, std::size_t index) {
    std::string received;
    char buffer[4096];
    // The request: its header and as many body bytes as it says.
    for (;;) {
      const std::size_t end = received.find("\r\n\r\n");
      if (end != std::string::npos) {
        std::size_t length = 0;
        const std::size_t at = received.find("Content-Length: ");
        // "Content-Length: " is 16 characters long, and stoul stops at the line's end. The length
        // counts only when found before the blank line, so the same words in a body are ignored. A
        // GET has none: length stays 0 and the request is complete at its blank line.
        if (at != std::string::npos && at < end) length = std::stoul(received.substr(at + 16));
        if (received.size() >= end + 4 + length) break;
      }
      if (platform::wait_readable(peer, 5000) != platform::WaitResult::ready) break;
      const int n = platform::receive_some(peer, buffer, sizeof buffer);
      if (n <= 0) break;
      received.append(buffer, static_cast<std::size_t>(n));
    }
    // The handler runs on the connection's own thread without the lock, so the handlers of two
    // connections can overlap. State that a handler changes needs its own protection, such as the
    // atomic counter in the hidden-value test.
    const std::string reply = handler_(received);
    if (reply != kNoReply) platform::send_all(peer, reply.data(), static_cast<int>(reply.size()));
    // Closing only the sending side tells the client that a reply without Content-Length is over,
    // while whatever it still sends can be read below.
    platform::shutdown_send(peer);
    // Whatever else the client sends until it closes belongs to the request.
    while (platform::wait_readable(peer, 5000) == platform::WaitResult::ready) {
      const int n = platform::receive_some(peer, buffer, sizeof buffer);
      if (n <= 0) break;
      received.append(buffer, static_cast<std::size_t>(n));
    }
    platform::close_peer(peer);
    // Stored only after the client has closed or stayed quiet for the whole wait, so stray bytes
    // after the body are in the record and break a byte-for-byte comparison.
    std::lock_guard<std::mutex> lock(mutex_);
    requests_[index] = received;
    ++finished_;
    done_.notify_all();
  }

  Handler handler_;
  platform::SocketHandle listener_;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
  std::vector<std::thread> peers_;  // touched by the accepting thread only, joined at the end
  std::mutex mutex_;
  std::condition_variable done_;
  std::vector<std::string> requests_;
  // Guarded by mutex_, like requests_. It can be lower than requests_.size(), since a slot is
  // taken at accept and counted here only when its text is stored.
  std::size_t finished_ = 0;
};

std::string ok_page(const std::string& body) {
  return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

std::string path_of(const std::string& request) {
  const std::size_t start = request.find(' ') + 1;
  std::string target = request.substr(start, request.find(' ', start) - start);
  if (target.compare(0, 7, "http://") == 0) target = target.substr(target.find('/', 7));
  return target.substr(0, target.find('?'));
}

using browser::expected_get;
using browser::expected_post;
using browser::expected_query_get;

const char* const kDate = "fecha=%7Bts+%27DATE%27%7D";

// Terra's date changes with the clock: checked for its shape, then set aside.
std::string without_date(const std::string& request) {
  // A date of any other shape does not match and stays in the request, so the comparison with the
  // kDate form fails. That is how the shape gets checked.
  return std::regex_replace(
      request, std::regex("fecha=%7Bts\\+%27[0-9]{4}-[0-9]{2}-[0-9]{2}\\+[0-9]{2}%3A[0-9]{2}%3A[0-9]{2}%27%7D"), kDate);
}

// The word nocache stands first in the script and again in the input. The post is expected to
// carry NC42, the text between "token=" and ";exp", so a change to this page must be matched in
// the case for gateway 4.
const char* const kMovistarPage =
    "<html><script>var nocache;</script><input name=\"nocache\" value=\"token=NC42;exp=0\"></html>";

class GatewayProceduresTest : public testing::Test {
 protected:
  void SetUp() override {
    reply_page_ = (folder_ / "respuesta.html").string();
  }

  // The settings hold a bare pointer into reply_page_, so they are valid only while the fixture
  // lives and that string stays unchanged.
  ProcedureSettings settings_for(int port) const { return ProcedureSettings{{5, 5, port}, reply_page_.c_str()}; }

  // One attempt on gateway g; direct attempts reach the server as the
  // gateway's server address on the server's port.
  int attempt(int g, const ScriptedServer& server, bool proxy, const char* encoded = "Hola+mundo") {
    GatewayDescriptor d;
    load_descriptor(g, &d);
    // In a proxied attempt the descriptor keeps its real host name, and only the proxy's address
    // leads to the test server. An empty proxy host with port 0 selects the direct route, which
    // then needs the loopback address here.
    if (!proxy) d.server_address = "127.0.0.1";
    const ProcedureSettings s = settings_for(server.port());
    const char* proxy_host = proxy ? "127.0.0.1" : "";
    const int proxy_port = proxy ? server.port() : 0;
    return d.kind == GatewayKind::query
               ? send_part_by_query_with({d, "612345678", encoded, "", proxy_host, proxy_port}, s)
               : send_part_by_form_with({d, "612345678", encoded, "", proxy_host, proxy_port}, s);
  }

  // The saved page without the guard written ahead of it.
  std::string reply_page() const {
    const std::string file = reply_file();
    const std::string guard = kReplyPageGuard;
    return file.compare(0, guard.size(), guard) == 0 ? file.substr(guard.size()) : file;
  }
  std::string reply_file() const {
    std::ifstream in(reply_page_, std::ios::binary);
    if (!in) return "<none>";
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  void set_reply_page(const std::string& text) const { std::ofstream(reply_page_, std::ios::binary) << text; }

  TempFolder temp_{"vorlix-gw"};
  // A reference into temp_, which must stay declared above it: members are built in order of
  // declaration.
  const std::filesystem::path& folder_ = temp_.path();
  std::string reply_page_;
};

struct WholeRequestCase {
  int gateway;
  std::string fields;  // query text or body
  std::string cookie;  // the post's cookie text; the page sets a=1 and b=2
};

class WholeRequestTest : public GatewayProceduresTest, public testing::WithParamInterface<WholeRequestCase> {};

// Makes the attempt twice, directly and through the proxy, against one server, and builds the
// expected list of requests from the descriptor's own steps. The handler answers the form's path
// with the gateway's phrase, so the attempt must also end as sent.
TEST_P(WholeRequestTest, EveryRequestOfAnAttemptByteForByte) {
  const WholeRequestCase& c = GetParam();
  GatewayDescriptor d;
  ASSERT_EQ(load_descriptor(c.gateway, &d), 0);
  const std::string phrase = d.success_phrase;
  ScriptedServer server([&](const std::string& request) {
    const std::string path = path_of(request);
    if (path == d.form_path) return ok_page("<html>Listo: " + phrase + "</html>");
    if (path == "/enviar_mensajes.asp") {
      return "HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nSet-Cookie: b=2\r\n\r\n" + std::string(kMovistarPage);
    }
    // The page that sets the cookies. Posts are expected to send back " a=1; b=2", so the path
    // attribute must be dropped and the order kept.
    return std::string("HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nSet-Cookie: b=2\r\nContent-Length: 0\r\n\r\n");
  });
  for (const bool proxy : {false, true}) {
    SCOPED_TRACE(proxy ? "through the proxy" : "direct");
    // The server's record runs on through both rounds. With two requests per attempt, the first
    // round starts at 0 and waits for 2; the second starts at 2, waits for 4 and erases the first
    // 2.
    const std::size_t before = server.connections();
    ASSERT_EQ(attempt(c.gateway, server, proxy), kPartSent);
    const std::string host = d.host;
    // A proxy is asked for the absolute address, a web server for the path alone; the Host line is
    // the same in both.
    const auto target = [&](const std::string& path) { return proxy ? "http://" + host + path : path; };
    std::vector<std::string> expected;
    if (d.kind == GatewayKind::query) {
      expected.push_back(expected_query_get(target(d.form_path), c.fields, d.referer, host));
    } else {
      // The order is part of the check: the cookie page, then the page with the hidden value, then
      // the post that uses what both gave.
      if (d.cookie_step != 0) expected.push_back(expected_get(target(d.cookie_page), host));
      if (d.prefetch_page[0] != '\0') expected.push_back(expected_get(target(d.prefetch_page), host));
      expected.push_back(expected_post(target(d.form_path), d.referer, host, c.cookie, c.fields));
    }
    std::vector<std::string> requests = server.requests(before + expected.size());
    requests.erase(requests.begin(), requests.begin() + static_cast<std::ptrdiff_t>(before));
    ASSERT_EQ(requests.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
      std::string actual = requests[i];
      if (c.gateway == 2) {
        // The body length counts the real date; the stand-in is as long.
        ASSERT_EQ(std::string(kDate).size(), 25u);
        actual = without_date(actual);
        // A real date field is 44 characters long where kDate has 25. For this case the body with
        // kDate has 63, so the header must say 63 - 25 + 44 = 82. Only the expected header is
        // changed, since without_date shortens the body received but leaves its header alone. A
        // GET has no such header and is skipped.
        const std::string expected_length = "Content-Length: " + std::to_string(c.fields.size() - 25 + 44);
        const std::size_t at = expected[i].find("Content-Length: ");
        if (at != std::string::npos) {
          expected[i].replace(at, expected[i].find("\r\n", at) - at, expected_length);
        }
      }
      EXPECT_EQ(actual, expected[i]) << "request " << i;
    }
  }
}

// Every case sends the number 612345678 and the text "Hola+mundo". Some forms split the number
// into 612 and 345678, and CharCount=10 is the length of the text. Cookie texts bring their own
// leading space. The generator at the end makes test names from the gateway's number, so a number
// may appear only once.
INSTANTIATE_TEST_SUITE_P(
    Gateways, WholeRequestTest,
    testing::Values(
        WholeRequestCase{0, "tNumber=612345678&nAddress=&mBody=Hola+mundo", ""},
        WholeRequestCase{1, "Len=-30&res=ES-0612&ren=345678&msg=Hola+mundo&prg=1&SUBMIT.x=34&SUBMIT.y=21", ""},
        WholeRequestCase{2, "telefono=612345678&" + std::string(kDate) + "&mensaje=Hola+mundo", " HC=y; a=1; b=2"},
        WholeRequestCase{3, "from=&cook=true&numero=612345678&msg=Hola+mundo",
                         " WEBSMS_TEST_COOKIE=testcookie; a=1; b=2"},
        WholeRequestCase{4, "nocache=NC42&confirmacion=1&telefono=612345678&email=&mensaje_texto=Hola+mundo",
                         " a=1; b=2"},
        WholeRequestCase{5, "app=static&entity=latinia&division=home&flx=sendmovil&q=&gsm=612345678&message=Hola+mundo",
                         ""},
        WholeRequestCase{6, "messaggio=Hola+mundo&telefono=345678&prefisso=612&pluto=pippo&imageField3.x=20&imageField3.y=9",
                         ""},
        WholeRequestCase{7, "dirSalida=JspResultadoSMS.jsp&prefisso=612&numero=345678&messaggio=Hola+mundo&ip=www.jumpy.es",
                         ""},
        WholeRequestCase{8, "pref=612&tel=345678&CharCount=10&mensaje=Hola+mundo&B1=Enviar+Mensaje", ""},
        WholeRequestCase{9, "prefijo=612&telefono=345678&CharCount=10&tipo=sms&mensaje=Hola+mundo&enviar=Enviar+Mensaje",
                         ""}),
    [](const testing::TestParamInfo<WholeRequestCase>& info) { return "Gateway" + std::to_string(info.param.gateway); });

// The page is saved before or regardless of the verdict: a rejected part still leaves the server's
// answer for the user to read.
TEST_F(GatewayProceduresTest, ReplyWithoutPhraseIsOneAndIsSaved) {
  ScriptedServer server([](const std::string&) { return ok_page("<html>Servicio no disponible</html>"); });
  EXPECT_EQ(attempt(8, server, true), kPartRejected);
  EXPECT_EQ(reply_page(), "<html>Servicio no disponible</html>");
  // Latinia has no phrase: any body will do.
  EXPECT_EQ(attempt(5, server, true), kPartSent);
}

TEST_F(GatewayProceduresTest, ErrorStatusIsMinusOneAndKeepsTheOldPage) {
  // Planted without the guard, so that any save during the loop would show as a different text.
  set_reply_page("old page");
  for (const char* reply : {"HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nNot found",
                            "HTTP/1.1 500 Error\r\nContent-Length: 5\r\n\r\nerror", ScriptedServer::kNoReply,
                            // A 2xx with no blank line has no body.
                            "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\n<html>\xE9xito</html>"}) {
    ScriptedServer server([&](const std::string&) { return std::string(reply); });
    EXPECT_EQ(attempt(6, server, true), kPartFailed);
    EXPECT_EQ(reply_page(), "old page");
  }
}

// The post gets a 302, and the phrase stands only on the page it leads to, so the part counts as
// sent only if the redirect is followed. A relative and an absolute Location must lead to the same
// second request.
TEST_F(GatewayProceduresTest, RedirectedPostIsJudgedOnTheTargetPage) {
  for (const bool absolute : {false, true}) {
    ScriptedServer server([&](const std::string& request) {
      if (path_of(request) == "/cgi-envios/encola.pl") {
        const std::string location = absolute ? "http://www.gsmnet.es/ok.html" : "/ok.html";
        return "HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n";
      }
      return ok_page("<html>Tu mensaje ha sido puesto en cola</html>");
    });
    EXPECT_EQ(attempt(8, server, true), kPartSent);
    EXPECT_EQ(reply_page(), "<html>Tu mensaje ha sido puesto en cola</html>");
    const std::vector<std::string> requests = server.requests(2);
    ASSERT_EQ(requests.size(), 2u);
    // Through the proxy with the absolute target; a plain GET without Referer or Cookie.
    EXPECT_EQ(requests[1], expected_get("http://www.gsmnet.es/ok.html", "www.gsmnet.es"));
  }
}

TEST_F(GatewayProceduresTest, FailedHiddenValuePageStopsBeforeThePost) {
  std::atomic<int> gets{0};
  ScriptedServer server([&](const std::string& request) {
    // The counter goes up for GETs only, thanks to the short-circuit: the first GET, for the
    // cookie page, succeeds and the second, for the hidden value, gets the 500.
    if (request.compare(0, 4, "GET ") == 0 && ++gets == 2) return std::string("HTTP/1.1 500 Error\r\nContent-Length: 0\r\n\r\n");
    return std::string("HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\nContent-Length: 0\r\n\r\n");
  });
  EXPECT_EQ(attempt(4, server, true), kPartFailed);
  const std::vector<std::string> requests = server.requests(2);
  // attempt() has returned by now, so a post answered during it would already hold a third slot
  // and make this size 3.
  ASSERT_EQ(requests.size(), 2u);  // the cookie page, the hidden-value page, no post
  EXPECT_EQ(requests[1].compare(0, 4, "GET "), 0);
}

// With no cookie from the page, the post keeps its Cookie line but leaves it empty. The gateway's
// fixed cookie is left out too: it goes only in front of cookies the server has set.
TEST_F(GatewayProceduresTest, CookiePageWithoutCookiesSendsABareCookieLine) {
  ScriptedServer server([](const std::string& request) {
    if (path_of(request) == "/websms/") return std::string("HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    return ok_page("<html>Enviado con \xE9xito</html>");
  });
  EXPECT_EQ(attempt(3, server, true), kPartSent);
  const std::vector<std::string> requests = server.requests(2);
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_NE(requests[1].find("\r\nCookie:\r\n\r\nfrom=&cook=true"), std::string::npos);
  EXPECT_EQ(requests[1].find("WEBSMS_TEST_COOKIE"), std::string::npos);
}

TEST_F(GatewayProceduresTest, PhraseMatchesLatinOneBytesOnly) {
  // "&eacute;xito" is not the phrase; the Windows-1252 byte is.
  std::string page = "<html>Enviado con &eacute;xito</html>";
  ScriptedServer server([&](const std::string&) { return ok_page(page); });
  EXPECT_EQ(attempt(6, server, true), kPartRejected);
  // The handler holds a reference to page, so the same server gives the new text to the next
  // attempt; the first one is already over.
  page = "<html>Enviado con \xE9xito</html>";
  EXPECT_EQ(attempt(6, server, true), kPartSent);
}

// The value is 30000 characters long, and only kHiddenValueSize - 1 of them may reach the post.
// The next field must follow at once, which shows that the rest was dropped and did not run into
// the fields after it.
TEST_F(GatewayProceduresTest, HugeHiddenValueIsCutToItsRoom) {
  const std::string page = "nocache nocache value=\"token=" + std::string(30000, 'h') + ";exp=0\"</html>";
  ScriptedServer server([&](const std::string& request) {
    if (request.compare(0, 4, "GET ") == 0) return "HTTP/1.1 200 OK\r\n\r\n" + page;
    return ok_page("\xE9xito");
  });
  EXPECT_EQ(attempt(4, server, true), kPartSent);
  const std::vector<std::string> requests = server.requests(3);
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_NE(requests[2].find("\r\n\r\nnocache=" + std::string(kHiddenValueSize - 1, 'h') + "&confirmacion=1"),
            std::string::npos);
}

// Saving and judging are independent: with a path whose folder does not exist, the phrase still
// decides between sent and rejected, and no file appears there.
TEST_F(GatewayProceduresTest, AReplyPageThatCannotBeWrittenStillLetsTheReplyBeJudged) {
  std::string page = "<html>Tu mensaje ha sido puesto en cola</html>";
  ScriptedServer server([&](const std::string&) { return ok_page(page); });
  const std::string unwritable = (folder_ / "no-such-folder" / "respuesta.html").string();
  const ProcedureSettings s{{5, 5, server.port()}, unwritable.c_str()};
  GatewayDescriptor d;
  load_descriptor(8, &d);
  EXPECT_EQ(send_part_by_form_with({d, "612345678", "x", "", "127.0.0.1", server.port()}, s), kPartSent);
  page = "<html>Servicio no disponible</html>";
  EXPECT_EQ(send_part_by_form_with({d, "612345678", "x", "", "127.0.0.1", server.port()}, s), kPartRejected);
  EXPECT_FALSE(fs::exists(unwritable));
}

TEST_F(GatewayProceduresTest, AReplyPageLostAtItsFlushLeavesTheLastPageWhole) {
  save_reply_page(reply_page_.c_str(), "<html>primera</html>");
  const std::string before = read_file(reply_page_);
  // Makes the save below fail at its flush; passing 0 afterwards restores normal flushing, so
  // later file work is not affected.
  platform::fail_file_flush(1);
  save_reply_page(reply_page_.c_str(), "<html>segunda</html>");
  platform::fail_file_flush(0);
  EXPECT_EQ(read_file(reply_page_), before);
  EXPECT_NE(before.find("primera"), std::string::npos);
  std::vector<std::string> names;
  // The folder may hold the page and nothing else: a failed save must remove any other file it
  // made on the way.
  for (const auto& e : fs::directory_iterator(folder_)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"respuesta.html"});
}

// A page that cannot be written is told, never left silently stale.
TEST_F(GatewayProceduresTest, AReplyPageThatCannotBeWrittenIsTold) {
  const std::string missing = (folder_ / "no-such-folder" / "respuesta.html").string();
  // Each row fails at another stage: a folder that does not exist, a failing temporary file, and a
  // failing flush. A 0 leaves that fault switched off.
  const struct {
    const char* name;
    std::string path;
    int failing_temp_file;
    int failing_flush;
  } faults[] = {
      {"no folder", missing, 0, 0},
      {"writes fail", reply_page_, 1, 0},
      {"flush loses the bytes", reply_page_, 0, 1},
  };
  for (const auto& f : faults) {
    SCOPED_TRACE(f.name);
    reset_status_line();
    platform::fail_temp_file(f.failing_temp_file);
    platform::fail_file_flush(f.failing_flush);
    EXPECT_FALSE(save_reply_page(f.path.c_str(), "<html>x</html>"));
    // Both faults are switched off before the posted line is checked, so no later row or test
    // inherits them.
    platform::fail_temp_file(0);
    platform::fail_file_flush(0);
    // The temporary folder's path can make the message longer than the status line, so the
    // expected text is cut to the same number of columns.
    EXPECT_EQ(posted(), Lines{("No se ha podido guardar " + f.path).substr(0, kStatusColumns)});
  }
  reset_status_line();
  EXPECT_TRUE(save_reply_page(reply_page_.c_str(), "<html>x</html>"));
  EXPECT_EQ(posted(), Lines{});
}

TEST_F(GatewayProceduresTest, AnAttemptWhoseRepliesAllDripEndsByItsOwnDeadline) {
  // Terra: the cookie page, then the post. Every reply sends its header,
  // then a byte now and then, and never ends.
  ServerScript dripping{await_request_step(), send_step("HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\n\r\n")};
  // 60 bytes at 150 ms apart last about 9 s, longer than any bound in the settings, and each gap
  // is far shorter than the one-second wait for more data. Only a total deadline can end such a
  // reply.
  for (int i = 0; i < 60; ++i) {
    dripping.push_back(wait_step(150));
    dripping.push_back(send_step("x"));
  }
  dripping.push_back(keep_open_step());
  LoopbackServer proxy;
  ASSERT_TRUE(proxy.start({dripping}));
  GatewayDescriptor d;
  ASSERT_EQ(load_descriptor(2, &d), 0);
  reset_status_line();
  // Each reply may take 4 s, the whole attempt 5 s: the post's reply ends
  // after 1 s where its own bound would give it 4 (8 s in all).
  const ProcedureSettings s{{2, 1, proxy.port(), 2, 4, 5}, reply_page_.c_str()};
  const std::int64_t start = platform::monotonic_ms();
  const int result = send_part_by_form_with({d, "612345678", "Hola", "", "127.0.0.1", proxy.port()}, s);
  const std::int64_t took = platform::monotonic_ms() - start;
  // Rejected, not failed: the post's reply had a 200 header and some body bytes, which are judged
  // as they stand and contain no phrase.
  EXPECT_EQ(result, kPartRejected);
  EXPECT_GE(took, 4900);
  // 4 s for the cookie page and the 1 s left for the post make 5 s. The upper limit stays under
  // the 8 s that two separate bounds of 4 s would take, with room for a slow machine.
  EXPECT_LT(took, 7000);
  ASSERT_TRUE(proxy.wait_for_connections(2, 1000));
  EXPECT_EQ(proxy.received(1).compare(0, 5, "POST "), 0) << "the post was not sent";
  EXPECT_EQ(posted(), (Lines{"Receive timeout", "Receive timeout"}));
  reset_status_line();
}

// The policy has to be the first thing in the file, because a policy in a meta element does not
// cover what stands before it. After it the server's page must follow byte for byte, scripts
// included.
TEST_F(GatewayProceduresTest, TheSavedPageStartsWithAPolicyThatLetsNoScriptRun) {
  const std::string page = "<html><head><script>alert(1)</script></head><body onload=\"x()\">si</body></html>";
  ScriptedServer server([&](const std::string&) { return ok_page(page); });
  EXPECT_EQ(attempt(0, server, true), kPartRejected);
  const std::string file = reply_file();
  const std::string meta = "<meta http-equiv=\"Content-Security-Policy\" content=\"";
  ASSERT_EQ(file.compare(0, meta.size(), meta), 0) << file;
  const std::size_t end = file.find("\">\r\n");
  ASSERT_NE(end, std::string::npos);
  const std::string policy = file.substr(meta.size(), end - meta.size());
  for (const char* rule : {"script-src 'none'", "object-src 'none'", "frame-src 'none'"}) {
    EXPECT_NE(policy.find(rule), std::string::npos) << rule;
  }
  // The four characters skipped are the quote, the closing bracket and the line end that finish
  // the guard.
  EXPECT_EQ(file.substr(end + 4), page);
}

// Covers both procedures: the form fails at its cookie page, the query at its only request. No
// reply page may be written in either case.
TEST_F(GatewayProceduresTest, NothingListeningIsMinusOne) {
  int port = 0;
  const platform::SocketHandle listener = platform::open_listener(&port);
  platform::close_listener(listener);  // a port with nobody behind it
  GatewayDescriptor d;
  load_descriptor(2, &d);
  EXPECT_EQ(send_part_by_form_with({d, "612345678", "x", "", "127.0.0.1", port}, settings_for(port)), kPartFailed);
  load_descriptor(0, &d);
  EXPECT_EQ(send_part_by_query_with({d, "612345678", "x", "", "127.0.0.1", port}, settings_for(port)), kPartFailed);
  EXPECT_EQ(reply_page(), "<none>");
}

TEST_F(GatewayProceduresTest, ConcurrentSavesLeaveOneWholePage) {
  // Two senders at once: the reply page is always one of the pages, whole.
  const std::string page_a = "<html>" + std::string(40000, 'a') + " \xE9xito</html>";
  const std::string page_b = "<html>" + std::string(30000, 'b') + " \xE9xito</html>";
  ScriptedServer server([&](const std::string& request) {
    return ok_page(request.find("messaggio=A") != std::string::npos ? page_a : page_b);
  });
  std::atomic<int> sent{0};
  std::vector<std::thread> threads;
  for (const char* part : {"A", "B"}) {
    threads.emplace_back([&, part] {
      for (int i = 0; i < 10; ++i) sent += attempt(6, server, true, part) == kPartSent;
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(sent.load(), 20);
  const std::string saved = reply_page();
  EXPECT_TRUE(saved == page_a || saved == page_b) << saved.size();
  // Twenty saves from two threads must leave one file: no save may leave another file of its own
  // behind.
  EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_), fs::directory_iterator())), 1u);
}

}  // namespace
