/*
 * Tests the functions that decide when an HTTP reply has fully arrived and that take it apart
 * afterwards. The end test keeps its state in a ReplyEndScan between receives, so it is compared
 * at many split points with a plain rescan of everything so far, or with a fresh scan for chunked
 * replies. The remaining tests cover splitting header from body, passing over interim replies,
 * body framing, the reply's class, redirect targets and cookies. These functions take a pointer
 * and a length, and several rows hold zero bytes to check that.
 */
#include "net/reply_parse.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

// The blank line of the final reply: interim "HTTP/1.1 1xx" replies before it
// are passed over.
std::size_t final_blank_line(const std::string& t) {
  // Each round looks at one header block. For "HTTP/1.1 100 Continue" the blank line is at 21, so
  // the search goes on at 25; if nothing follows, the next find fails and npos says that the final
  // reply has no blank line yet.
  for (std::size_t start = 0;;) {
    const std::size_t blank = t.find("\r\n\r\n", start);
    if (blank == std::string::npos || t.substr(start, blank - start).find("HTTP/1.1 1") == std::string::npos)
      return blank;
    start = blank + 4;
  }
}

// The end test run over the whole of what arrived, as the reader would do
// without keeping anything between receives (replies that are not chunked).
bool complete_by_rescan(const std::string& t) {
  // The spelling with a small "l" wins wherever it stands: with "Content-Length: 90" followed by
  // "Content-length: 3", the length is 3. The search covers the body too, so a length mentioned
  // there counts when the header has none.
  std::size_t at = t.find("Content-length: ");
  if (at == std::string::npos) at = t.find("Content-Length: ");
  if (at != std::string::npos) {
    // 16 is the size of "Content-length: " with its blank.
    std::size_t i = at + 16;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    bool negative = false;
    if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
    long long n = 0;
    // Clamped at 10^15 after every digit, so a length of any number of digits cannot overflow.
    // With no digits at all n stays 0, and the reply is complete at its blank line.
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) n = std::min(n * 10 + (t[i] - '0'), 1000000000000000LL);
    if (negative) n = -n;
    const std::size_t blank = final_blank_line(t);
    // Signed comparison, so a negative length is met as soon as the blank line is there; as an
    // unsigned number, -5 would be huge and could not be reached.
    if (blank != std::string::npos && static_cast<long long>(t.size() - blank - 4) >= n) return true;
  }
  // Reached also when a length was found but not met: a closing tag ends a reply that announced
  // 400 bytes and sent fewer. Only the all-small and all-capital spellings count, not "</Html>".
  return t.find("</html>") != std::string::npos || t.find("</HTML>") != std::string::npos;
}

const std::vector<std::string>& end_cases() {
  // The answer can go back from yes to no as bytes arrive. In "body text Content-Length: 12345"
  // the length reads as 0 after the blank, which is met, and as 12 with 28 body bytes, also met,
  // but as 123 it is not. The rows ending in s hold zero bytes, which a plain literal would be cut
  // at.
  static const std::vector<std::string> cases = {
      "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789",
      "HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789 and some more",
      "HTTP/1.1 200 OK\r\nContent-Length: 400\r\nX: y\r\n\r\nshort body</html> tail",
      "HTTP/1.1 200 OK\r\nContent-Length: 90\r\nContent-length: 3\r\n\r\nabcdef",
      "HTTP/1.1 200 OK\r\nServer: x\r\n\r\n<html><body>texto</HTML>",
      "HTTP/1.1 200 OK\r\n\r\n<html><body>texto</Html>",
      "HTTP/1.1 200 OK\r\nContent-Length: -5\r\n\r\n",
      "HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\nx",
      "HTTP/1.1 200 OK\r\nContent-Length: \r\n\r\n",
      "HTTP/1.1 200 OK\r\nContent-Length:   +7x\r\n\r\n1234567",
      "HTTP/1.1 200 OK\r\nX: \0\0\r\n\r\nab\0c\0</html>"s,
      "HTTP/1.1 200 OK\r\nContent-Length: 3\0\r\n\r\nabc"s,
      "HTTP/1.1 200 OK\r\nContent-Length: 12\r\nno blank line here at all </htm",
      "HTTP/1.1 200 OK\r\n\r\nbody text Content-Length: 12345",
      "HTTP/1.1 200 OK\r\n\r\nbody Content-Length: 1",
      "\r\n\r\nContent-Length: 0",
      "Content-Length: 4\r\n\r\r\n\r\n\r\nabcd",
      // The length counts from the final reply's blank line, not an interim one's.
      "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n0123456789abcdefghij",
      "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 3\r\n\r\nabc",
      "HTTP/1.1 100 Continue\r\nContent-Length: 0\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nabcde",
      "HTTP/1.1 100 Continue\r\n\r\n",
  };
  return cases;
}

