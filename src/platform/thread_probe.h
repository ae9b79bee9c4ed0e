// A fault the thread starter can be told to make: set only through
// platform/thread_testing.h, by the tests.
#pragma once
#include <atomic>

namespace platform {

struct ThreadProbe {
  std::atomic<bool> fail_next_start{false};
};
extern ThreadProbe thread_probe;

}  // namespace platform
