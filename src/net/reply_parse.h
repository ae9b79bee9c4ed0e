// Pure functions over the bytes of one HTTP reply: where it ends, how it is
// split and classed, where a redirect points and which cookies it sets. No
// I/O and no allocation but the cookie text; every length bounds its text,
// which may hold zero bytes.
#pragma once
#include <string>

#include "net/body_decoding.h"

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
// test run over everything received so far. The final reply is the one after
// any interim replies ("HTTP/1.1 1xx" and their blank lines). A chunked final
// reply ends with its last chunk. Otherwise: a length header ("Content-length: "
// first, then "Content-Length: ") whose number the body after the final
// reply's blank line reaches, or a closing tag "</html>" or "</HTML>" anywhere.
struct ReplyEndScan {
  LengthField lower;   // "Content-length: "
  LengthField upper;   // "Content-Length: "
  int reply_start;     // offset of the reply whose blank line is looked for
  int blank_line;      // offset of the final reply's "\r\n\r\n", -1 until found
  int blank_searched;  // bytes searched for it
  int tag_searched;    // bytes searched for a closing tag
  bool tag_found;
  bool chunked;        // the final reply's body comes in chunks
  ChunkWalk chunks;    // over that body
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
// Takes every interim reply off the front. -1 when one is not followed by a
// whole reply header.
int take_interims(ReplyText* reply);

// The value of the first header line named `name` (any case), blanks around
// it dropped, up to the end of its line. False when there is none.
bool find_header(const char* header, int header_length, const char* name, const char** value,
                 int* value_length);

// How a reply's body is framed and coded, from its header.
struct BodyFraming {
  bool chunked;          // "Transfer-Encoding: chunked"
  ContentCoding coding;  // "Content-Encoding:" gzip (or x-gzip), deflate, none, or another
};
BodyFraming body_framing(const char* header, int header_length);

// The status of a reply's status line ("HTTP/1.x NNN" at the start), or 0
// when its header starts with none. The one reading of a status every
// procedure uses.
int reply_status(const char* header, int header_length);

enum class ReplyClass { accepted, redirect, refused };
// By the status line's status: 2xx accepted, 3xx redirect, anything else
// (no status line among it) refused. A status-like text further down the
// header, in a Via line or behind a zero byte, is no status.
ReplyClass class_reply(const char* header, int header_length);

constexpr int kRedirectHostSize = 41;  // 40 characters and the terminator
constexpr int kRedirectPathSize = 91;  // 90 characters and the terminator
struct RedirectTarget {
  char host[kRedirectHostSize];  // of an absolute target; empty with same_host
  char path[kRedirectPathSize];  // at most 90 characters, blanks and control bytes %-escaped
  bool same_host;                // a path on the host first asked
};
// Where a 3xx reply points, from its Location header alone: an absolute
// "http://" address (or "//host/path"), or a path on the same host. -1 when
// there is no Location, or it names another scheme this client cannot
// fetch, or a host no request could name.
int find_redirect(const char* header, int header_length, RedirectTarget* target);

// The text for the "Cookie:" line from every "Set-Cookie:" (then
// "Set-cookie:") of the header: empty when there is none, else " ",
// [fixed_cookie, "; "], and the name=value parts joined by "; ".
void extract_cookies(const char* header, int header_length, const char* fixed_cookie,
                     std::string* cookie_text);
