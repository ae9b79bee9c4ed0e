// The faults the files can be told to make: set only through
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
  // n > 0: the n-th file made for writing from now on loses its bytes when
  // they are flushed, as a full disk does under Wine: a flush asked for
  // fails, and a close without one reports success.
  std::atomic<int> failing_flush_file{0};
  bool next_flush_fails();
  // Whether this thread is in an explicit flush (finish_written_file).
  static thread_local bool explicit_flush;
  // Files flushed to the disk so far.
  std::atomic<int> flushes{0};
};
extern FilesProbe files_probe;

}  // namespace platform
