#include "platform/console.h"

#include <cstdio>

namespace platform {

void console_prepare() {}

void console_write(const char* data, std::size_t length) {
  std::fwrite(data, 1, length, stdout);
  std::fflush(stdout);
}

}  // namespace platform
