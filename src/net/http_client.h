// A small HTTP/1.1 client that plays a desktop browser in front of the
// gateways' web forms: fixed request templates, one reply read into a fixed
// buffer, classing by status prefix, one redirect, and the cookies a page
// sets. A reply's page is its body with chunks joined and a gzip or deflate
// coding undone, as a browser shows it; requests stay those of the templates.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "net/reply_parse.h"
#include "net/socket_layer.h"

// A reply buffer holds kReplyBufferSize bytes, zero-filled when made; a reply
// occupies at most its first kReplyLimit bytes, so what arrived is always
// followed by zero bytes and can be read as one terminated text.
constexpr int kReplyBufferSize = 50000;
constexpr int kReplyLimit = 49900;

// Request templates, filled with snprintf. Header order differs between them
// and is sent exactly as written.
// GET: request target, host.
constexpr const char* kGetTemplate =
    "GET %s HTTP/1.1\r\n"
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/vnd.ms-powerpoint, "
    "application/vnd.ms-excel, application/msword, */*\r\n"
    "Accept-Language: es\r\n"
    "Accept-Encoding: gzip, deflate\r\n"
    "User-Agent: Mozilla/4.0 (compatible; MSIE 5.5; Windows 98)\r\n"
    "Host: %s\r\n"
    "Connection: Keep-Alive\r\n"
    "\r\n";
// Query GET: request target, query text, referer, host.
constexpr const char* kQueryGetTemplate =
    "GET %s?%s HTTP/1.1\r\n"
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/vnd.ms-powerpoint, "
    "application/vnd.ms-excel, application/msword, */*\r\n"
    "Accept-Language: es\r\n"
    "Accept-Encoding: gzip, deflate\r\n"
    "User-Agent: Mozilla/4.0 (compatible; MSIE 5.5; Windows 98)\r\n"
    "Referer: %s\r\n"
    "Host: %s\r\n"
    "Connection: Keep-Alive\r\n"
    "\r\n";
// POST: request target, referer, host, body length in bytes (%d), cookie
// text (empty, or starting with a space), body. The closing "\r\n\r\n" after
// the body is not counted in Content-Length.
constexpr const char* kPostTemplate =
    "POST %s HTTP/1.1\r\n"
    "Accept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, application/vnd.ms-powerpoint, "
    "application/vnd.ms-excel, application/msword, */*\r\n"
    "Referer: %s\r\n"
    "Accept-Language: es\r\n"
    "Content-Type: application/x-www-form-urlencoded\r\n"
    "Accept-Encoding: gzip, deflate\r\n"
    "User-Agent: Mozilla/4.0 (compatible; MSIE 5.5; Windows 98)\r\n"
    "Host: %s\r\n"
    "Content-Length: %d\r\n"
    "Connection: Keep-Alive\r\n"
    "Cookie:%s\r\n"
    "\r\n"
    "%s\r\n"
    "\r\n";

// Waits and the web port the client uses. The product always uses
// kProductWaits; tests shorten the waits and reach web hosts on loopback ports.
struct HttpWaits {
  int send_seconds;     // per request send
  int receive_seconds;  // per chunk of a reply
  int web_port;         // port of a web host reached without a proxy
  int connect_seconds = kConnectTimeout;  // per connect
  int reply_seconds = kReplyDeadline;     // per whole reply, all its chunks
  int attempt_seconds = kAttemptDeadline; // per attempt, from start_attempt on
  // When the attempt that start_attempt began must end (platform::monotonic_ms);
  // 0 outside an attempt. Every wait of the attempt ends by then.
  std::int64_t attempt_deadline_ms = 0;
  // Where the socket layer's failure lines go: a send's own services, or
  // the process-wide status line.
  StatusLine status = kProcessStatus;
};
constexpr HttpWaits kProductWaits = {kSendTimeout, kReceiveTimeout, 80, kConnectTimeout, kReplyDeadline,
                                     kAttemptDeadline};

// waits for one attempt starting now: its deadline set attempt_seconds ahead.
HttpWaits start_attempt(const HttpWaits& waits);
// A wait of seconds cut to what is left of the attempt, but never below one
// second, so that a step after the deadline still ends at once with its own
// failure line.
int attempt_seconds_left(const HttpWaits& waits, int seconds);

