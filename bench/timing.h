// Timing of work against a floor in the same run, alternated: the machine
// is shared and its speed drifts, the ratio of two things timed side by side
// much less. No benchmark library: the Windows benches use it too.
#pragma once
#include <algorithm>
#include <chrono>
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

}  // namespace floor_bench
