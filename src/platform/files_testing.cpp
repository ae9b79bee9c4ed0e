/*
 * Arms the fault counters and reads the flush count in the shared files_probe record.
 */
#include "platform/files_testing.h"

#include "platform/files_probe.h"

namespace platform {

void fail_temp_file(int n) { files_probe.failing_temp_file = n; }
void fail_file_flush(int n) { files_probe.failing_flush_file = n; }
int files_flushed() { return files_probe.flushes; }

}  // namespace platform
