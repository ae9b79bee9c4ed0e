#include "platform/files_probe.h"

namespace platform {

FilesProbe files_probe;
thread_local bool FilesProbe::explicit_flush = false;

namespace {

// Counts n down to 0; whether this call was the n-th.
bool count_down(std::atomic<int>& counter) {
  int n = counter.load();
  while (n > 0 && !counter.compare_exchange_weak(n, n - 1)) {
  }
  return n == 1;
}

}  // namespace

bool FilesProbe::next_temp_file_fails() { return count_down(failing_temp_file); }
bool FilesProbe::next_flush_fails() { return count_down(failing_flush_file); }

}  // namespace platform
