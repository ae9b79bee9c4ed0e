// Pure functions over the bytes of one HTTP reply: where it ends, how it is
// split and classed, where a redirect points and which cookies it sets. No
// I/O and no allocation but the cookie text; every length bounds its text,
// which may hold zero bytes.
#pragma once
#include <string>

// A reply seen as two texts, both pointing into the bytes it was made from.
struct ReplyText {
  const char* header;  // start of the reply
  int header_length;   // bytes up to the first "\r\n\r\n" (all of them when none)
  const char* body;    // bytes after that blank line; nullptr when none
  int body_length;     // bytes of body (0 when none)
  int received;        // bytes of the reply
};

// Offset of the first pattern in text[from, length), or -1.
int find_text(const char* text, int length, int from, const char* pattern);

// The decimal number after one length header, read as bytes arrive.
struct LengthField {
  int at;             // offset of the header's first match, -1 until found
  int searched;       // bytes of the text searched for the header
  int read;           // bytes after the header fed to the number
  int state;          // 0 leading blanks, 1 after the sign, 2 in the digits, 3 ended
  bool negative;
  long long value;    // magnitude so far, held below kLengthCeiling
};
constexpr long long kLengthCeiling = 1000000000000LL;

// The end test of a reply being received, kept between receives so that each
// receive costs only its own bytes. It stops at the same points as the whole
// test run over everything received so far: a length header ("Content-length: "
// first, then "Content-Length: ") whose number the body after the first blank
// line reaches, or a closing tag "</html>" or "</HTML>" anywhere.
struct ReplyEndScan {
  LengthField lower;   // "Content-length: "
  LengthField upper;   // "Content-Length: "
  int blank_line;      // offset of the first "\r\n\r\n", -1 until found
  int blank_searched;  // bytes searched for it
  int tag_searched;    // bytes searched for a closing tag
  bool tag_found;
};
void start_reply_end_scan(ReplyEndScan* scan);
// text holds the received bytes, received of them (never fewer than the
// last call). True when the reply is complete.
bool reply_is_complete(ReplyEndScan* scan, const char* text, int received);

// Header text and body of received bytes, split at the first blank line.
ReplyText split_reply(const char* text, int received);

// An interim "HTTP/1.1 1xx" reply in front of the real one.
bool is_interim(const ReplyText& reply);
// Makes the body's part before its first blank line the header and the rest
// the body. -1 when the body holds no blank line.
int take_interim(ReplyText* reply);

enum class ReplyClass { accepted, redirect, refused };
// "HTTP/1.1 2" or "HTTP/1.0 2" anywhere in the header: accepted; else
// "HTTP/1.1 3" or "HTTP/1.0 3": redirect; else refused.
ReplyClass class_reply(const char* header, int header_length);

constexpr int kRedirectHostSize = 41;  // 40 characters and the terminator
constexpr int kRedirectPathSize = 91;  // 90 characters and the terminator
struct RedirectTarget {
  char host[kRedirectHostSize];  // from the first "http://"; empty with same_host
  char path[kRedirectPathSize];  // cut to 90 characters
  bool same_host;                // a "Location: " path on the host first asked
};
// Where a 3xx reply points: the first "http://" in the header, else its
// "Location: " path. -1 when the header holds neither.
int find_redirect(const char* header, int header_length, RedirectTarget* target);

// The text for the "Cookie:" line from every "Set-Cookie:" (then
// "Set-cookie:") of the header: empty when there is none, else " ",
// [fixed_cookie, "; "], and the name=value parts joined by "; ".
void extract_cookies(const char* header, int header_length, const char* fixed_cookie,
                     std::string* cookie_text);
