// Threads started with a requested stack size and never joined.
#pragma once
#include <cstddef>

namespace platform {

using ThreadEntry = void (*)(void* argument);

// Starts a detached thread running entry(argument). stack_size is a request:
// on Windows the stack's reservation (at least 64 KB), on POSIX its size, a
// request below kMinimumStackSize raised to it, because name look-ups and
// formatted output there overflow a 4096-byte stack.
// Returns false when the thread could not be started.
bool start_thread(ThreadEntry entry, void* argument, std::size_t stack_size);

constexpr std::size_t kMinimumStackSize = 256 * 1024;

}  // namespace platform
