// Test hook of the thread starter. Part of the testing library.
#pragma once

namespace platform {

// The next start_thread fails, as when the system has no thread to give.
void fail_next_thread();

}  // namespace platform
