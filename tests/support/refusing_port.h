// A loopback port that refuses every connection for as long as the record
// lives: a socket holds it bound and never listens, so no other test can
// take the port meanwhile.
#pragma once
#include "platform/socket_testing.h"

class RefusingPort {
 public:
  RefusingPort() : socket_(platform::open_refusing_port(&port_)) {}
  ~RefusingPort() {
    if (socket_ != platform::kNoSocket) platform::close_listener(socket_);
  }
  RefusingPort(const RefusingPort&) = delete;
  RefusingPort& operator=(const RefusingPort&) = delete;

  int port() const { return port_; }

 private:
  int port_ = 0;
  platform::SocketHandle socket_;
};
