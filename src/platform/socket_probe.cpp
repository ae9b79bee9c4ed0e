#include "platform/socket_probe.h"

namespace platform {

SocketProbe socket_probe;

}  // namespace platform
