/*
 * Starting a program always fails with -1 here; stopping does nothing.
 */
#include "platform/program_testing.h"

namespace platform {

int start_program(const char* const*) { return -1; }
void stop_program(int) {}

}  // namespace platform
