#include "net/own_gateway_request.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "support/socket_counting_test.h"
#include "support/temp_folder.h"

namespace {

OwnGateways parsed(const std::string& text) {
  OwnGateways gateways;
  parse_own_gateways(text, &gateways, {});
  return gateways;
}

const std::string kKannel =
    "[Kannel]\nkind = sendsms\nhost = 127.0.0.1\nport = 13013\nusername = vorlix\npassword = se&c=r\n"
    "from = Vorlix\nprefix = 34\n";
const std::string kPhoneApp =
    "[Movil]\nkind = template\nhost = 127.0.0.1\nport = 13013\nmethod = POST\n"
    "path = /message?src={from}&to={phone}\nheader = Content-Type: application/json\nusername = sms\n"
    "password = clave\nfrom = Yo y t\xfa\n"
    "body = {\"phoneNumbers\": [\"{phone}\"], \"message\": \"{text}\"}\nbody_format = json\n";

std::string request_for(const OwnGateway& g, const char* part, bool ucs2 = false, const char* proxy = "") {
  std::string request;
  EXPECT_EQ(build_own_request({g, "612345678", part, ucs2, proxy, 3128}, &request), 0);
  return request;
}

TEST(OwnRequestTest, SendsmsIsOneGetWithEveryValueEscaped) {
  const OwnGateways g = parsed(kKannel);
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
  EXPECT_EQ(request_for(forms.items[0], "a&b=c \xf1"),
            "POST / HTTP/1.1\r\nHost: h:1\r\nContent-Type: application/x-www-form-urlencoded\r\n"
            "Content-Length: 35\r\nConnection: close\r\n\r\nto=612345678&msg=a%26b%3Dc%20%C3%B1");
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
  EXPECT_EQ(text, "***** and ************, not clav");
}

// Replies of a loopback gateway, judged; the reply page kept, masked.
class OwnSendTest : public SocketCountingTest {
 protected:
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
  std::string page_ = folder_.file("respuesta.html");
  OwnGateways gateways_;
};

TEST_F(OwnSendTest, SendsmsIsSentOnlyOnA2xxWhoseBodyStartsWithZeroOrThree) {
  struct Case {
    const char* reply;
    int result;
    const char* said;
  };
  const Case cases[] = {
      {"HTTP/1.1 202 Accepted\r\nContent-Length: 24\r\n\r\n0: Accepted for delivery", kPartSent, ""},
      {"HTTP/1.0 202 Accepted\r\nContent-Length: 30\r\n\r\n3: Queued for later delivery\r\n", kPartSent, ""},
      {"HTTP/1.1 403 Forbidden\r\nContent-Length: 32\r\n\r\nAuthorization failed for sendsms", kPartRejected,
       "Authorization failed for sendsms"},
      {"HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n\r\n  bad se&c=r given", kPartRejected, "bad ****** given"},
      {"HTTP/1.1 500 Oops\r\nContent-Length: 0\r\n\r\n", kPartRejected, "HTTP/1.1 500 Oops"},
  };
  for (const Case& c : cases) {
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
  const std::string wanting = kPhoneApp + "success = \"state\"\n";
  EXPECT_EQ(send(wanting, "HTTP/1.1 200 OK\r\nContent-Length: 8\r\n\r\n{\"id\":1}", &said), kPartRejected);
  server_.stop();
  EXPECT_EQ(send(wanting, "HTTP/1.1 200 OK\r\nContent-Length: 18\r\n\r\n{\"state\":\"Queued\"}", &said), kPartSent);
  EXPECT_EQ(page(), std::string(kReplyPageGuard) + "{\"state\":\"Queued\"}");
}

TEST_F(OwnSendTest, NoReplyIsAFailureWithNothingSaid) {
  serve({{await_request_step(), close_step()}});
  std::string text = kKannel;
  text.replace(text.find("port = 13013"), 12, "port = " + std::to_string(server_.port()));
  gateways_ = parsed(text);
  std::string said = "?";
  const ProcedureSettings settings{{2, 2, 0, 2, 4}, page_.c_str()};
  EXPECT_EQ(send_own_part_with({gateways_.items[0], "612345678", "Hola", false, "", 0}, settings, &said),
            kPartFailed);
  EXPECT_EQ(said, "");
}

}  // namespace