// Feeds text in pieces of the given sizes (the last repeats); at every piece
// the kept test must agree with a rescan of everything so far.
void expect_same_answers(const std::string& text, const std::vector<int>& sizes, const std::string& label) {
  // One scan serves the whole text, as it would for one connection; starting it again for each
  // piece would hide errors in what it keeps.
  ReplyEndScan scan;
  start_reply_end_scan(&scan);
  std::size_t at = 0;
  std::size_t piece = 0;
  while (at < text.size()) {
    // With sizes {3, 5} the pieces are 3, 5, 5 and so on, the last one cut to the end of the text.
    // Sizes must be above zero or the loop would not advance.
    at = std::min(text.size(), at + static_cast<std::size_t>(sizes[std::min(piece, sizes.size() - 1)]));
    ++piece;
    const std::string so_far = text.substr(0, at);
    // The scan gets a pointer to the whole text but only the length so far, while the rescan gets
    // a copy that ends there. A scan that looked past its length could therefore answer
    // differently. A failed ASSERT leaves this helper only; the calling test goes on with its next
    // split.
    ASSERT_EQ(reply_is_complete(&scan, text.data(), static_cast<int>(at)), complete_by_rescan(so_far))
        << label << " after " << at << " bytes of: " << testing::PrintToString(text);
  }
}

TEST(ReplyEndScanTest, AgreesWithAFullRescanOnEverySplit) {
  for (const std::string& text : end_cases()) {
    expect_same_answers(text, {static_cast<int>(text.size())}, "whole");
    for (int size : {1, 2, 3, 5, 16, 17}) expect_same_answers(text, {size}, "pieces of " + std::to_string(size));
    // Seeded with a constant and created anew for each text, so a failure comes back on the next
    // run with the same library.
    std::mt19937 random(1234);
    for (int round = 0; round < 40; ++round) {
      std::vector<int> sizes;
      // Draws sizes of 1 to 12 until they cover the text, so the pieces reach its end without
      // repeating the last size.
      for (std::size_t sum = 0; sum < text.size(); sum += static_cast<std::size_t>(sizes.back()))
        sizes.push_back(std::uniform_int_distribution<int>(1, 12)(random));
      expect_same_answers(text, sizes, "random round " + std::to_string(round));
    }
  }
}

const std::string kChunkedHead = "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n";

TEST(ReplyEndScanTest, StopsAtTheRightPoints) {
  const std::string interim = "HTTP/1.1 100 Continue\r\n\r\n";
  const std::string late_body = "HTTP/1.1 200 OK\r\nContent-Length: 20\r\n\r\n";
  // In the first chunked row the two chunks take 10 and 17 bytes and "0\r\n" takes 3, hence 30:
  // the reply is complete at the last chunk's size line, without the empty line behind it. The row
  // with bare "\n" ends the same way after 2 + 4 + 2 = 8 bytes.
  const int chunked = static_cast<int>(kChunkedHead.size());
  struct Case {
    std::string text;
    int complete_at;  // shortest prefix the test accepts; 0 for never
  } cases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Length: 10\r\n\r\n0123456789", 49},
      {"HTTP/1.1 200 OK\r\nContent-Length: 90\r\nContent-length: 3\r\n\r\nabc", 61},
      {"HTTP/1.1 200 OK\r\n\r\n<p>x</HTML>", 30},
      {"HTTP/1.1 200 OK\r\n\r\n<p>x</Html>", 0},
      {"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999\r\n\r\nabc", 0},
      // The final reply's 20 body bytes, not the interim reply's blank line, end it.
      {interim + late_body + "correctamente 20 by", 0},
      {interim + late_body + "correctamente 20 byt", static_cast<int>((interim + late_body).size()) + 20},
      // A chunked reply ends with its last chunk, not at a closing tag or a length.
      {kChunkedHead + "5\r\ncorre\r\n8;x=y\r\nctamente\r\n0\r\n\r\n", chunked + 30},
      {kChunkedHead + "7\r\n</html>\r\n", 0},
      {"HTTP/1.1 200 OK\r\nContent-Length: 2\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nab\r\n", 0},
      {interim + kChunkedHead + "3\nabc\n0\n", static_cast<int>((interim + kChunkedHead).size()) + 8},
      // Framing that is no chunked body falls back to the other tests.
      {kChunkedHead + "<html>hola</html>", chunked + 17},
  };
  for (const Case& c : cases) {
    ReplyEndScan scan;
    start_reply_end_scan(&scan);
    int stopped = 0;
    // Grows the reply one byte at a time and stops at the first yes, so the shortest accepted
    // prefix is what gets compared; 0 remains if no prefix is accepted.
    for (int n = 1; n <= static_cast<int>(c.text.size()) && stopped == 0; ++n)
      if (reply_is_complete(&scan, c.text.data(), n)) stopped = n;
    EXPECT_EQ(stopped, c.complete_at) << testing::PrintToString(c.text);
  }
}

