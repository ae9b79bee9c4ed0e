/*
 * Reads the system's clocks, splits a time into local calendar fields and sleeps, keeping no
 * state.
 */
#include "platform/clock.h"

#include <windows.h>

#include <ctime>

namespace platform {

std::int64_t now_seconds() { return static_cast<std::int64_t>(std::time(nullptr)); }

// On Windows clock() counts elapsed time, not processor time.
long process_clock() { return static_cast<long>(std::clock()); }

std::int64_t monotonic_ms() { return static_cast<std::int64_t>(GetTickCount64()); }

LocalTime local_time(std::int64_t seconds) {
  const __time64_t moment = static_cast<__time64_t>(seconds);
  tm fields{};
  _localtime64_s(&fields, &moment);
  // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
  return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday,
          fields.tm_hour, fields.tm_min, fields.tm_sec};
}

void sleep_ms(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }

}  // namespace platform
