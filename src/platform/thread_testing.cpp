/*
 * Passes the tests' requests to the thread starter through the shared atomics of thread_probe.
 */
#include "platform/thread_testing.h"

#include "platform/thread_probe.h"

namespace platform {

void fail_next_thread() { thread_probe.fail_next_start = true; }

void measure_thread_stacks(bool on) { thread_probe.measure_stacks = on; }

// Reads and zeroes in one atomic step, so a depth stored meanwhile is not lost.
std::size_t deepest_thread_stack() { return thread_probe.deepest_stack.exchange(0); }

}  // namespace platform
