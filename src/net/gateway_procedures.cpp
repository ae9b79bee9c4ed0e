// One attempt: build the request (for a form gateway this already fetches
// the cookie and hidden-value pages), send it on a fresh connection, read
// and judge the reply, and keep its body in the reply page file.
#include "net/gateway_procedures.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "base/status_line.h"
#include "net/form_encoding.h"
#include "net/gateway_table.h"
#include "net/page_guard.h"
#include "platform/files.h"

// First in the document, the parser puts it into the page's head, and the
// policy covers all that follows: when the user opens the file from the
// disk nothing is fetched (no image, style sheet, font, frame or
// connection), no script or plug-in runs, and no form of the page is sent.
// The page's own inline styles and data: images still show.
const char* const kReplyPageGuard =
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
    "img-src data:; script-src 'none'; object-src 'none'; frame-src 'none'; base-uri 'none'; "
    "form-action 'none'\">\r\n";

namespace {

const char* text_or_empty(const char* text) { return text != nullptr ? text : ""; }

// The body of the hidden-value page into *page (held in *buffer, which the
// caller releases). 0, or -1.
int fetch_prefetch_page(const GatewayDescriptor& gateway, const char* proxy_host, int proxy_port,
                        const HttpWaits& waits, char** buffer, const char** page) {
  const Connection connection = connect_for_web(gateway.server_address, proxy_host, proxy_port, waits);
  if (connection == kNoConnection) return -1;
  if (send_get(connection, gateway.host, gateway.prefetch_page, text_or_empty(proxy_host),
               attempt_seconds_left(waits, waits.send_seconds), waits.status) != 0) {
    close_connection(connection);
    return -1;
  }
  *buffer = make_reply_buffer();
  if (*buffer == nullptr) {
    close_connection(connection);
    return post_out_of_memory();
  }
  return fetch_reply(connection, gateway.host, *buffer, text_or_empty(proxy_host), proxy_port, page, waits);
}


// The built request on a fresh connection (direct or through the proxy);
// the reply's body is kept in the reply page and judged by the gateway's
// success phrase.
int send_and_judge(const PartRequest& part, const std::string& request, const ProcedureSettings& settings) {
  const GatewayDescriptor& gateway = part.gateway;
  const char* proxy_host = part.proxy_host;
  const int proxy_port = part.proxy_port;
  const HttpWaits& waits = settings.waits;
  const Connection connection = connect_for_web(gateway.server_address, proxy_host, proxy_port, waits);
  if (connection == kNoConnection) return kPartFailed;
  char* buffer = send_for_reply(connection, request, waits);
  if (buffer == nullptr) return kPartFailed;
  const char* body = nullptr;
  if (fetch_reply(connection, gateway.host, buffer, text_or_empty(proxy_host), proxy_port, &body, waits) != 0 ||
      body == nullptr) {
    release_reply_buffer(buffer);
    return kPartFailed;
  }
  save_reply_page(settings.reply_page_path, body, settings.waits.status);
  const bool found = std::strstr(body, text_or_empty(gateway.success_phrase)) != nullptr;
  release_reply_buffer(buffer);
  return found ? kPartSent : kPartRejected;
}

}  // namespace

// Written whole into a new file beside the page first, so that two senders
// saving at once leave one whole page.
bool save_reply_page(const char* path, const char* body, StatusLine status) {
  // The user would otherwise read an older attempt's page as this one's.
  const auto told = [&]() {
    status((std::string("No se ha podido guardar ") + path).c_str());
    return false;
  };
  std::string temp_path;
  std::FILE* file = platform::create_temp_file_beside(path, false, &temp_path);
  if (file == nullptr) return told();
  const std::size_t guard = std::strlen(kReplyPageGuard);
  const std::size_t length = std::strlen(body);
  bool ok = std::fwrite(kReplyPageGuard, 1, guard, file) == guard &&
            write_disarmed_page(file, std::string_view(body, length));
  ok = platform::finish_written_file(file) && ok;
  // A flush can lose bytes without a word: the size on the disk tells.
  ok = ok && platform::file_size(temp_path.c_str()) == static_cast<long long>(guard + length);
  if (ok && platform::replace_file(temp_path.c_str(), path)) return true;
  std::remove(temp_path.c_str());
  return told();
}

