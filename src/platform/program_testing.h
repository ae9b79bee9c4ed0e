// Test helper: another program run beside the tests (the gateway
// simulator). Part of the testing library.
#pragma once

namespace platform {

// Starts the program at argv[0] with the arguments argv[1..] (the array
// ends with nullptr), its output thrown away. Returns its process id, or -1
// when it could not be started (always in the Windows build, which has no
// simulator).
int start_program(const char* const* argv);
// Asks the program to stop and waits until it has.
void stop_program(int process);

}  // namespace platform
