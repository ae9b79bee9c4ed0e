/*
 * Reads wall-clock, processor and monotonic time and sleeps, keeping no state of its own.
 */
#include "platform/clock.h"

#include <time.h>
#include <unistd.h>

#include <ctime>

namespace platform {

std::int64_t now_seconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

long process_clock() { return static_cast<long>(std::clock()); }

std::int64_t monotonic_ms() {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  // Rounded down: 2 s and 1999999 ns give 2001.
  return static_cast<std::int64_t>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

LocalTime local_time(std::int64_t seconds) {
  const time_t moment = static_cast<time_t>(seconds);
  tm fields{};
  localtime_r(&moment, &fields);
  // tm counts years from 1900 and months from 0.
  return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
          fields.tm_hour, fields.tm_min, fields.tm_sec};
}

void sleep_ms(int milliseconds) {
  timespec pause{milliseconds / 1000, static_cast<long>(milliseconds % 1000) * 1000000L};
  // A signal leaves the unslept time in pause, and the loop sleeps on.
  while (nanosleep(&pause, &pause) != 0) {
  }
}

}  // namespace platform
