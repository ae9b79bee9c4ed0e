// One reading of the pointer for the controls of a window. Every button and
// LCD display looks at the pointer on each 250 ms tick (for its tooltip);
// the controls of one window tick together, so the first of a round reads
// the pointer and the others of that round take the same reading.
#pragma once
#include <cstdint>

#include "platform/window_host.h"

// A reading younger than this belongs to the current round; the next round
// comes a whole timer period later.
constexpr std::uint32_t kPointerSampleLifeMs = 40;

struct PointerSample {
  platform::Point position{0, 0};  // screen pixels
  std::uint32_t taken_ms = 0;      // host tick_ms at the reading
  bool taken = false;              // false until the first reading
};

// The pointer's screen position: the sample's when it is fresh, otherwise
// read from the host and kept in the sample.
platform::Point sample_pointer(platform::WindowHost& host, PointerSample& sample);
