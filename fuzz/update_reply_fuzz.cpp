// The update check's reading of any answer from its server, through a proxy
// on loopback: the answer, and after three zero bytes in the input the
// answer to a redirect, are read, judged and compared with the version. The
// check always ends, and it opens the site exactly when it posts the line of
// a new version. Every connection goes to the loopback proxy, so nothing is
// looked up or sent elsewhere, whatever the answer names.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "base/status_line.h"
#include "net/update_check.h"
#include "platform/socket.h"
#include "platform/socket_testing.h"

namespace {

struct Proxy {
  platform::SocketHandle listener = platform::kNoSocket;
  int port = 0;
};

Proxy& proxy() {
  static Proxy p = [] {
    Proxy made;
    made.listener = platform::open_listener(&made.port);
    return made;
  }();
  return p;
}

// Answers each request in turn with the next answer, until told to stop.
void serve(const std::string (&answers)[2], const std::atomic<bool>& stop) {
  int answered = 0;
  while (!stop.load()) {
    if (platform::wait_readable(proxy().listener, 1) == platform::WaitResult::timed_out) continue;
    const platform::SocketHandle peer = platform::accept_peer(proxy().listener);
    if (peer == platform::kNoSocket) continue;
    std::string request;
    char chunk[2048];
    while (request.find("\r\n\r\n") == std::string::npos &&
           platform::wait_readable(peer, 2000) == platform::WaitResult::ready) {
      const int n = platform::receive_some(peer, chunk, sizeof chunk);
      if (n <= 0) break;
      request.append(chunk, static_cast<std::size_t>(n));
    }
    if (request.find("\r\n\r\n") != std::string::npos && answered < 2) {
      const std::string& answer = answers[answered++];
      platform::send_all(peer, answer.data(), static_cast<int>(answer.size()));
    }
    platform::close_peer(peer);
  }
}

void count_open(void* context) { ++*static_cast<int*>(context); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > 60000 || proxy().listener == platform::kNoSocket) return 0;
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t split = input.find(std::string(3, '\0'));
  const std::string answers[2] = {input.substr(0, split),
                                  split == std::string::npos ? std::string() : input.substr(split + 3)};
  int opened = 0;
  UpdateRecord record;
  std::strcpy(record.proxy_host, "127.0.0.1");
  record.proxy_port = proxy().port;
  record.server_host = "update.example";
  record.version_text = "2.0";
  record.open_site = {count_open, &opened};
  record.waits = {1, 1, 0, 1, 2};

  reset_status_line();
  std::atomic<bool> stop{false};
  std::thread server(serve, std::cref(answers), std::cref(stop));
  check_for_update(record);
  stop = true;
  server.join();
  // The status line keeps 80 characters of a line: its start is enough.
  const bool told = std::strstr(status_snapshot().text, std::string(kNewVersionLine, 40).c_str()) != nullptr;
  if (told != (opened == 1) || opened > 1) std::abort();
  return 0;
}
