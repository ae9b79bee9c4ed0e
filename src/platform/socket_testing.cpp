// The counts and faults of the product's sockets (portable: they live in the
// probe the socket code keeps).
#include "platform/socket_testing.h"

#include "platform/socket_probe.h"

namespace platform {

SocketCounts socket_counts() { return {socket_probe.startups.load(), socket_probe.sockets.load()}; }
void fail_next_startup() { socket_probe.fail_next_startup = true; }
void fail_next_socket() { socket_probe.fail_next_socket = true; }

}  // namespace platform