// kReplyBufferSize zero bytes, or nullptr when memory ran out (nothing is
// posted: the caller reports it). Release with release_reply_buffer.
char* make_reply_buffer();
void release_reply_buffer(char* buffer);

// Sends a plain GET for path, naming host in the Host header. With a proxy
// (proxy_host not empty) the target is "http://" host path. 0, or -1.
int send_get(Connection connection, const char* host, const char* path, const char* proxy_host,
             int send_seconds = kSendTimeout, StatusLine status = kProcessStatus);

// A request template filled with snprintf, measured first. Throws
// std::bad_alloc when memory runs out.
template <typename... Values>
std::string fill_template(const char* format, Values... values) {
  const int size = std::snprintf(nullptr, 0, format, values...);
  if (size <= 0) return std::string();  // templates are never empty
  std::vector<char> text(static_cast<std::size_t>(size) + 1);
  std::snprintf(text.data(), text.size(), format, values...);
  return std::string(text.data(), static_cast<std::size_t>(size));
}

// True when a proxy carries the requests (proxy_host given and not empty).
bool uses_proxy(const char* proxy_host);
// The request target for path on host: the path itself, or through a proxy
// the absolute "http://" host path.
std::string request_target(const char* host, const char* path, const char* proxy_host);
// A connection to the proxy when one is set, otherwise to address on the
// web port. kNoConnection on failure (the socket layer posted why).
Connection connect_for_web(const char* address, const char* proxy_host, int proxy_port,
                           const HttpWaits& waits = kProductWaits);

// Asks the proxy on connection for a tunnel to host:port (CONNECT), for a
// TLS session with the host through it. 0 once the proxy answered 2xx; -1
// with the reason posted (the proxy's own status line when it refused) and,
// for a refusal, put in *refusal when given.
int open_tunnel(Connection connection, const char* host, int port, const HttpWaits& waits = kProductWaits,
                std::string* refusal = nullptr);

// Reads one reply into buffer (kReplyBufferSize bytes, zero-filled) until its
// length header is satisfied, a closing html tag arrived, the peer closed or
// kReplyLimit bytes came. Each chunk may take receive_seconds, the whole
// reply reply_seconds, so a peer that drips cannot hold it for longer. 0, or
// -1 when a receive failed or the time ran out; *reply describes what
// arrived in either case (after a failure that came before the header's
// blank line, the header is all of it and the body starts at the start of
// the buffer).
// A non-zero attempt_deadline_ms ends the reply by then at the latest.
int read_reply(Connection connection, char* buffer, ReplyText* reply,
               int receive_seconds = kReceiveTimeout, int reply_seconds = kReplyDeadline,
               std::int64_t attempt_deadline_ms = 0, StatusLine status = kProcessStatus);

// The page a browser would show for a reply read into buffer: its chunks
// joined, then its gzip or deflate coding undone, cut at kReplyLimit as a
// page sent as it is would be, and followed by zero bytes. A body that does
// not decode stays as it came. nullptr when the reply has no body.
const char* reply_page(char* buffer, const ReplyText& reply);

// Reads the reply on connection and judges it: 2xx gives 0 with its page,
// 3xx follows one redirect (its Location, when this client can fetch it)
// with a plain GET and gives 0 with that reply's page whatever its status,
// anything else gives -1. A reply cut short by a failed receive is judged on
// what arrived, joined and decoded as a whole one would be. *body points
// into buffer, followed by zero bytes
// (nullptr when absent). Takes over connection: on every path it and any
// connection opened here are closed on return.
int fetch_reply(Connection connection, const char* host, char* buffer, const char* proxy_host,
                int proxy_port, const char** body, const HttpWaits& waits = kProductWaits);

// Fetches cookie_page from server_address (or through the proxy) and builds
// the text for the "Cookie:" line: empty when the page sets no cookie, else
// " " [fixed_cookie "; "] name=value {"; " name=value}. 0, or -1 when the
// page could not be asked for. A receive failure only shortens what is read.
int collect_cookies(const char* server_address, const char* host, const char* cookie_page,
                    const char* fixed_cookie, const char* proxy_host, int proxy_port,
                    std::string* cookie_text, const HttpWaits& waits = kProductWaits);