// Chunked replies: the kept test answers as a fresh one over the same bytes
// at every split.
TEST(ReplyEndScanTest, ChunkedRepliesAgreeWithAFreshScanOnEverySplit) {
  // complete_by_rescan does not understand chunks, hence the comparison with a fresh scan. The
  // rows cover a hexadecimal size with an extension (1a is 26 bytes) and a trailer, stray bytes
  // where a chunk's line end should be, and a size line of 300 digits.
  const std::string cases[] = {
      kChunkedHead + "5\r\ncorre\r\n8\r\nctamente\r\n0\r\n\r\n",
      kChunkedHead + "1a; ext=\"x\"\r\n" + std::string(26, 'z') + "\r\n0\r\nTrailer: t\r\n\r\n",
      kChunkedHead + "5\r\nabcdeXX3\r\nabc\r\n0\r\n\r\n</html>",
      kChunkedHead + std::string(300, '1') + "\r\n",
  };
  for (const std::string& text : cases) {
    for (int size : {1, 2, 3, 7, 64}) {
      ReplyEndScan kept;
      start_reply_end_scan(&kept);
      for (int at = 0; at < static_cast<int>(text.size());) {
        at = std::min(static_cast<int>(text.size()), at + size);
        // The fresh scan sees all the bytes in one call, so a difference can come only from what
        // the other one kept between calls.
        ReplyEndScan fresh;
        start_reply_end_scan(&fresh);
        ASSERT_EQ(reply_is_complete(&kept, text.data(), at), reply_is_complete(&fresh, text.data(), at))
            << "pieces of " << size << ", after " << at << " bytes of " << testing::PrintToString(text);
      }
    }
  }
}

TEST(SplitReplyTest, HeaderAndBodyAtTheFirstBlankLine) {
  const std::string text = "HTTP/1.1 200 OK\r\nA: b\r\n\r\nbody\r\n\r\nmore";
  const ReplyText r = split_reply(text.data(), static_cast<int>(text.size()));
  // The header ends before the line end that starts the blank line. Only the first blank line
  // splits; the one further on stays in the body.
  EXPECT_EQ(std::string(r.header, r.header_length), "HTTP/1.1 200 OK\r\nA: b");
  ASSERT_NE(r.body, nullptr);
  EXPECT_EQ(std::string(r.body, r.body_length), "body\r\n\r\nmore");

  const std::string no_blank = "HTTP/1.1 200 OK\r\nA: b\r\n";
  const ReplyText n = split_reply(no_blank.data(), static_cast<int>(no_blank.size()));
  // Without a blank line everything is header, its last line end included, and the null body tells
  // that none was found.
  EXPECT_EQ(n.header_length, static_cast<int>(no_blank.size()));
  EXPECT_EQ(n.body, nullptr);
  EXPECT_EQ(n.body_length, 0);
}

