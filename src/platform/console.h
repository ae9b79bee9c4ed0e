// Standard output of the command-line mode.
#pragma once
#include <cstddef>

namespace platform {

// Makes standard output usable: on Windows a GUI program started from a
// console attaches to that console (code page 1252) unless its output is
// already redirected. Called once, before the first write.
void console_prepare();
// Writes bytes to standard output as they are and flushes.
void console_write(const char* data, std::size_t length);

}  // namespace platform