char* send_for_reply(Connection connection, const std::string& request, const HttpWaits& waits) {
  char* buffer = nullptr;
  if (send_with_timeout(connection, request.data(), static_cast<int>(request.size()),
                        attempt_seconds_left(waits, waits.send_seconds), waits.status) >= 0) {
    buffer = make_reply_buffer();
    if (buffer == nullptr) post_out_of_memory();
  }
  if (buffer == nullptr) close_connection(connection);
  return buffer;
}

int build_query_request(const PartRequest& part, std::string* request) {
  const GatewayDescriptor& gateway = part.gateway;
  std::string query;
  if (build_query_fields(part, &query) != 0) return -1;
  try {
    const std::string target = request_target(gateway.host, gateway.form_path, part.proxy_host);
    *request =
        fill_template(kQueryGetTemplate, target.c_str(), query.c_str(), gateway.referer, gateway.host);
    return 0;
  } catch (const std::bad_alloc&) {
    return post_out_of_memory();
  }
}

int build_form_request(const PartRequest& part, std::string* request, const HttpWaits& waits) {
  const GatewayDescriptor& gateway = part.gateway;
  const char* proxy_host = part.proxy_host;
  std::string cookies;
  if (gateway.cookie_step != 0 &&
      collect_cookies(gateway.server_address, gateway.host, gateway.cookie_page, gateway.fixed_cookie,
                      text_or_empty(proxy_host), part.proxy_port, &cookies, waits) != 0) {
    return -1;
  }
  char* prefetch_buffer = nullptr;
  const char* prefetch_page = nullptr;
  if (text_or_empty(gateway.prefetch_page)[0] != '\0' &&
      fetch_prefetch_page(gateway, proxy_host, part.proxy_port, waits, &prefetch_buffer, &prefetch_page) != 0) {
    if (prefetch_buffer != nullptr) release_reply_buffer(prefetch_buffer);
    return -1;
  }
  std::string body;
  const int built = build_post_fields(part, prefetch_page, &body);
  if (prefetch_buffer != nullptr) release_reply_buffer(prefetch_buffer);
  if (built != 0) return -1;
  try {
    const std::string target = request_target(gateway.host, gateway.form_path, proxy_host);
    *request = fill_template(kPostTemplate, target.c_str(), gateway.referer, gateway.host,
                             static_cast<int>(body.size()), cookies.c_str(), body.c_str());
    return 0;
  } catch (const std::bad_alloc&) {
    return post_out_of_memory();
  }
}

int send_part_by_query_with(const PartRequest& part, const ProcedureSettings& settings) {
  std::string request;
  if (build_query_request(part, &request) != 0) return kPartFailed;
  ProcedureSettings attempt = settings;
  attempt.waits = start_attempt(settings.waits);
  attempt.waits.status = part.status;
  return send_and_judge(part, request, attempt);
}

int send_part_by_form_with(const PartRequest& part, const ProcedureSettings& settings) {
  // The cookie and hidden-value pages count towards the attempt.
  ProcedureSettings attempt = settings;
  attempt.waits = start_attempt(settings.waits);
  attempt.waits.status = part.status;
  std::string request;
  if (build_form_request(part, &request, attempt.waits) != 0) return kPartFailed;
  return send_and_judge(part, request, attempt);
}

int send_part_by_query(const PartRequest& part) { return send_part_by_query_with(part, kProductProcedure); }

int send_part_by_form(const PartRequest& part) { return send_part_by_form_with(part, kProductProcedure); }
