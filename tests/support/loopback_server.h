// A scripted TCP server on 127.0.0.1 for tests of the socket layer and the
// HTTP client. Each accepted connection plays a list of steps on a thread of
// its own while it keeps receiving, and the bytes it receives are recorded.
#pragma once
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/socket_testing.h"

struct ServerStep {
  enum Kind {
    send,           // send bytes
    wait,           // wait milliseconds (receiving meanwhile)
    await_text,     // wait until bytes holds text after the last awaited one (5 s at most)
    pause_reading,  // stop receiving: the client's sends back up
    keep_open,      // wait until the client closes or the server stops
    close,          // end the sending side, wait for the client to close (2 s at most)
    reset,          // close with a reset
  };
  Kind kind;
  std::string bytes;
  int milliseconds;
};

ServerStep send_step(std::string bytes);
ServerStep wait_step(int milliseconds);
ServerStep await_request_step();  // a blank line ends the request
ServerStep keep_open_step();
ServerStep close_step();
ServerStep reset_step();
ServerStep pause_reading_step();

using ServerScript = std::vector<ServerStep>;

// Sends text in pieces of the given sizes (the last size repeats), 1 ms
// apart, so that the client receives them in separate reads.
void append_split(ServerScript* script, const std::string& text, const std::vector<int>& sizes);
// The same with random piece sizes from 1 to most, drawn from seed.
void append_random_split(ServerScript* script, const std::string& text, unsigned seed, int most);

class LoopbackServer {
 public:
  LoopbackServer() = default;
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;
  ~LoopbackServer();

  // Connection i plays scripts[i], or the last script once they run out.
  // False when no port could be opened.
  bool start(std::vector<ServerScript> scripts);
  void stop();
  int port() const { return port_; }

  int connections() const;
  std::string received(int connection) const;
  // False when the time ran out first.
  bool wait_for_connections(int count, int milliseconds) const;
  bool wait_until_done(int connection, int milliseconds) const;

 private:
  struct Peer {
    platform::SocketHandle socket = platform::kNoSocket;
    ServerScript script;
    std::string bytes;  // received; guarded by the server's mutex
    bool done = false;  // guarded too
    bool reading = true;
    bool client_closed = false;
    std::thread worker;
  };
  void accept_loop();
  void play(Peer* peer);
  // Receives for up to milliseconds; stops early when until() holds.
  template <typename Until>
  void pump(Peer* peer, int milliseconds, Until until);

  platform::SocketHandle listener_ = platform::kNoSocket;
  int port_ = 0;
  std::vector<ServerScript> scripts_;
  std::atomic<bool> stopping_{false};
  std::thread acceptor_;
  mutable std::mutex mutex_;
  mutable std::condition_variable changed_;
  std::vector<std::unique_ptr<Peer>> peers_;
};
