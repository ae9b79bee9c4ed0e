// The command-line parser over any line: it either refuses it with one of its
// texts or builds a job whose fields are all terminated within their sizes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/command_line.h"

namespace {

void ignore(const char*) {}

template <std::size_t N>
void check_terminated(const char (&field)[N]) {
  if (std::memchr(field, '\0', N) == nullptr) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // Only readable names: the parser opens the -m file.
  std::string line(reinterpret_cast<const char*>(data), size);
  for (char& c : line) {
    if (c == '\0' || c == '/' || c == '\\' || c == '.') c = 'x';
  }
  SendJob job;
  if (build_job_from_command_line(line.c_str(), &job, ignore) != 0) return 0;
  check_terminated(job.phone);
  check_terminated(job.text);
  check_terminated(job.proxy_host);
  if (std::strlen(job.phone) != 9) std::abort();
  for (int i = 0; i < kGatewayCount; ++i) {
    if (job.servers[i] != i) std::abort();
  }
  return 0;
}
