// Clocks and local time.
#pragma once
#include <cstdint>

namespace platform {

struct LocalTime {
  int year;    // e.g. 2026
  int month;   // 1-12
  int day;     // 1-31
  int hour;    // 0-23
  int minute;  // 0-59
  int second;  // 0-60
};

// Seconds since the epoch, whole seconds.
std::int64_t now_seconds();
// Processor time used by the process, in clock ticks (std::clock units).
long process_clock();
// Milliseconds from an arbitrary fixed point; only differences count.
std::int64_t monotonic_ms();
// The local calendar time of a moment given in seconds since the epoch.
LocalTime local_time(std::int64_t seconds);
// Sleeps the calling thread.
void sleep_ms(int milliseconds);

}  // namespace platform