TEST(SplitReplyTest, InterimReplyGivesWayToTheOneBehindIt) {
  const std::string text = "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nX: 1\r\n\r\npage";
  ReplyText r = split_reply(text.data(), static_cast<int>(text.size()));
  ASSERT_TRUE(is_interim(r));
  // take_interim changes the reply in place: what was the body of the interim reply is split again
  // into header and body.
  ASSERT_EQ(take_interim(&r), 0);
  EXPECT_EQ(std::string(r.header, r.header_length), "HTTP/1.1 200 OK\r\nX: 1");
  EXPECT_EQ(std::string(r.body, r.body_length), "page");
  EXPECT_FALSE(is_interim(r));

  const std::string cut = "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nX: 1";
  ReplyText c = split_reply(cut.data(), static_cast<int>(cut.size()));
  // The reply behind the interim one has no blank line yet, so there is nothing complete to move
  // to. The interim reply without a blank line of its own fails in the same way.
  EXPECT_EQ(take_interim(&c), -1);
  const std::string alone = "HTTP/1.1 100 Continue\r\n";
  ReplyText a = split_reply(alone.data(), static_cast<int>(alone.size()));
  EXPECT_EQ(take_interim(&a), -1);

  const std::string two = "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\n\r\nHTTP/1.1 200 OK\r\n\r\np";
  ReplyText t = split_reply(two.data(), static_cast<int>(two.size()));
  // take_interim steps over one reply, take_interims over as many as there are, here 100 and 102.
  ASSERT_EQ(take_interims(&t), 0);
  EXPECT_EQ(std::string(t.header, t.header_length), "HTTP/1.1 200 OK");
  EXPECT_EQ(std::string(t.body, t.body_length), "p");
  const std::string two_cut = "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 102 Processing\r\n\r\nHTTP/1.1 200";
  ReplyText u = split_reply(two_cut.data(), static_cast<int>(two_cut.size()));
  // The first step would succeed, but the final reply is cut inside its status line, so the whole
  // call fails.
  EXPECT_EQ(take_interims(&u), -1);
}

TEST(BodyFramingTest, ChunkedAndCodingFromTheirHeadersInAnyCase) {
  // The last row holds both header names where they do not count: one as the tail of a longer
  // name, the other inside a value. An unknown coding such as br gives other and not identity, so
  // it can be told apart from a plain body.
  const struct {
    std::string header;
    bool chunked;
    ContentCoding coding;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\nServer: x", false, ContentCoding::identity},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\nContent-Encoding: gzip", true, ContentCoding::gzip},
      {"HTTP/1.1 200 OK\r\ntransfer-encoding:  Chunked \r\ncontent-encoding:DEFLATE", true, ContentCoding::deflate},
      {"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\nContent-Encoding: x-gzip", true, ContentCoding::gzip},
      {"HTTP/1.1 200 OK\r\nContent-Encoding: br", false, ContentCoding::other},
      {"HTTP/1.1 200 OK\r\nContent-Encoding: identity", false, ContentCoding::identity},
      {"HTTP/1.1 200 OK\r\nX-Transfer-Encoding: chunked\r\nX-Note: Content-Encoding: gzip", false,
       ContentCoding::identity},
  };
  for (const auto& c : cases) {
    const BodyFraming f = body_framing(c.header.data(), static_cast<int>(c.header.size()));
    EXPECT_EQ(f.chunked, c.chunked) << c.header;
    EXPECT_EQ(f.coding, c.coding) << c.header;
  }
}

