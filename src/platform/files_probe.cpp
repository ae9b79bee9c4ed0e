#include "platform/files_probe.h"

namespace platform {

FilesProbe files_probe;

bool FilesProbe::next_temp_file_fails() {
  int n = failing_temp_file.load();
  while (n > 0 && !failing_temp_file.compare_exchange_weak(n, n - 1)) {
  }
  return n == 1;
}

}  // namespace platform
