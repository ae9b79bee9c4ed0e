// A fault the thread starter can be told to make, and what it measured:
// set only through platform/thread_testing.h, by the tests.
#pragma once
#include <atomic>
#include <cstddef>

namespace platform {

struct ThreadProbe {
  std::atomic<bool> fail_next_start{false};
  // While set, each thread started here measures the stack its entry used
  // (Windows only) and keeps the most in deepest_stack.
  std::atomic<bool> measure_stacks{false};
  std::atomic<std::size_t> deepest_stack{0};
};
extern ThreadProbe thread_probe;

}  // namespace platform