// Classed by the status line alone: a status-like text further down the
// header is no status.
TEST(ClassReplyTest, ByTheStatusLinesStatus) {
  // The status must be exactly three digits after "HTTP/1.0 " or "HTTP/1.1 ", at the very start:
  // "2000", "20" and "HTTP/2 200" are refused, while "HTTP/1.1 200" with nothing behind it is
  // accepted. Text that is no status line counts as refused, as 4xx and 5xx do.
  const struct {
    std::string header;
    ReplyClass expected;
  } cases[] = {
      {"HTTP/1.1 200 OK", ReplyClass::accepted},
      {"HTTP/1.0 204 No Content", ReplyClass::accepted},
      {"HTTP/1.1 302 Found", ReplyClass::redirect},
      {"HTTP/1.0 301 Moved", ReplyClass::redirect},
      {"HTTP/1.1 404 Not Found", ReplyClass::refused},
      {"HTTP/1.1 500 Error", ReplyClass::refused},
      {"HTTP/1.1 302 Found\r\nVia: HTTP/1.0 2", ReplyClass::redirect},
      {"HTTP/1.1 404 Not Found\r\nVia: HTTP/1.1 200", ReplyClass::refused},
      {"HTTP/1.1 200", ReplyClass::accepted},
      {"HTTP/1.1 2000 OK", ReplyClass::refused},
      {"HTTP/1.1 20", ReplyClass::refused},
      {"X-HTTP/1.1 200 OK", ReplyClass::refused},
      {"HTTP/2 200", ReplyClass::refused},
      {"", ReplyClass::refused},
      {"HTTP/1.1 404\0HTTP/1.1 200"s, ReplyClass::refused},
  };
  for (const auto& c : cases)
    EXPECT_EQ(class_reply(c.header.data(), static_cast<int>(c.header.size())), c.expected) << c.header;
}

TEST(FindRedirectTest, TargetsAndLimits) {
  const std::string long_host(60, 'h');
  const std::string long_path = "/" + std::string(120, 'p');
  // The row using it adds " x". The blank would become "%20" and bring the path to 92 characters,
  // over the limit of 90, so the whole escape is left out and the path ends at 89.
  const std::string near_limit = "/" + std::string(88, 'p');  // 89 characters
  // result is 0 when a target was found and -1 when not. A target without a host of its own leaves
  // host empty and sets same_host; an absolute one without a path gets "/", so "?x=1" becomes
  // "/?x=1".
  const struct {
    std::string header;
    int result;
    std::string host;
    std::string path;
    bool same_host;
  } cases[] = {
      {"HTTP/1.1 302 Found\r\nLocation: /nuevo.html\r\nServer: x", 0, "", "/nuevo.html", true},
      {"HTTP/1.1 302 Found\r\nLocation: /al/final", 0, "", "/al/final", true},
      {"HTTP/1.0 301 Moved\r\nLocation: http://otro.example/a/b?c=d\r\nX: y", 0, "otro.example", "/a/b?c=d", false},
      // Only the Location header names the target, whatever other headers hold.
      {"HTTP/1.1 302 Found\r\nP3P: policyref=\"http://p3p.example/w3c/p3p.xml\"\r\nLocation: /done/rel\r\n", 0, "",
       "/done/rel", true},
      {"HTTP/1.0 301 Moved\r\nLink: http://primero.example/uno\r\nLocation: http://otro/dos", 0, "otro", "/dos", false},
      {"HTTP/1.1 302 Found\r\nP3P: CP=\"http://p3p.example/\"\r\nServer: x", -1, "", "", false},
      {"HTTP/1.1 302 Found\r\nX-Location: /no\r\nContent-Location: /tampoco", -1, "", "", false},
      // The name in any case, blanks around the value dropped.
      {"HTTP/1.1 302 Found\r\nlocation: /minusculas", 0, "", "/minusculas", true},
      {"HTTP/1.1 302 Found\r\nLOCATION:\t/tab \t\r\n", 0, "", "/tab", true},
      {"HTTP/1.1 302 Found\r\nLocation: HTTP://Host.Example/P", 0, "Host.Example", "/P", false},
      {"HTTP/1.1 302 Found\r\nLocation: //cdn.example/p", 0, "cdn.example", "/p", false},
      // Schemes this client cannot fetch name no target.
      {"HTTP/1.1 302 Found\r\nLocation: https://secure.example.org/done/x", -1, "", "", false},
      {"HTTP/1.1 302 Found\r\nLocation: ftp://files.example/x", -1, "", "", false},
      {"HTTP/1.1 302 Found\r\nLocation: http://bad host/x", -1, "", "", false},
      {"HTTP/1.1 302 Found\r\nLocation: http://", -1, "", "", false},
      {"HTTP/1.1 302 Found\r\nLocation: ", -1, "", "", false},
      {"HTTP/1.1 302 Found\r\nServer: x", -1, "", "", false},
      // Limits: host 40, path 90, an escape never cut in two.
      {"HTTP/1.1 302 Found\r\nLocation: http://" + long_host + "/x\r\n", 0, long_host.substr(0, 40), "/x", false},
      {"HTTP/1.1 302 Found\r\nLocation: http://h.example" + long_path, 0, "h.example", long_path.substr(0, 90), false},
      {"HTTP/1.1 302 Found\r\nLocation: " + long_path + "\r\n", 0, "", long_path.substr(0, 90), true},
      {"HTTP/1.1 302 Found\r\nLocation: " + near_limit + " x", 0, "", near_limit, true},
      {"HTTP/1.1 302 Found\r\nLocation: http://sin.barra\r\nServer: Apache/2", 0, "sin.barra", "/", false},
      {"HTTP/1.1 302 Found\r\nLocation: http://h.example?x=1", 0, "h.example", "/?x=1", false},
      // Blanks and control bytes are escaped; a fragment is not asked for.
      {"HTTP/1.1 302 Found\r\nLocation: /a b\x01" "c\x7F#frag", 0, "", "/a%20b%01c%7F", true},
      {"HTTP/1.1 302 Found\r\nLocation: /a\0b\r\n"s, 0, "", "/a", true},
  };
  for (const auto& c : cases) {
    // Declared inside the loop, so no row can pass on the host or path left by the one before.
    RedirectTarget t;
    ASSERT_EQ(find_redirect(c.header.data(), static_cast<int>(c.header.size()), &t), c.result) << c.header;
    // After a failure only the result is checked; the target's fields are not compared.
    if (c.result != 0) continue;
    EXPECT_EQ(t.host, c.host) << c.header;
    EXPECT_EQ(t.path, c.path) << c.header;
    EXPECT_EQ(t.same_host, c.same_host) << c.header;
  }
}

