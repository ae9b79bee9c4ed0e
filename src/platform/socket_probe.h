// What the sockets keep count of, and the faults they can be told to make:
// read and set only through platform/socket_testing.h, by the tests.
#pragma once
#include <atomic>

namespace platform {

struct SocketProbe {
  std::atomic<int> startups{0};  // start-ups without their clean-up
  std::atomic<int> sockets{0};   // sockets from open_stream_socket not yet closed
  std::atomic<bool> fail_next_startup{false};
  std::atomic<bool> fail_next_socket{false};
};
extern SocketProbe socket_probe;

}  // namespace platform
