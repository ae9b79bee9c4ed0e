// The native build has no window system: the windowed mode cannot start.
#include "platform/window_host.h"

namespace platform {

WindowHost* system_window_host() { return nullptr; }

}  // namespace platform
