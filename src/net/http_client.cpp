#include "net/http_client.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/status_line.h"
#include "platform/clock.h"

bool uses_proxy(const char* proxy_host) { return proxy_host != nullptr && proxy_host[0] != '\0'; }

std::string request_target(const char* host, const char* path, const char* proxy_host) {
  return uses_proxy(proxy_host) ? std::string("http://") + host + path : std::string(path);
}

HttpWaits start_attempt(const HttpWaits& waits) {
  HttpWaits attempt = waits;
  attempt.attempt_deadline_ms = platform::monotonic_ms() + std::int64_t{waits.attempt_seconds} * 1000;
  return attempt;
}

int attempt_seconds_left(const HttpWaits& waits, int seconds) {
  if (waits.attempt_deadline_ms == 0) return seconds;
  const std::int64_t left_ms = waits.attempt_deadline_ms - platform::monotonic_ms();
  const std::int64_t left = (left_ms + 999) / 1000;
  if (left < 1) return 1;
  return left < seconds ? static_cast<int>(left) : seconds;
}

Connection connect_for_web(const char* address, const char* proxy_host, int proxy_port, const HttpWaits& waits) {
  const int seconds = attempt_seconds_left(waits, waits.connect_seconds);
  return uses_proxy(proxy_host) ? connect_to(proxy_host, proxy_port, seconds, waits.status)
                                : connect_to(address, waits.web_port, seconds, waits.status);
}

int open_tunnel(Connection connection, const char* host, int port, const HttpWaits& waits, std::string* refusal) {
  char text[1024];
  const int length = std::snprintf(text, sizeof text, "CONNECT %s:%d HTTP/1.1\r\nHost: %s:%d\r\n\r\n", host, port, host, port);
  if (length <= 0 || length >= static_cast<int>(sizeof text) ||
      send_with_timeout(connection, text, length, attempt_seconds_left(waits, waits.send_seconds), waits.status) != length) {
    return -1;
  }
  // Only the proxy's header comes before the host speaks, and the host
  // waits for us: reading up to its blank line takes nothing of the session.
  std::int64_t deadline = platform::monotonic_ms() + std::int64_t{waits.reply_seconds} * 1000;
  if (waits.attempt_deadline_ms != 0 && waits.attempt_deadline_ms < deadline) deadline = waits.attempt_deadline_ms;
  int received = 0;
  while (find_text(text, received, 0, "\r\n\r\n") < 0) {
    const int room = static_cast<int>(sizeof text) - 1 - received;
    const int count = room > 0 ? receive_by_deadline(connection, text + received, room, waits.receive_seconds,
                                                     deadline, waits.status)
                               : -1;
    if (count < 0) return -1;
    if (count == 0) break;
    received += count;
  }
  text[received] = '\0';
  if (received >= 12 && std::strncmp(text, "HTTP/", 5) == 0) {
    const char* space = std::strchr(text, ' ');
    if (space != nullptr && space[1] == '2') return 0;
  }
  std::string line = "El proxy no abre el tunel (CONNECT): ";
  for (const char* p = text; *p != '\0' && *p != '\r' && *p != '\n' && line.size() < 120; ++p) {
    line.push_back(static_cast<unsigned char>(*p) < 0x20 ? ' ' : *p);
  }
  waits.status(line.c_str());
  if (refusal != nullptr) *refusal = line;
  return -1;
}

char* make_reply_buffer() { return new (std::nothrow) char[kReplyBufferSize](); }

void release_reply_buffer(char* buffer) { delete[] buffer; }

int send_get(Connection connection, const char* host, const char* path, const char* proxy_host,
             int send_seconds, StatusLine status) {
  std::string target;
  std::string request;
  try {
    target = request_target(host, path, proxy_host);
    request = fill_template(kGetTemplate, target.c_str(), host);
  } catch (const std::bad_alloc&) {
    return post_out_of_memory();
  }
  const int length = static_cast<int>(request.size());
  return send_with_timeout(connection, request.data(), length, send_seconds, status) == length ? 0 : -1;
}

int read_reply(Connection connection, char* buffer, ReplyText* reply, int receive_seconds, int reply_seconds,
               std::int64_t attempt_deadline_ms, StatusLine status) {
  ReplyEndScan scan;
  start_reply_end_scan(&scan);
  std::int64_t deadline = platform::monotonic_ms() + std::int64_t{reply_seconds} * 1000;
  if (attempt_deadline_ms != 0 && attempt_deadline_ms < deadline) deadline = attempt_deadline_ms;
  int received = 0;
  for (;;) {
    // Past kReplyLimit the receive asks for nothing and returns 0 once the
    // socket is readable: longer replies are cut there.
    const int count =
        receive_by_deadline(connection, buffer + received, kReplyLimit - received, receive_seconds, deadline, status);
    if (count < 0) {
      buffer[received] = '\0';
      // A reply cut short after its header is split like a whole one, so its
      // page can still be joined and decoded; before that it is all header
      // and all body, to be judged as it came.
      *reply = split_reply(buffer, received);
      if (reply->body == nullptr) {
        reply->body = buffer;
        reply->body_length = received;
      }
      return -1;
    }
    received += count;
    if (count == 0 || reply_is_complete(&scan, buffer, received)) break;
  }
  buffer[received] = '\0';
  *reply = split_reply(buffer, received);
  return 0;
}

