// Any reply of a user's own gateway, played by a server on loopback, to a
// sendsms or a template gateway (the first byte picks): the attempt ends
// with one of its three results; a refusal's or a failure's words are one short line
// without control bytes; neither they nor the kept page show the password
// or its Basic token.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "net/own_gateway_request.h"
#include "platform/socket.h"
#include "platform/socket_testing.h"

namespace {

struct Peer {
  platform::SocketHandle listener = platform::kNoSocket;
  int port = 0;
  OwnGateways gateways;
  std::string page;
};

Peer& peer() {
  static Peer p = [] {
    Peer made;
    made.listener = platform::open_listener(&made.port);
    const std::string port = std::to_string(made.port);
    parse_own_gateways("[K]\nkind = sendsms\nhost = 127.0.0.1\nport = " + port +
                           "\nusername = vorlix\npassword = s3cr3t-Pw\n"
                           "[T]\nkind = template\nhost = 127.0.0.1\nport = " + port +
                           "\nusername = vorlix\npassword = s3cr3t-Pw\nsuccess = state\n",
                       &made.gateways, {});
    made.page = (std::filesystem::temp_directory_path() /
                 ("vorlix-own-reply-fuzz-" + std::to_string(made.port) + ".html"))
                    .string();
    return made;
  }();
  return p;
}

// One connection: the request read to its blank line, then the reply, then the close.
void answer(const std::string& reply) {
  if (platform::wait_readable(peer().listener, 2000) != platform::WaitResult::ready) return;
  const platform::SocketHandle socket = platform::accept_peer(peer().listener);
  if (socket == platform::kNoSocket) return;
  std::string request;
  char chunk[2048];
  while (request.find("\r\n\r\n") == std::string::npos &&
         platform::wait_readable(socket, 2000) == platform::WaitResult::ready) {
    const int n = platform::receive_some(socket, chunk, sizeof chunk);
    if (n <= 0) break;
    request.append(chunk, static_cast<std::size_t>(n));
  }
  platform::send_all(socket, reply.data(), static_cast<int>(reply.size()));
  platform::close_peer(socket);
}

bool shows_secret(const std::string& text, const std::string& token) {
  return text.find("s3cr3t-Pw") != std::string::npos || text.find(token) != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 60000 || peer().listener == platform::kNoSocket || peer().gateways.count != 2) return 0;
  const OwnGateway& gateway = peer().gateways.items[data[0] & 1];
  const std::string reply(reinterpret_cast<const char*>(data + 1), size - 1);
  std::remove(peer().page.c_str());
  std::thread server(answer, reply);
  const ProcedureSettings settings{{2, 2, 0, 2, 4, 4}, peer().page.c_str()};
  std::string said;
  const int result = send_own_part_with({gateway, "612345678", "Hola", false, nullptr, 0}, settings, &said);
  server.join();
  if (result != kPartSent && result != kPartRejected && result != kPartFailed) std::abort();
  // A sent part says nothing (these gateways take no id); a failed one says why.
  if (result == kPartSent && !said.empty()) std::abort();
  if (result == kPartFailed && said.empty()) std::abort();
  if (said.size() > 60) std::abort();
  for (unsigned char c : said) {
    if (c < 0x20 || c == 0x7F) std::abort();
  }
  const std::string token = basic_token(gateway);
  if (shows_secret(said, token)) std::abort();
  std::FILE* file = std::fopen(peer().page.c_str(), "rb");
  if (file != nullptr) {
    std::string page;
    char chunk[8192];
    for (std::size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;) page.append(chunk, got);
    std::fclose(file);
    if (shows_secret(page, token)) std::abort();
  }
  return 0;
}
