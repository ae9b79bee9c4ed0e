#include "net/http_client.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/status_line.h"

bool uses_proxy(const char* proxy_host) { return proxy_host != nullptr && proxy_host[0] != '\0'; }

std::string request_target(const char* host, const char* path, const char* proxy_host) {
  return uses_proxy(proxy_host) ? std::string("http://") + host + path : std::string(path);
}

Connection connect_for_web(const char* address, const char* proxy_host, int proxy_port, const HttpWaits& waits) {
  return uses_proxy(proxy_host) ? connect_to(proxy_host, proxy_port) : connect_to(address, waits.web_port);
}

char* make_reply_buffer() { return new (std::nothrow) char[kReplyBufferSize](); }

void release_reply_buffer(char* buffer) { delete[] buffer; }

int send_get(Connection connection, const char* host, const char* path, const char* proxy_host,
             int send_seconds) {
  std::string target;
  std::string request;
  try {
    target = request_target(host, path, proxy_host);
    request = fill_template(kGetTemplate, target.c_str(), host);
  } catch (const std::bad_alloc&) {
    return post_out_of_memory();
  }
  const int length = static_cast<int>(request.size());
  return send_with_timeout(connection, request.data(), length, send_seconds) == length ? 0 : -1;
}

int read_reply(Connection connection, char* buffer, ReplyText* reply, int receive_seconds) {
  ReplyEndScan scan;
  start_reply_end_scan(&scan);
  int received = 0;
  for (;;) {
    // Past kReplyLimit the receive asks for nothing and returns 0 once the
    // socket is readable: longer replies are cut there.
    const int count = receive_with_timeout(connection, buffer + received, kReplyLimit - received, receive_seconds);
    if (count < 0) {
      buffer[received] = '\0';
      reply->header = buffer;
      reply->header_length = received;
      reply->body = buffer;
      reply->body_length = received;
      reply->received = received;
      return -1;
    }
    received += count;
    if (count == 0 || reply_is_complete(&scan, buffer, received)) break;
  }
  buffer[received] = '\0';
  *reply = split_reply(buffer, received);
  return 0;
}

int fetch_reply(Connection connection, const char* host, char* buffer, const char* proxy_host,
                int proxy_port, const char** body, const HttpWaits& waits) {
  *body = nullptr;
  ReplyText reply;
  read_reply(connection, buffer, &reply, waits.receive_seconds);  // whatever arrived is judged
  if (is_interim(reply) && take_interim(&reply) != 0) {
    close_connection(connection);
    return -1;
  }
  const ReplyClass kind = class_reply(reply.header, reply.header_length);
  RedirectTarget target;
  if (kind == ReplyClass::accepted) {
    close_connection(connection);
    *body = reply.body;
    return 0;
  }
  // A redirect that names no target counts as a failed status.
  if (kind == ReplyClass::refused || find_redirect(reply.header, reply.header_length, &target) != 0) {
    close_connection(connection);
    return -1;
  }
  close_connection(connection);

  const char* next_host = target.same_host ? host : target.host;
  const Connection next = connect_for_web(next_host, proxy_host, proxy_port, waits);
  if (next == kNoConnection) return -1;
  if (send_get(next, next_host, target.path, proxy_host, waits.send_seconds) != 0) {
    close_connection(next);
    return -1;
  }
  std::memset(buffer, 0, kReplyBufferSize);
  const int read = read_reply(next, buffer, &reply, waits.receive_seconds);
  close_connection(next);
  // A reply that never came has no body: a gateway whose phrase is empty
  // would otherwise count it as sent.
  *body = read != 0 && reply.received == 0 ? nullptr : reply.body;
  return 0;
}

int collect_cookies(const char* server_address, const char* host, const char* cookie_page,
                    const char* fixed_cookie, const char* proxy_host, int proxy_port,
                    std::string* cookie_text, const HttpWaits& waits) {
  cookie_text->clear();
  const Connection connection = connect_for_web(server_address, proxy_host, proxy_port, waits);
  if (connection == kNoConnection) return -1;
  if (send_get(connection, host, cookie_page, proxy_host, waits.send_seconds) != 0) {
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
  read_reply(connection, buffer, &reply, waits.receive_seconds);  // a failure only shortens the scan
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
