#include "platform/thread_testing.h"

#include "platform/thread_probe.h"

namespace platform {

void fail_next_thread() { thread_probe.fail_next_start = true; }

}  // namespace platform