// Chunks are joined in place; a decoded page goes through a buffer of its
// own to the start of buffer.
const char* reply_page(char* buffer, const ReplyText& reply) {
  if (reply.body == nullptr) return nullptr;
  if (reply.body == reply.header) return reply.body;  // cut short before its header ended
  const BodyFraming framing = body_framing(reply.header, reply.header_length);
  char* body = buffer + (reply.body - buffer);
  int length = reply.body_length;
  if (framing.chunked) {
    const int joined = join_chunks(body, length);
    std::memset(body + joined, 0, static_cast<std::size_t>(length - joined));
    length = joined;
  }
  if (framing.coding != ContentCoding::gzip && framing.coding != ContentCoding::deflate) return body;
  char* page = new (std::nothrow) char[kReplyLimit];
  if (page == nullptr) {
    post_out_of_memory();
    return body;
  }
  const int decoded = inflate_body(framing.coding, body, length, page, kReplyLimit);
  if (decoded == kDecodeNoMemory) post_out_of_memory();
  if (decoded >= 0) {
    std::memcpy(buffer, page, static_cast<std::size_t>(decoded));
    std::memset(buffer + decoded, 0, static_cast<std::size_t>(kReplyBufferSize - decoded));
    body = buffer;
  }
  delete[] page;
  return body;
}


int fetch_reply(Connection connection, const char* host, char* buffer, const char* proxy_host,
                int proxy_port, const char** body, const HttpWaits& waits) {
  *body = nullptr;
  ReplyText reply;
  // Whatever arrived is judged, a reply cut short as a whole one: a success
  // page that came coded before a reset must not be posted again.
  read_reply(connection, buffer, &reply, waits.receive_seconds, waits.reply_seconds, waits.attempt_deadline_ms, waits.status);
  if (take_interims(&reply) != 0) {
    close_connection(connection);
    return -1;
  }
  const ReplyClass kind = class_reply(reply.header, reply.header_length);
  RedirectTarget target;
  if (kind == ReplyClass::accepted) {
    close_connection(connection);
    *body = reply_page(buffer, reply);
    return 0;
  }
  // A redirect that names no target this client can fetch counts as a failed status.
  if (kind == ReplyClass::refused || find_redirect(reply.header, reply.header_length, &target) != 0) {
    close_connection(connection);
    return -1;
  }
  close_connection(connection);

  const char* next_host = target.same_host ? host : target.host;
  const Connection next = connect_for_web(next_host, proxy_host, proxy_port, waits);
  if (next == kNoConnection) return -1;
  if (send_get(next, next_host, target.path, proxy_host, attempt_seconds_left(waits, waits.send_seconds), waits.status) != 0) {
    close_connection(next);
    return -1;
  }
  std::memset(buffer, 0, kReplyBufferSize);
  const int read =
      read_reply(next, buffer, &reply, waits.receive_seconds, waits.reply_seconds, waits.attempt_deadline_ms, waits.status);
  close_connection(next);
  // A reply that never came has no body: a gateway whose phrase is empty
  // would otherwise count it as sent.
  if (read != 0 && reply.received == 0) return 0;
  if (take_interims(&reply) == 0) *body = reply_page(buffer, reply);
  return 0;
}

int collect_cookies(const char* server_address, const char* host, const char* cookie_page,
                    const char* fixed_cookie, const char* proxy_host, int proxy_port,
                    std::string* cookie_text, const HttpWaits& waits) {
  cookie_text->clear();
  const Connection connection = connect_for_web(server_address, proxy_host, proxy_port, waits);
  if (connection == kNoConnection) return -1;
  if (send_get(connection, host, cookie_page, proxy_host, attempt_seconds_left(waits, waits.send_seconds), waits.status) != 0) {
    close_connection(connection);
    return -1;
  }
  char* buffer = make_reply_buffer();
  if (buffer == nullptr) {
    post_out_of_memory();
    close_connection(connection);
    return -1;
  }
  ReplyText reply;
  // A failure only shortens the scan.
  read_reply(connection, buffer, &reply, waits.receive_seconds, waits.reply_seconds, waits.attempt_deadline_ms, waits.status);
  int result = 0;
  try {
    extract_cookies(reply.header, reply.header_length, fixed_cookie, cookie_text);
  } catch (const std::bad_alloc&) {
    post_out_of_memory();
    cookie_text->clear();
    result = -1;
  }
  close_connection(connection);
  release_reply_buffer(buffer);
  return result;
}
