// Floors the benchmarks state their figures against, measured in the same
// run and alternated with the work itself: the machine is shared and its
// speed drifts, the ratio of two things timed side by side much less.
//   x_memset: one paint over one memset of the painted area;
//   x_copy:   one log entry over one plain copy of the log file;
//   x_durable: one log entry over one durable copy of the log file (a copy,
//             flushed to the disk, renamed over another file): what any
//             rewrite that must survive a crash of the system costs at least.
#pragma once
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

#include "timing.h"

namespace floor_bench {

// Runs the benchmark's loop over `paint`, then sets x_memset for a painted
// area of width x height pixels.
template <typename Paint>
void paint_loop(benchmark::State& state, int width, int height, Paint paint) {
  for (auto _ : state) paint();
  std::vector<unsigned char> area(static_cast<std::size_t>(width) * height * 4);
  const auto fill = [&] {
    std::memset(area.data(), 0x5A, area.size());
    benchmark::DoNotOptimize(area.data());
    benchmark::ClobberMemory();
  };
  // Rounds of about a millisecond of filling.
  const int count = std::max(1, static_cast<int>((8u << 20) / std::max<std::size_t>(area.size(), 1)));
  state.counters["x_memset"] = alternated_ratio(paint, fill, count);
}

// Copies `from` whole to `copy` with the kernel's file-to-file copy, flushes
// the copy to the disk and renames it over `to`. False on any failure.
inline bool durable_copy(const char* from, const char* copy, const char* to) {
  const int in = open(from, O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out = open(copy, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (out < 0) {
    close(in);
    return false;
  }
  struct stat info;
  bool ok = fstat(in, &info) == 0;
  for (off_t left = ok ? info.st_size : 0; ok && left > 0;) {
    const ssize_t moved = copy_file_range(in, nullptr, out, nullptr, static_cast<size_t>(left), 0);
    ok = moved > 0;
    left -= moved;
  }
  ok = fsync(out) == 0 && ok;
  ok = close(out) == 0 && ok;
  close(in);
  return ok && rename(copy, to) == 0;
}

}  // namespace floor_bench
