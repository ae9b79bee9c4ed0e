/*
 * Decides when a reply being received is complete, then takes the finished bytes apart. During
 * receiving, a ReplyEndScan set up by start_reply_end_scan goes to reply_is_complete after each
 * receive, and keeps offsets into the text so that the next call searches only new bytes plus a
 * short overlap. Afterwards split_reply makes a ReplyText of pointers into the same bytes, and
 * take_interims moves it on to the final reply. Its header then serves the status, framing,
 * redirect and cookie readers, which rest on find_text and find_header and respect the lengths
 * given, as the text need not be terminated.
 */
#include "net/reply_parse.h"

#include <cstring>

namespace {

constexpr const char* kLowerLength = "Content-length: ";
constexpr const char* kUpperLength = "Content-Length: ";
// Both spellings must stay 16 bytes long: kLengthHeaderSize is used for either one to step from
// the match to its number.
constexpr int kLengthHeaderSize = 16;
constexpr const char* kBlankLine = "\r\n\r\n";
constexpr int kBlankLineSize = 4;
constexpr int kTagSize = 7;  // "</html>"
constexpr const char* kInterim = "HTTP/1.1 1";

int text_size(const char* pattern) { return static_cast<int>(std::strlen(pattern)); }

// Where a search that stopped at searched resumes: a match may straddle the
// old end by up to size - 1 bytes.
int resume_at(int searched, int size) { return searched > size - 1 ? searched - (size - 1) : 0; }

// An offset of -1 is what makes scan_field look for the header; 0 would already be a match.
void start_field(LengthField* f) {
  f->at = -1;
  f->searched = 0;
  f->read = 0;
  f->state = 0;
  f->negative = false;
  f->value = 0;
}

// Feeds the bytes after the header to its number: blanks, a sign, digits; the
// first other byte (a line end, or anything else) ends it.
void read_number(LengthField* f, const char* text, int received) {
  // Resumes behind the bytes already fed: with the header at 50 and "12" read earlier, this starts
  // at 50 + 16 + 2 = 68, so a number split over two receives comes out whole.
  int i = f->at + kLengthHeaderSize + f->read;
  for (; i < received && f->state != 3; ++i) {
    const char c = text[i];
    const bool digit = c >= '0' && c <= '9';
    // Blanks are skipped only ahead of the sign or first digit; a later one ends the number.
    if (f->state == 0 && (c == ' ' || c == '\t')) continue;
    if (f->state == 0 && (c == '-' || c == '+')) {
      f->negative = c == '-';
      f->state = 1;
    } else if (digit) {
      f->state = 2;
      // At the ceiling further digits are consumed but no longer added. The last one added leaves
      // the value below ten times the ceiling, so a long long cannot overflow.
      if (f->value < kLengthCeiling) f->value = f->value * 10 + (c - '0');
    } else {
      // State 3 is final: later calls leave the loop at once and the value stands.
      f->state = 3;
    }
  }
  if (i > f->at + kLengthHeaderSize) f->read = i - (f->at + kLengthHeaderSize);
}

// Once the header is found it is not searched for again, so a later header of the same spelling
// has no effect. The number is fed in the same call that finds it.
void scan_field(LengthField* f, const char* pattern, const char* text, int received) {
  if (f->at < 0) {
    f->at = find_text(text, received, resume_at(f->searched, kLengthHeaderSize), pattern);
    f->searched = received;
  }
  if (f->at >= 0) read_number(f, text, received);
}

// Copies text[from, to) cut to room - 1 bytes, terminated.
void copy_cut(char* out, int room, const char* text, int from, int to) {
  int n = to - from;
  if (n > room - 1) n = room - 1;
  if (n < 0) n = 0;
  std::memcpy(out, text + from, static_cast<std::size_t>(n));
  out[n] = '\0';
}

// A zero byte ends a line too, so header and cookie values stop there although the lengths allow
// zeros in the text.
bool ends_line(char c) { return c == '\r' || c == '\n' || c == '\0'; }

int line_end(const char* text, int length, int from) {
  while (from < length && !ends_line(text[from])) ++from;
  return from;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The first size bytes of text and name are the same letters, case aside.
bool same_letters(const char* text, const char* name, int size) {
  for (int i = 0; i < size; ++i) {
    if (lower(text[i]) != lower(name[i])) return false;
  }
  return true;
}

// text[0, length), blanks around it aside, is the token (any case).
bool holds_only(const char* text, int length, const char* token) {
  int from = 0;
  while (from < length && is_blank(text[from])) ++from;
  while (length > from && is_blank(text[length - 1])) --length;
  const int size = text_size(token);
  return length - from == size && same_letters(text + from, token, size);
}

// One of the comma-separated tokens of text[0, length) is token.
bool holds_token(const char* text, int length, const char* token) {
  // The bound includes length itself, so an empty text or the empty piece after a last comma is
  // tested once. In "gzip, chunked" the pieces are "gzip" and " chunked", whose blank holds_only
  // drops.
  for (int from = 0; from <= length;) {
    int to = from;
    while (to < length && text[to] != ',') ++to;
    if (holds_only(text + from, to - from, token)) return true;
    from = to + 1;
  }
  return false;
}

// A URI scheme and its colon: a letter, then letters, digits, "+", "-" or ".".
bool names_scheme(const char* text, int length) {
  const auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
  if (length == 0 || !letter(text[0])) return false;
  for (int i = 1; i < length; ++i) {
    const char c = text[i];
    if (c == ':') return true;
    if (!letter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return false;
  }
  return false;
}

bool is_control_or_blank(char c) {
  // Without the cast a byte from 0x80 up could be negative where char is signed, and would pass as
  // a control byte.
  const unsigned char u = static_cast<unsigned char>(c);
  return u <= 0x20 || u == 0x7F;
}

// Copies text[from, to) as a request path into out (room bytes with the
// terminator): blanks and control bytes become %XX, which would otherwise
// end or bend the request line. Cut where the next byte no longer fits.
void copy_path(char* out, const char* text, int from, int to, int room = kRedirectPathSize) {
  static const char kHex[] = "0123456789ABCDEF";
  int n = 0;
  for (int i = from; i < to; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (is_control_or_blank(text[i])) {
      // An escape goes in whole or not at all, so a cut path never ends in half of a "%20".
      if (n + 3 > room - 1) break;
      out[n++] = '%';
      out[n++] = kHex[c >> 4];
      out[n++] = kHex[c & 15];
    } else {
      if (n + 1 > room - 1) break;
      out[n++] = static_cast<char>(c);
    }
  }
  out[n] = '\0';
}

}  // namespace

// memchr jumps to each candidate first byte and memcmp checks the rest; neither stops at a zero
// byte. Only starts where the whole pattern fits are tried: with length 10 and size 4, offsets 0
// to 6.
int find_text(const char* text, int length, int from, const char* pattern) {
  const int size = text_size(pattern);
  if (from < 0) from = 0;
  if (size == 0) return from <= length ? from : -1;
  const char first = pattern[0];
  int i = from;
  while (i <= length - size) {
    const void* hit = std::memchr(text + i, first, static_cast<std::size_t>(length - size + 1 - i));
    if (hit == nullptr) return -1;
    i = static_cast<int>(static_cast<const char*>(hit) - text);
    if (std::memcmp(text + i, pattern, static_cast<std::size_t>(size)) == 0) return i;
    ++i;
  }
  return -1;
}

// Needed before the first reply_is_complete of every reply, as offsets left from an earlier one
// would point into other bytes.
void start_reply_end_scan(ReplyEndScan* scan) {
  start_field(&scan->lower);
  start_field(&scan->upper);
  scan->reply_start = 0;
  scan->blank_line = -1;
  scan->blank_searched = 0;
  scan->tag_searched = 0;
  scan->tag_found = false;
  scan->chunked = false;
  start_chunk_walk(&scan->chunks);
}

namespace {

// Finds the blank line of the final reply, passing over interim replies,
// and reads how its body is framed.
void find_final_blank_line(ReplyEndScan* scan, const char* text, int received) {
  // Loops because one receive may bring several interim replies together with the final one.
  while (scan->blank_line < 0) {
    int from = resume_at(scan->blank_searched, kBlankLineSize);
    // The overlap must not reach back into the interim reply's blank line: with that at 20 the
    // next reply starts at 24, but resume_at gives 21, where old line ends could pair with new
    // ones.
    if (from < scan->reply_start) from = scan->reply_start;
    const int blank = find_text(text, received, from, kBlankLine);
    if (blank < 0) {
      scan->blank_searched = received;
      return;
    }
    const int start = scan->reply_start;
    if (find_text(text, blank, start, kInterim) >= 0) {
      scan->reply_start = blank + kBlankLineSize;
      scan->blank_searched = scan->reply_start;
      continue;
    }
    // Set once, which ends the loop for good, so the framing is read a single time and from the
    // final reply's header only.
    scan->blank_line = blank;
    scan->chunked = body_framing(text + start, blank - start).chunked;
  }
}

}  // namespace

bool reply_is_complete(ReplyEndScan* scan, const char* text, int received) {
  // These three run before any verdict, since the chunked flag is known only once the final blank
  // line has been found.
  scan_field(&scan->lower, kLowerLength, text, received);
  scan_field(&scan->upper, kUpperLength, text, received);
  find_final_blank_line(scan, text, received);
  if (scan->blank_line >= 0 && scan->chunked) {
    // Only its last chunk ends a chunked reply, unless its framing breaks.
    const int body = scan->blank_line + kBlankLineSize;
    // The walk gets the body from its first byte on every call, with the count received so far.
    walk_chunks(&scan->chunks, text + body, received - body);
    if (chunks_ended(scan->chunks)) return true;
    // With broken framing control falls through to the length and closing tag tests, so the reply
    // can still end.
    if (!chunks_broken(scan->chunks)) return false;
  }
  // The lower-case spelling wins when both were found, whichever came first in the text.
  const LengthField* length = scan->lower.at >= 0 ? &scan->lower : scan->upper.at >= 0 ? &scan->upper : nullptr;
  if (length != nullptr && scan->blank_line >= 0) {
    // With the blank line at 200 the body starts at 204, and a length of 100 is reached at 304
    // bytes received. A zero or negative number is reached as soon as the blank line is there.
    const long long wanted = length->negative ? -length->value : length->value;
    if (received - (scan->blank_line + kBlankLineSize) >= wanted) return true;
  }
  if (!scan->tag_found) {
    // Goes back six bytes, so a tag split between two receives is still seen.
    const int from = resume_at(scan->tag_searched, kTagSize);
    scan->tag_found = find_text(text, received, from, "</html>") >= 0 || find_text(text, received, from, "</HTML>") >= 0;
    scan->tag_searched = received;
  }
  return scan->tag_found;
}

// A null body means no blank line was found; a reply ending right at its blank line has a non-null
// body of length 0. The pointers hold only as long as the caller's bytes stay in place.
ReplyText split_reply(const char* text, int received) {
  ReplyText r;
  r.header = text;
  r.received = received;
  const int blank = find_text(text, received, 0, kBlankLine);
  if (blank < 0) {
    r.header_length = received;
    r.body = nullptr;
    r.body_length = 0;
  } else {
    r.header_length = blank;
    r.body = text + blank + kBlankLineSize;
    r.body_length = received - blank - kBlankLineSize;
  }
  return r;
}

bool is_interim(const ReplyText& reply) { return find_text(reply.header, reply.header_length, 0, kInterim) >= 0; }

// Both checks come before any change, so a failure leaves the reply as it was. The received count
// keeps covering all the bytes, interim ones included.
int take_interim(ReplyText* reply) {
  if (reply->body == nullptr) return -1;
  const int blank = find_text(reply->body, reply->body_length, 0, kBlankLine);
  if (blank < 0) return -1;
  reply->header = reply->body;
  reply->header_length = blank;
  reply->body += blank + kBlankLineSize;
  reply->body_length -= blank + kBlankLineSize;
  return 0;
}

// Ends because every step shortens the body. On failure the interim replies already taken stay
// taken, and the header is that of the last one.
int take_interims(ReplyText* reply) {
  while (is_interim(*reply)) {
    if (take_interim(reply) != 0) return -1;
  }
  return 0;
}

// The outputs are set only on success. A header with nothing after its colon is still found, with
// length 0, which callers tell apart from a missing one.
bool find_header(const char* header, int header_length, const char* name, const char** value,
                 int* value_length) {
  const int size = text_size(name);
  // Header lines start after a line feed; the first line is the status line.
  for (int line = 0; line < header_length;) {
    const void* feed = std::memchr(header + line, '\n', static_cast<std::size_t>(header_length - line));
    const int next = feed != nullptr ? static_cast<int>(static_cast<const char*>(feed) - header) + 1 : header_length;
    // The bound is tested before the colon is read. The colon must follow the name directly, so
    // "Content" does not match a "Content-Length:" line.
    if (line > 0 && line + size < header_length && header[line + size] == ':' &&
        same_letters(header + line, name, size)) {
      int from = line + size + 1;
      int to = line_end(header, header_length, from);
      while (from < to && is_blank(header[from])) ++from;
      while (to > from && is_blank(header[to - 1])) --to;
      *value = header + from;
      *value_length = to - from;
      return true;
    }
    line = next;
  }
  return false;
}

BodyFraming body_framing(const char* header, int header_length) {
  BodyFraming framing{false, ContentCoding::identity};
  const char* value = nullptr;
  int length = 0;
  if (find_header(header, header_length, "Transfer-Encoding", &value, &length)) {
    framing.chunked = holds_token(value, length, "chunked");
  }
  if (find_header(header, header_length, "Content-Encoding", &value, &length)) {
    // The whole value must be the one word: a list such as "gzip, deflate" ends up as other, while
    // Transfer-Encoding above is searched token by token.
    if (length == 0 || holds_only(value, length, "identity")) {
      framing.coding = ContentCoding::identity;
    } else if (holds_only(value, length, "gzip") || holds_only(value, length, "x-gzip")) {
      framing.coding = ContentCoding::gzip;
    } else if (holds_only(value, length, "deflate")) {
      framing.coding = ContentCoding::deflate;
    } else {
      framing.coding = ContentCoding::other;
    }
  }
  return framing;
}

int reply_status(const char* header, int header_length) {
  // "HTTP/1.x NNN", then the end of the text or a blank before the reason.
  if (header_length < 12 || std::strncmp(header, "HTTP/1.", 7) != 0 || header[7] < '0' || header[7] > '9' ||
      header[8] != ' ') {
    return 0;
  }
  int status = 0;
  for (int i = 9; i < 12; ++i) {
    if (header[i] < '0' || header[i] > '9') return 0;
    status = status * 10 + (header[i] - '0');
  }
  // A fourth digit is no status: "HTTP/1.1 2000" gives 0, not 200.
  if (header_length > 12 && header[12] != ' ' && header[12] != '\r' && header[12] != '\n') return 0;
  return status;
}

// A 1xx status counts as refused, so interim replies have to be taken off before this is asked.
ReplyClass class_reply(const char* header, int header_length) {
  const int status = reply_status(header, header_length);
  if (status >= 200 && status < 300) return ReplyClass::accepted;
  if (status >= 300 && status < 400) return ReplyClass::redirect;
  return ReplyClass::refused;
}

int find_redirect(const char* header, int header_length, RedirectTarget* target) {
  // Cleared first, and filled only after the checks below, so each -1 leaves both texts empty.
  target->host[0] = '\0';
  target->path[0] = '\0';
  target->same_host = false;
  const char* value = nullptr;
  int length = 0;
  if (!find_header(header, header_length, "Location", &value, &length) || length == 0) return -1;
  // A fragment stays with the browser; it is never asked for.
  for (int i = 0; i < length; ++i) {
    // Shortening the length also ends the loop: "/a#b" becomes "/a".
    if (value[i] == '#') length = i;
  }
  int host = -1;
  // Has to come before names_scheme, which would take "http:" for a scheme and reject it.
  if (length >= 7 && same_letters(value, "http://", 7)) {
    host = 7;
  } else if (length >= 2 && value[0] == '/' && value[1] == '/') {
    host = 2;
  } else if (names_scheme(value, length)) {
    return -1;  // https and the like cannot be fetched here
  }
  if (host < 0) {
    copy_path(target->path, value, 0, length);
    target->same_host = true;
    return 0;
  }
  int end = host;
  while (end < length && value[end] != '/' && value[end] != '?') ++end;
  if (end == host) return -1;
  for (int i = host; i < end; ++i) {
    if (is_control_or_blank(value[i])) return -1;  // no request could name it
  }
  copy_cut(target->host, kRedirectHostSize, value, host, end);
  if (end < length && value[end] == '/') {
    copy_path(target->path, value, end, length);
  } else {
    // No path, or a query right after the host: the root.
    target->path[0] = '/';
    copy_path(target->path + 1, value, end, length, kRedirectPathSize - 1);
  }
  return 0;
}

// With the fixed cookie "a=1" and a line "Set-Cookie: b=2; path=/" the text becomes " a=1; b=2";
// attributes after the semicolon are dropped.
void extract_cookies(const char* header, int header_length, const char* fixed_cookie,
                     std::string* cookie_text) {
  cookie_text->clear();
  int position = 0;
  for (;;) {
    int match = find_text(header, header_length, position, "Set-Cookie:");
    if (match < 0) match = find_text(header, header_length, position, "Set-cookie:");
    if (match < 0) break;
    // The name, the colon and one space.
    int start = match + 12;
    // When the header ends right at the colon, match + 12 lies one byte past it; without the cut
    // the size appended below would be negative.
    if (start > header_length) start = header_length;
    int end = start;
    while (end < header_length && header[end] != ';' && !ends_line(header[end])) ++end;
    // Emptiness marks the first cookie: the blank pushed here ends that state, even when the
    // cookie itself is empty.
    if (cookie_text->empty()) {
      cookie_text->push_back(' ');
      if (fixed_cookie != nullptr && fixed_cookie[0] != '\0') {
        cookie_text->append(fixed_cookie);
        cookie_text->append("; ");
      }
    } else {
      cookie_text->append("; ");
    }
    cookie_text->append(header + start, static_cast<std::size_t>(end - start));
    position = end;
  }
}
