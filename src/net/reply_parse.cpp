#include "net/reply_parse.h"

#include <cstring>

namespace {

constexpr const char* kLowerLength = "Content-length: ";
constexpr const char* kUpperLength = "Content-Length: ";
constexpr int kLengthHeaderSize = 16;
constexpr const char* kBlankLine = "\r\n\r\n";
constexpr int kBlankLineSize = 4;
constexpr int kTagSize = 7;  // "</html>"

int text_size(const char* pattern) { return static_cast<int>(std::strlen(pattern)); }

// Where a search that stopped at searched resumes: a match may straddle the
// old end by up to size - 1 bytes.
int resume_at(int searched, int size) { return searched > size - 1 ? searched - (size - 1) : 0; }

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
  int i = f->at + kLengthHeaderSize + f->read;
  for (; i < received && f->state != 3; ++i) {
    const char c = text[i];
    const bool digit = c >= '0' && c <= '9';
    if (f->state == 0 && (c == ' ' || c == '\t')) continue;
    if (f->state == 0 && (c == '-' || c == '+')) {
      f->negative = c == '-';
      f->state = 1;
    } else if (digit) {
      f->state = 2;
      if (f->value < kLengthCeiling) f->value = f->value * 10 + (c - '0');
    } else {
      f->state = 3;
    }
  }
  if (i > f->at + kLengthHeaderSize) f->read = i - (f->at + kLengthHeaderSize);
}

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

bool ends_line(char c) { return c == '\r' || c == '\n' || c == '\0'; }

int line_end(const char* text, int length, int from) {
  while (from < length && !ends_line(text[from])) ++from;
  return from;
}

}  // namespace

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

void start_reply_end_scan(ReplyEndScan* scan) {
  start_field(&scan->lower);
  start_field(&scan->upper);
  scan->blank_line = -1;
  scan->blank_searched = 0;
  scan->tag_searched = 0;
  scan->tag_found = false;
}

bool reply_is_complete(ReplyEndScan* scan, const char* text, int received) {
  scan_field(&scan->lower, kLowerLength, text, received);
  scan_field(&scan->upper, kUpperLength, text, received);
  if (scan->blank_line < 0) {
    scan->blank_line = find_text(text, received, resume_at(scan->blank_searched, kBlankLineSize), kBlankLine);
    scan->blank_searched = received;
  }
  const LengthField* length = scan->lower.at >= 0 ? &scan->lower : scan->upper.at >= 0 ? &scan->upper : nullptr;
  if (length != nullptr && scan->blank_line >= 0) {
    const long long wanted = length->negative ? -length->value : length->value;
    if (received - (scan->blank_line + kBlankLineSize) >= wanted) return true;
  }
  if (!scan->tag_found) {
    const int from = resume_at(scan->tag_searched, kTagSize);
    scan->tag_found = find_text(text, received, from, "</html>") >= 0 || find_text(text, received, from, "</HTML>") >= 0;
    scan->tag_searched = received;
  }
  return scan->tag_found;
}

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

bool is_interim(const ReplyText& reply) {
  return find_text(reply.header, reply.header_length, 0, "HTTP/1.1 1") >= 0;
}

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

ReplyClass class_reply(const char* header, int header_length) {
  const auto holds = [&](const char* prefix) { return find_text(header, header_length, 0, prefix) >= 0; };
  if (holds("HTTP/1.1 2") || holds("HTTP/1.0 2")) return ReplyClass::accepted;
  if (holds("HTTP/1.1 3") || holds("HTTP/1.0 3")) return ReplyClass::redirect;
  return ReplyClass::refused;
}

int find_redirect(const char* header, int header_length, RedirectTarget* target) {
  target->host[0] = '\0';
  target->path[0] = '\0';
  target->same_host = false;
  const int absolute = find_text(header, header_length, 0, "http://");
  if (absolute >= 0) {
    // The host ends at its "/"; it never runs past its line, which would put
    // the next header into the request.
    const int host = absolute + 7;
    int end = host;
    while (end < header_length && header[end] != '/' && !ends_line(header[end])) ++end;
    copy_cut(target->host, kRedirectHostSize, header, host, end);
    if (end < header_length && header[end] == '/')
      copy_cut(target->path, kRedirectPathSize, header, end, line_end(header, header_length, end));
    else
      copy_cut(target->path, kRedirectPathSize, "/", 0, 1);
    return 0;
  }
  const int location = find_text(header, header_length, 0, "Location: ");
  if (location < 0) return -1;
  const int path = location + 10;
  copy_cut(target->path, kRedirectPathSize, header, path, line_end(header, header_length, path));
  target->same_host = true;
  return 0;
}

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
    if (start > header_length) start = header_length;
    int end = start;
    while (end < header_length && header[end] != ';' && !ends_line(header[end])) ++end;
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
