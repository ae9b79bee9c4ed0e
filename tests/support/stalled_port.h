// A loopback port whose listener never accepts and whose queue is full, for
// as long as the record lives: connects to it neither succeed nor fail, they
// hang until their own time-out.
#pragma once
#include "platform/socket_testing.h"

class StalledPort {
 public:
  StalledPort() : listener_(platform::open_stalled_port(&port_, fillers_)) {}
  ~StalledPort() {
    for (platform::SocketHandle f : fillers_) {
      if (f != platform::kNoSocket) platform::close_peer(f);
    }
    if (listener_ != platform::kNoSocket) platform::close_listener(listener_);
  }
  StalledPort(const StalledPort&) = delete;
  StalledPort& operator=(const StalledPort&) = delete;

  bool ready() const { return listener_ != platform::kNoSocket; }
  int port() const { return port_; }

 private:
  int port_ = 0;
  platform::SocketHandle fillers_[platform::kStalledFillers];
  platform::SocketHandle listener_;
};
