// Floors the benchmarks state their figures against, measured in the same
// run and alternated with the work itself: the machine is shared and its
// speed drifts, the ratio of two things timed side by side much less.
//   x_memset: one paint over one memset of the painted area;
//   x_copy:   one log entry over one plain copy of the log file.
#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <vector>

namespace floor_bench {

using Clock = std::chrono::steady_clock;

template <typename Run>
double time_ns(Run run) {
  const Clock::time_point start = Clock::now();
  run();
  return std::chrono::duration<double, std::nano>(Clock::now() - start).count();
}

inline double median(std::vector<double> values) {
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

// The median, over alternated rounds, of the time of `work` over the time
// of `floor`; each round runs each of them `count` times.
template <typename Work, typename Floor>
double alternated_ratio(Work work, Floor floor, int count, int rounds = 15) {
  std::vector<double> ratios;
  for (int r = 0; r < rounds; ++r) {
    const double w = time_ns([&] {
      for (int i = 0; i < count; ++i) work();
    });
    const double f = time_ns([&] {
      for (int i = 0; i < count; ++i) floor();
    });
    ratios.push_back(w / f);
  }
  return median(ratios);
}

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

}  // namespace floor_bench
