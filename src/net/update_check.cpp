#include "net/update_check.h"

#include <cstring>
#include <new>

#include "base/parse_int.h"
#include "base/status_line.h"
#include "platform/thread.h"

const char* const kNewVersionLine =
    "¡¡¡Disponible nueva versión de Vorlix, pincha \"Actualizar\" en tu navegador!!!";

UpdateRecord make_update_record(const Settings& settings) {
  UpdateRecord record;
  if (settings.proxy_on != 0) {
    std::size_t n = 0;
    while (n + 1 < sizeof record.proxy_host && settings.proxy_host[n] != '\0') {
      record.proxy_host[n] = settings.proxy_host[n];
      ++n;
    }
    record.proxy_host[n] = '\0';
  }
  record.proxy_port = parse_leading_int(settings.proxy_port);
  return record;
}

int check_for_update(const UpdateRecord& record) {
  const char* proxy = record.proxy_host;
  // Each check has posted its own line when it fails.
  const int reachable = uses_proxy(proxy) ? check_proxy(proxy, record.proxy_port, nullptr, record.waits.status)
                                        : record.check_direct(nullptr, record.waits.status);
  if (reachable != 0) return -1;
  const Connection connection = connect_for_web(record.server_host, proxy, record.proxy_port, record.waits);
  if (connection == kNoConnection) return -1;
  if (send_get(connection, record.server_host, kVersionFilePath, proxy, record.waits.send_seconds,
               record.waits.status) != 0) {
    close_connection(connection);
    return -1;
  }
  char* buffer = make_reply_buffer();
  if (buffer == nullptr) {
    close_connection(connection);
    return post_out_of_memory();
  }
  const char* body = nullptr;
  // fetch_reply closes the connection; a 404 or a server error ends here
  // without a line.
  if (fetch_reply(connection, record.server_host, buffer, proxy, record.proxy_port, &body, record.waits) != 0) {
    release_reply_buffer(buffer);
    return -1;
  }
  // Plain equality, not an order of versions: anything else is news.
  if (body != nullptr && std::strcmp(body, record.version_text) != 0) {
    post_status(kNewVersionLine);
    record.open_site();  // a failure to open it is ignored
  }
  release_reply_buffer(buffer);
  return 0;
}

namespace {

void run_update_check(void* argument) {
  UpdateRecord* record = static_cast<UpdateRecord*>(argument);
  check_for_update(*record);  // the result goes nowhere
  delete record;
}

}  // namespace

int start_update_check(const UpdateRecord& record) {
  UpdateRecord* copy = new (std::nothrow) UpdateRecord(record);
  if (copy == nullptr) return -1;
  if (!platform::start_thread(run_update_check, copy, kUpdateStackSize)) {
    delete copy;
    return -1;
  }
  return 0;
}
