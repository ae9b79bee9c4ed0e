/*
 * Checks how a gateway section becomes an HTTP request, how the reply becomes a verdict, and what
 * is saved and shown. Each test starts from configuration text run through parsed. Some then
 * compare the built request or call the judging and masking functions directly. The fixture tests
 * send over loopback to a scripted server, which is started first because its port has to be
 * written into the configuration, and stopped before the next script. Configuration and message
 * text are Windows-1252, while a template request goes out in UTF-8 or in escapes.
 */
#include "net/own_gateway_request.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/compressed.h"
#include "support/refusing_port.h"
#include "support/stalled_port.h"
#include "support/socket_counting_test.h"
#include "support/temp_folder.h"

namespace {

// The parser's return value is dropped, so a test that needs a given number of sections has to
// check count itself.
OwnGateways parsed(const std::string& text) {
  OwnGateways gateways;
  parse_own_gateways(text, &gateways, {});
  return gateways;
}

// The sending tests find the port by its text and overwrite 12 characters, the length of this port
// line, so its spelling and its five digits must stay, here and in the template below. The
// password holds & and = to show that values are escaped.
const std::string kKannel =
    "[Kannel]\nkind = sendsms\nhost = 127.0.0.1\nport = 13013\nusername = vorlix\npassword = se&c=r\n"
    "from = Vorlix\nprefix = 34\n";
const std::string kPhoneApp =
    "[Movil]\nkind = template\nhost = 127.0.0.1\nport = 13013\nmethod = POST\n"
    "path = /message?src={from}&to={phone}\nheader = Content-Type: application/json\nusername = sms\n"
    "password = clave\nfrom = Yo y t\xfa\n"
    "body = {\"phoneNumbers\": [\"{phone}\"], \"message\": \"{text}\"}\nbody_format = json\n";

// The proxy port is passed even when the proxy is empty; an empty proxy means a direct request.
std::string request_for(const OwnGateway& g, const char* part, bool ucs2 = false, const char* proxy = "") {
  std::string request;
  EXPECT_EQ(build_own_request({g, "612345678", part, ucs2, proxy, 3128}, &request), 0);
  return request;
}

TEST(OwnRequestTest, SendsmsIsOneGetWithEveryValueEscaped) {
  const OwnGateways g = parsed(kKannel);
  // The prefix 34 goes before the number, and the accent stays one byte, F3, to match the charset
  // parameter. The line break becomes %0D%0A, so the text cannot begin a header line of its own.
  EXPECT_EQ(request_for(g.items[0], "Hola & adi\xf3s\r\nX: y=1", true),
            "GET /cgi-bin/sendsms?username=vorlix&password=se%26c%3Dr&to=34612345678"
            "&text=Hola%20%26%20adi%F3s%0D%0AX%3A%20y%3D1&from=Vorlix&charset=windows-1252&coding=2 HTTP/1.1\r\n"
            "Host: 127.0.0.1:13013\r\nConnection: close\r\n\r\n");
  // Through a proxy the target is absolute; without a sender or UCS-2 the
  // parameters are left out.
  const OwnGateways bare = parsed(
      "[K]\nkind = sendsms\nhost = sms.example\nport = 80\npath = /s?x=1\nusername = u\npassword = p\n");
  EXPECT_EQ(request_for(bare.items[0], "a", false, "127.0.0.1"),
            "GET http://sms.example:80/s?x=1&username=u&password=p&to=612345678&text=a"
            "&charset=windows-1252 HTTP/1.1\r\nHost: sms.example:80\r\nConnection: close\r\n\r\n");
}

TEST(OwnRequestTest, ATemplateEscapesEachPlaceholderForItsPlace) {
  const OwnGateways g = parsed(kPhoneApp);
  const std::string body = "{\"phoneNumbers\": [\"612345678\"], \"message\": \"\\\"Hola\\\"\\r\\n\\u00BFQu\\u00E9 \\u20AC?\"}";
  // The sender is percent-escaped UTF-8 in the path, while the text becomes JSON escapes, with
  // byte 80 as 20AC, the euro sign. The section's own Content-Type stands alone, with no default
  // added.
  EXPECT_EQ(request_for(g.items[0], "\"Hola\"\r\n\xbfQu\xe9 \x80?"),
            "POST /message?src=Yo%20y%20t%C3%BA&to=612345678 HTTP/1.1\r\nHost: 127.0.0.1:13013\r\n"
            "Authorization: Basic c21zOmNsYXZl\r\nContent-Type: application/json\r\n"
            "Content-Length: " + std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);

  // A backslash of the text is escaped as well: unescaped, "\t" and "\n"
  // would reach the phone as a tab and a line break.
  const std::string slashed = request_for(g.items[0], "C:\\tmp\\n \\\"");
  EXPECT_NE(slashed.find("\"message\": \"C:\\\\tmp\\\\n \\\\\\\"\"}"), std::string::npos) << slashed;

  // Form and text bodies; a GET carries no body and no length.
  OwnGateways forms = parsed(
      "[F]\nkind = template\nhost = h\nport = 1\nmethod = post\nbody = to={phone}&msg={text}\n"
      "body_format = form\n[T]\nkind = template\nhost = h\nport = 1\nmethod = post\nbody = {text}!\n"
      "[G]\nkind = template\nhost = h\nport = 1\npath = /send?m={text}\nbody = ignored\n");
  // Only the placeholder's value is escaped; the & and = of the body template stay as separators.
  // The accented letter counts as six of the 35 bytes.
  EXPECT_EQ(request_for(forms.items[0], "a&b=c \xf1"),
            "POST / HTTP/1.1\r\nHost: h:1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
            "Content-Length: 35\r\nConnection: close\r\n\r\nto=612345678&msg=a%26b%3Dc%20%C3%B1");
  // The line break in the value does not reach a plain text body: the 5 bytes are a, b, two for
  // the accented letter, and the exclamation mark.
  EXPECT_EQ(request_for(forms.items[1], "a\r\nb\xe9"),
            "POST / HTTP/1.1\r\nHost: h:1\r\nContent-Type: text/plain; charset=utf-8\r\n"
            "Content-Length: 5\r\nConnection: close\r\n\r\nab\xc3\xa9!");
  EXPECT_EQ(request_for(forms.items[2], "x y"),
            "GET /send?m=x%20y HTTP/1.1\r\nHost: h:1\r\nConnection: close\r\n\r\n");

  // A request line carries no raw 8-bit byte: a path's own accents go
  // percent-escaped in UTF-8, in both kinds.
  const OwnGateways accented = parsed(
      "[A]\nkind = template\nhost = h\nport = 1\nmethod = POST\npath = /env\xedo/{text}?a=\x80\n"
      "[B]\nkind = sendsms\nhost = h\nport = 1\npath = /env\xedo\nusername = u\npassword = p\n");
  EXPECT_EQ(request_for(accented.items[0], "\xed").substr(0, 46), "POST /env%C3%ADo/%C3%AD?a=%E2%82%AC HTTP/1.1\r\n");
  EXPECT_EQ(request_for(accented.items[1], "a").substr(0, 25), "GET /env%C3%ADo?username=");
}

TEST(OwnRequestTest, SecretsAreMaskedWhereverTheyShow) {
  const OwnGateways g = parsed(kPhoneApp);
  std::string text = "clave and c21zOmNsYXZl, not clav";
  mask_secrets(g.items[0], &text);
  // The mask keeps the length: 5 stars for the password and 12 for its Basic token. The
  // four-letter piece is not the whole secret and stays, which is why a text has to be masked
  // before it is shortened.
  EXPECT_EQ(text, "***** and ************, not clav");
}

// Replies of a loopback gateway, judged; the reply page kept, masked.
class OwnSendTest : public SocketCountingTest {
 protected:
  // Serves one connection that answers with reply and closes, then sends one part to it. The port
  // line is replaced in a copy of the configuration, since the server's port is known only after
  // serve().
  int send(const std::string& file, const std::string& reply, std::string* said) {
    serve({{await_request_step(), send_step(reply), close_step()}});
    std::string text = file;
    text.replace(text.find("port = "), std::string("port = 13013").size(), "port = " + std::to_string(server_.port()));
    gateways_ = parsed(text);
    const ProcedureSettings settings{{2, 2, 0, 2, 4}, page_.c_str()};
    return send_own_part_with({gateways_.items[0], "612345678", "Hola", false, "", 0}, settings, said);
  }
  std::string page() const {
    std::ifstream in(page_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  TempFolder folder_;
  // Members are initialised in the order they are declared, so folder_ has to stay above this
  // line.
  std::string page_ = folder_.file("respuesta.html");
  OwnGateways gateways_;
};

TEST_F(OwnSendTest, SendsmsIsSentOnlyOnA2xxWhoseBodyStartsWithZeroOrThree) {
  struct Case {
    const char* reply;
    int result;
    const char* said;
  };
  // The fourth reply is a 200, yet its body starts with neither digit, so it is rejected. Its
  // message is the body without the leading blanks and with the six characters of the password
  // masked. Where the body is empty, the status line is the message.
  const Case cases[] = {
      {"HTTP/1.1 202 Accepted\r\nContent-Length: 24\r\n\r\n0: Accepted for delivery", kPartSent, ""},
      {"HTTP/1.0 202 Accepted\r\nContent-Length: 30\r\n\r\n3: Queued for later delivery\r\n", kPartSent, ""},
      {"HTTP/1.1 403 Forbidden\r\nContent-Length: 32\r\n\r\nAuthorization failed for sendsms", kPartRejected,
       "Authorization failed for sendsms"},
      {"HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n\r\n  bad se&c=r given", kPartRejected, "bad ****** given"},
      {"HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n", kPartRejected, "HTTP/1.1 500 Oops"},
  };
  for (const Case& c : cases) {
    // A value that no case expects, so the empty string wanted after a sent part proves that said
    // was cleared.
    std::string said = "?";
    EXPECT_EQ(send(kKannel, c.reply, &said), c.result) << c.reply;
    EXPECT_EQ(said, c.said) << c.reply;
    EXPECT_EQ(page().find("se&c=r"), std::string::npos);
    server_.stop();
  }
  EXPECT_EQ(page(), kReplyPageGuard);  // the last reply had an empty body
}

TEST_F(OwnSendTest, ATemplateIsSentOnItsTextOrOnA2xx) {
  std::string said;
  EXPECT_EQ(send(kPhoneApp, "HTTP/1.1 201 Created\r\nContent-Length: 2\r\n\r\n{}", &said), kPartSent);
  EXPECT_NE(server_.received(0).find("Authorization: Basic c21zOmNsYXZl\r\n"), std::string::npos);
  server_.stop();
  EXPECT_EQ(send(kPhoneApp, "HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\n\r\n", &said), kPartRejected);
  EXPECT_EQ(said, "HTTP/1.1 401 Unauthorized");
  server_.stop();
  // With a success text the 2xx status is no longer enough: the 200 without that text is rejected,
  // and the one that contains it is sent.
  const std::string wanting = kPhoneApp + "success = \"state\"\n";
  EXPECT_EQ(send(wanting, "HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\n{\"id\":1}", &said), kPartRejected);
  server_.stop();
  EXPECT_EQ(send(wanting, "HTTP/1.1 200 OK\r\nContent-Length: 18\r\n\r\n{\"state\":\"Queued\"}", &said), kPartSent);
  EXPECT_EQ(page(), std::string(kReplyPageGuard) + "{\"state\":\"Queued\"}");
}

// A reply cut short after its header is judged on what arrived, so a
// message the gateway took is not posted again: the peer resets, promises
// more than it sends, sends a gzip page and resets, or keeps the connection.
TEST_F(OwnSendTest, ACutReplyIsJudgedOnWhatArrived) {
  const std::string accepted = "0: Accepted for delivery";
  const std::string ok = "HTTP/1.1 200 OK\r\n";
  // The wait lets the client read the bytes before the reset, since a TCP reset can discard data
  // that has arrived but was not read. In the shapes left open nothing from the peer ends the
  // reply, so the client's own time limits have to.
  const struct {
    const char* name;
    ServerScript script;
  } shapes[] = {
      {"reset", {await_request_step(), send_step(ok + "\r\n" + accepted), wait_step(100), reset_step()}},
      {"short length, reset",
       {await_request_step(), send_step(ok + "Content-Length: 400\r\n\r\n" + accepted), wait_step(100),
        reset_step()}},
      {"short length, left open",
       {await_request_step(), send_step(ok + "Content-Length: 400\r\n\r\n" + accepted), keep_open_step()}},
      {"gzip, reset",
       {await_request_step(), send_step(ok + "Content-Encoding: gzip\r\n\r\n" + pack(accepted, Packing::gzip)),
        wait_step(100), reset_step()}},
      {"left open", {await_request_step(), send_step(ok + "\r\n" + accepted), keep_open_step()}},
  };
  const std::string kinds[] = {kKannel, kPhoneApp + "success = Accepted\n"};
  for (const std::string& kind : kinds) {
    for (const auto& shape : shapes) {
      SCOPED_TRACE(shape.name);
      serve({shape.script});
      std::string text = kind;
      text.replace(text.find("port = 13013"), 12, "port = " + std::to_string(server_.port()));
      gateways_ = parsed(text);
      const ProcedureSettings settings{{2, 1, 0, 2, 2}, page_.c_str()};
      std::string said = "?";
      EXPECT_EQ(send_own_part_with({gateways_.items[0], "612345678", "Hola", false, "", 0}, settings, &said),
                kPartSent);
      EXPECT_EQ(said, "");
      // The page holds the plain text in the gzip shape too, so the body is unpacked before it is
      // judged or saved.
      EXPECT_EQ(page(), kReplyPageGuard + accepted);
      server_.stop();
    }
  }
}

// An attempt that gets no verdict says why, in words the user can act on.
void hear_line(std::vector<std::string>& lines, const char* line) { lines.push_back(line); }

TEST_F(OwnSendTest, AnAttemptWithoutAReplySaysWhy) {
  const RefusingPort refusing;
  const StalledPort stalled;
  ASSERT_TRUE(stalled.ready());
  const int silent = -1;  // the test server: it takes the request and says nothing
  const int closing = -2;  // it takes the request and closes
  // Names under .invalid are reserved and do not resolve, so that case needs no real host. In the
  // proxy case the refusal is put down to the proxy, since the gateway itself is not reached.
  const struct {
    const char* host;
    int port;
    const char* proxy;
    int proxy_port;
    const char* said;
  } cases[] = {
      {"127.0.0.1", refusing.port(), "", 0, "conexion rechazada"},
      {"127.0.0.1", stalled.port(), "", 0, "tiempo agotado al conectar"},
      {"nohay.invalid", 80, "", 0, "nombre de host no encontrado"},
      {"sms.example", 80, "127.0.0.1", refusing.port(), "el proxy rechaza la conexion"},
      {"127.0.0.1", silent, "", 0, "tiempo agotado esperando la respuesta"},
      {"127.0.0.1", closing, "", 0, "conexion cerrada sin respuesta"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    int port = c.port;
    // The negative values stand for a scripted server whose port exists only once serve() has run;
    // no real port is negative.
    if (port == silent || port == closing) {
      serve({{await_request_step(), port == silent ? keep_open_step() : close_step()}});
      port = server_.port();
    }
    gateways_ = parsed("[Kannel]\nkind = sendsms\nhost = " + std::string(c.host) + "\nport = " + std::to_string(port) +
                       "\nusername = u\npassword = p\n");
    ASSERT_EQ(gateways_.count, 1);
    std::ofstream(page_, std::ios::binary) << "<html>an older attempt's page</html>";
    std::string said = "?";
    const ProcedureSettings settings{{1, 1, 0, 1, 1}, page_.c_str()};
    EXPECT_EQ(send_own_part_with({gateways_.items[0], "612345678", "Hola", false, c.proxy, c.proxy_port}, settings,
                                 &said),
              kPartFailed);
    EXPECT_EQ(said, c.said);
    // The reply page says so too, in place of the older page.
    const std::string kept = page();
    EXPECT_EQ(kept.rfind(kReplyPageGuard, 0), 0u);
    EXPECT_NE(kept.find("No ha llegado respuesta de Kannel (" + std::string(c.host) + ":" + std::to_string(port) +
                        ") el "),
              std::string::npos);
    EXPECT_NE(kept.find(std::string(": ") + c.said + "."), std::string::npos);
    EXPECT_EQ(kept.find("older"), std::string::npos);
    server_.stop();
  }
}

// An own gateway's reply page that cannot be written is told on the
// attempt's own status line (the command line's output, the status bar).
TEST_F(OwnSendTest, AReplyPageThatCannotBeWrittenIsToldOnTheAttemptsStatus) {
  const std::string missing = folder_.file("no-such-folder") + "/respuesta.html";
  const std::string kannel = "[Kannel]\nkind = sendsms\nhost = 127.0.0.1\nport = ";
  for (const bool replies : {true, false}) {
    SCOPED_TRACE(replies ? "a reply" : "no reply");
    serve({{await_request_step(), replies ? send_step("HTTP/1.1 200 OK\r\n\r\n0: Accepted") : close_step(),
            close_step()}});
    gateways_ = parsed(kannel + std::to_string(server_.port()) + "\nusername = u\npassword = p\n");
    std::vector<std::string> heard;
    OwnPartRequest part{gateways_.items[0], "612345678", "Hola", false, "", 0};
    part.status = bind_callback<hear_line>(heard);
    const ProcedureSettings settings{{2, 1, 0, 2, 2}, missing.c_str()};
    std::string said;
    // A page that cannot be saved does not change the verdict: the reply still gives kPartSent and
    // the closed connection kPartFailed.
    EXPECT_EQ(send_own_part_with(part, settings, &said), replies ? kPartSent : kPartFailed);
    EXPECT_NE(std::find(heard.begin(), heard.end(), "No se ha podido guardar " + missing), heard.end());
    server_.stop();
  }
}

}  // namespace

namespace {

TEST(OwnRequestTest, SecretsNumbersAndIdsGoWhereTheTemplateSays) {
  // The first section sets no prefix, so 34 is used: {e164} gives +34612345678, {msisdn} the same
  // without the plus, and {phone} the bare number. {TOKEN} shows that the case of a placeholder's
  // name does not matter.
  const OwnGateways g = parsed(
      "[S]\nkind = template\nhost = h\nport = 1\nmethod = post\npath = /xms/v1/{plan}/batches?n={parts}\n"
      "header = Authorization: Bearer {token}\nheader = X-Part: {part} of {parts} {uuid}\n"
      "token = t\xe9k\"n\nsecret.plan = p l/n\n"
      "body = {\"to\":[\"{e164}\"],\"m\":\"{msisdn}\",\"p\":\"{phone}\",\"k\":\"{TOKEN}\",\"ref\":\"{uuid}\"}\n"
      "body_format = json\n"
      "[V]\nkind = template\nhost = h\nport = 1\nmethod = post\nprefix = 44\nsecret.api_secret = a&b=c\n"
      "body = to={msisdn}&s={api_secret}&e={e164}&p={phone}&x={unknown\nbody_format = form\n");
  ASSERT_EQ(g.count, 2);
  std::string request;
  OwnPartRequest part{g.items[0], "612345678", "x", false, "", 0};
  part.uuid = "0f8fad5b-d9cb-469f-a165-70867728950e";
  part.part_number = 2;
  part.part_count = 3;
  ASSERT_EQ(build_own_request(part, &request), 0);
  const std::string body =
      "{\"to\":[\"+34612345678\"],\"m\":\"34612345678\",\"p\":\"612345678\",\"k\":\"t\\u00E9k\\\"n\","
      "\"ref\":\"0f8fad5b-d9cb-469f-a165-70867728950e\"}";
  // The slash in the secret becomes %2F, so the value cannot add a path segment. With no
  // Content-Type in the section, the one for body_format is added.
  EXPECT_EQ(request,
            "POST /xms/v1/p%20l%2Fn/batches?n=3 HTTP/1.1\r\nHost: h:1\r\nAuthorization: Bearer t\xc3\xa9k\"n\r\n"
            "X-Part: 2 of 3 0f8fad5b-d9cb-469f-a165-70867728950e\r\n"
            "Content-Type: application/json; charset=utf-8\r\nContent-Length: " +
                std::to_string(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
  // The section's prefix stands before {phone} as before and replaces 34.
  ASSERT_EQ(build_own_request({g.items[1], "612345678", "x", false, "", 0}, &request), 0);
  // A brace that is not closed leaves {unknown as literal text. In a form the plus of {e164} has
  // to be %2B, because a bare plus would be read as a blank.
  EXPECT_NE(request.find("\r\n\r\nto=44612345678&s=a%26b%3Dc&e=%2B44612345678&p=44612345678&x={unknown"),
            std::string::npos)
      << request;
}

OwnGateway judged_gateway(const std::string& keys) {
  const OwnGateways g = parsed("[V]\nkind = template\nhost = h\nport = 1\n" + keys);
  EXPECT_EQ(g.count, 1) << keys;
  return g.items[0];
}

TEST(OwnRequestTest, RepliesAreJudgedOnTheirStatusAndJsonFields) {
  const std::string vonage = "success_json = messages.0.status = \"0\"\nid_json = messages.0.message-id\n";
  const std::string infobip =
      "success_status = 200\nsuccess_json = messages.0.status.groupName = \"PENDING\"\nid_json = messages.0.messageId\n";
  // Comparisons respect the JSON type: the string "0" does not equal the number 0, nor "true" the
  // value true, but an escaped letter equals the letter itself. With success_status = 200 a 201 is
  // refused even though its field is right. The REJECTED line is cut at 60 characters: field and
  // value take 41, the separator and the word description with its colon and blank take 15, which
  // leaves 4 for Dest.
  const struct {
    std::string keys;
    int status;
    std::string page;
    int result;
    std::string line;
  } cases[] = {
      {vonage, 200, R"({"message-count":"1","messages":[{"to":"34612345678","message-id":"0A0000000123ABCD1","status":"0"}]})",
       kPartSent, "id 0A0000000123ABCD1"},
      {vonage, 200, R"({"message-count":"1","messages":[{"status":"4","error-text":"Bad Credentials"}]})", kPartRejected,
       "messages.0.status es \"4\"; error-text: Bad Credentials"},
      {vonage, 200, "<html>Service Unavailable</html>", kPartRejected, "la respuesta no es JSON"},
      {vonage, 200, R"({"messages":[]})", kPartRejected, "falta messages.0.status"},
      {infobip, 200, R"({"messages":[{"messageId":4711,"status":{"groupName":"PENDING"}}]})", kPartSent, "id 4711"},
      {infobip, 200,
       R"({"messages":[{"status":{"groupName":"REJECTED","description":"Destination not registered"}}]})",
       kPartRejected, "messages.0.status.groupName es \"REJECTED\"; description: Dest"},
      {infobip, 201, R"({"messages":[{"status":{"groupName":"PENDING"}}]})", kPartRejected,
       "{\"messages\":[{\"status\":{\"groupName\":\"PENDING\"}}]}"},
      {infobip, 401, R"({"requestError":{"serviceException":{"messageId":"UNAUTHORIZED","text":"Invalid login details"}}})",
       kPartRejected, "HTTP 401; text: Invalid login details"},
      {"success_json = state != \"Failed\"\n", 202, R"({"state":"Pending"})", kPartSent, ""},
      {"success_json = state != \"Failed\"\n", 202, R"({"state":"Failed"})", kPartRejected, "state es \"Failed\""},
      {"success_json = ok = true\n", 200, R"({"ok": true })", kPartSent, ""},
      {"success_json = ok = true\n", 200, R"({"ok":"true"})", kPartRejected, "ok es \"true\""},
      {"success_json = n = 0\n", 200, R"({"n":"0"})", kPartRejected, "n es \"0\""},
      {"success_json = s = \"\xe9\"\n", 200, R"({"s":"\u00e9"})", kPartSent, ""},
      {"", 204, "", kPartSent, ""},
      {"", 302, "", kPartRejected, "HTTP/1.1 302 Found"},
      {"", 500, "{\"message\":\"Autorizaci\\u00f3n\"}", kPartRejected, "HTTP 500; message: Autorizaci\xf3n"},
  };
  for (const auto& c : cases) {
    const OwnGateway g = judged_gateway(c.keys);
    const OwnVerdict v = judge_own_reply(g, c.status, "HTTP/1.1 " + std::to_string(c.status) + " Found", c.page);
    EXPECT_EQ(v.result, c.result) << c.keys << c.page;
    EXPECT_EQ(v.line, c.line) << c.keys << c.page;
  }
}

// Right only for bytes A0 to FF, where Windows-1252 and Latin-1 agree: E9 gives C3 A9. Bytes 80 to
// 9F need other code points, so the secrets below must not use them.
std::string utf8(const std::string& cp1252) {
  std::string out;
  for (unsigned char c : cp1252) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// Produces the variants of percent-escaping a server may echo: small picks lower-case hex digits,
// and plus writes a blank as +. The bytes C3 A9 and a blank give %C3%A9%20 or, with both flags,
// %c3%a9+.
std::string percent(const std::string& bytes, bool small, bool plus) {
  std::string out;
  const char* hex = small ? "0123456789abcdef" : "0123456789ABCDEF";
  for (unsigned char c : bytes) {
    if (std::isalnum(c) || std::strchr("-._~", c) != nullptr) {
      out.push_back(static_cast<char>(c));
    } else if (plus && c == ' ') {
      out.push_back('+');
    } else {
      out += {'%', hex[c >> 4], hex[c & 15]};
    }
  }
  return out;
}

std::string json_u(const std::string& cp1252) {
  std::string out;
  char hex[8];
  for (unsigned char c : cp1252) {
    if (c >= 0x80) {
      std::snprintf(hex, sizeof hex, "\\u%04x", c);  // Latin-1 letters only in these secrets
      out += hex;
    } else {
      if (c == '"' || c == '\\') out.push_back('\\');
      out.push_back(static_cast<char>(c));
    }
  }
  return out;
}

// Whatever form a secret comes back in and wherever it lands against the
// 60-character cut, no four characters of it or of its Basic token are
// left in the line or the page the program writes.
TEST(OwnRequestTest, NoSliceOfASecretSurvivesInAnyFormAtAnyColumn) {
  // Together these bring in plain ASCII, accents, a blank, & and the characters / + =, which the
  // forms below write differently. A secret must share no run of four characters with the filler
  // or the status words, or the test would fail with nothing left unmasked.
  const std::string secrets[] = {"s3cr3t-P4ss", "s\xe9 cr&t", "cl\xe1ve/+=\xf1"};
  for (const std::string& secret : secrets) {
    for (const bool as_token : {false, true}) {
      const OwnGateway g = judged_gateway(as_token ? "token = " + secret + "\nheader = X: {token}\n"
                                                   : "username = vorlix\npassword = " + secret + "\n");
      const std::string token = basic_token(g);
      // The same secret in eight slots: as configured, in UTF-8, percent-escaped four ways, as
      // JSON escapes, and as its Basic token. A secret set as token has no Basic form, so there
      // the last slot repeats it.
      const std::string echoes[] = {secret,
                                    utf8(secret),
                                    percent(utf8(secret), false, false),
                                    percent(utf8(secret), true, true),
                                    percent(secret, false, false),
                                    percent(secret, true, false),
                                    json_u(secret),
                                    as_token ? secret : token};
      for (const std::string& echo : echoes) {
        // An echo at column 56 of the page has exactly four characters before position 60, and one
        // at 59 has a single one. Cutting before masking would leave a piece that no longer
        // matches the whole secret.
        for (const std::size_t column : {0, 30, 50, 56, 59}) {
          const std::string page = std::string(column, '.') + echo + " tras el secreto";
          // mask_secrets works in place, so it gets a copy and the judge below sees the page with
          // the secret still in it.
          std::string saved_page = page;
          mask_secrets(g, &saved_page);
          const std::string& saved = saved_page;
          const OwnVerdict v = judge_own_reply(g, 401, "HTTP/1.1 401 No", page);
          for (const std::string* written : {&saved, &v.line}) {
            for (const std::string* whole : {&secret, &token, &echo}) {
              if (whole == &token && as_token) continue;
              // Each window of four is tried: the 11 characters of the first secret give 8. Adding
              // 4 on the left avoids an unsigned underflow when whole is shorter than that.
              for (std::size_t at = 0; at + 4 <= whole->size(); ++at) {
                EXPECT_EQ(written->find(whole->substr(at, 4)), std::string::npos)
                    << "secret " << secret << " echo " << echo << " column " << column << ": " << *written;
              }
            }
          }
        }
      }
    }
  }
}

TEST(OwnRequestTest, AShortSecretIsMaskedOnlyAsAWordOfItsOwn) {
  const OwnGateway g = judged_gateway("username = u\npassword = p\n");
  // Masking the single letter wherever it occurs would spoil the words Accepted and password. Only
  // the p after the equals sign and the one in brackets stand alone; pp stays.
  std::string text = "0: Accepted password=p (p) pp";
  mask_secrets(g, &text);
  EXPECT_EQ(text, "0: Accepted password=* (*) pp");
}

}  // namespace