TEST(ExtractCookiesTest, NameValuePartsWithTheFixedCookieInFront) {
  // The expected text starts with a blank and joins the pairs with "; ", dropping each cookie's
  // attributes from its first semicolon. The fixed cookie goes in front only when the reply sets
  // one: with no cookie header, "HC=y" yields an empty text.
  const struct {
    std::string header;
    const char* fixed;
    std::string expected;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nSet-Cookie: b=2; path=/x\r\n", "", " a=1; b=2"},
      {"HTTP/1.1 200 OK\r\nSet-Cookie: a=1; path=/\r\nSet-Cookie: b=2; path=/x\r\n", "HC=y", " HC=y; a=1; b=2"},
      {"HTTP/1.1 200 OK\r\nServer: x\r\n", "HC=y", ""},
      {"HTTP/1.1 200 OK\r\nSet-Cookie: sesion=abc\r\nServer: x", "", " sesion=abc"},
      {"HTTP/1.1 200 OK\r\nSet-Cookie: sesion=abc", "", " sesion=abc"},
      {"HTTP/1.1 200 OK\r\nSet-cookie: low=1;\r\nSet-cookie: er=2", "", " low=1; er=2"},
      // Every "Set-Cookie:" is taken before any "Set-cookie:" after the last of them.
      {"Set-cookie: x=1\r\nSet-Cookie: y=2\r\nSet-cookie: z=3", "", " y=2; z=3"},
      {"HTTP/1.1 200 OK\r\nSet-Cookie:", "", " "},
      {"HTTP/1.1 200 OK\r\nSet-Cookie: ", "", " "},
      {"HTTP/1.1 200 OK\r\nSet-Cookie: a\0b\r\n"s, "", " a"},
  };
  for (const auto& c : cases) {
    // Filled beforehand to show that the text is replaced and not appended to, and that it is
    // emptied when there are no cookies.
    std::string text = "unchanged";
    extract_cookies(c.header.data(), static_cast<int>(c.header.size()), c.fixed, &text);
    EXPECT_EQ(text, c.expected) << c.header;
  }
}

TEST(ExtractCookiesTest, LooksOnlyAtTheGivenLength) {
  const std::string text = "HTTP/1.1 200 OK\r\nSet-Cookie: a=1\r\n\r\nSet-Cookie: b=2";
  std::string cookies;
  // The length stops at the blank line, so the cookie line in the body is out of reach. It also
  // leaves the last header without a line end, and its value must end at the length.
  extract_cookies(text.data(), static_cast<int>(text.find("\r\n\r\n")), "", &cookies);
  EXPECT_EQ(cookies, " a=1");
}

}  // namespace
