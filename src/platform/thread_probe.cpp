#include "platform/thread_probe.h"

namespace platform {

ThreadProbe thread_probe;

}  // namespace platform
