// The fault the temporary files can be told to make: set only through
// platform/files_testing.h, by the tests.
#pragma once
#include <atomic>

namespace platform {

struct FilesProbe {
  // n > 0: the n-th temporary file made from now on takes no bytes (its
  // writes fail, at the latest when it is flushed), as on a full disk.
  std::atomic<int> failing_temp_file{0};
  // Whether the temporary file being made now is the failing one.
  bool next_temp_file_fails();
  // Files flushed to the disk so far.
  std::atomic<int> flushes{0};
};
extern FilesProbe files_probe;

}  // namespace platform
