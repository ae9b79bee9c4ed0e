// Test hook of the thread starter. Part of the testing library.
#pragma once
#include <cstddef>

namespace platform {

// The next start_thread fails, as when the system has no thread to give.
void fail_next_thread();

// From now on threads started by start_thread measure the stack they use
// (Windows only; it costs a write over the whole reservation at start).
void measure_thread_stacks(bool on);
// The most stack a measured thread's entry has used since the last call, in
// bytes; 0 where it cannot be measured.
std::size_t deepest_thread_stack();

}  // namespace platform
