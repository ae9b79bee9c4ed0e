// One reading of the pointer for the controls of a window. Every button and
// LCD display looks at the pointer on each 250 ms tick (for its tooltip);
// the controls of one window tick together, so the first of a round reads
// the pointer and the others of that round take the same reading.
#pragma once
#include <cstdint>
#include <vector>

#include "base/callback.h"
#include "platform/window_host.h"

// A reading younger than this belongs to the current round; the next round
// comes a whole timer period later.
constexpr std::uint32_t kPointerSampleLifeMs = 40;

// A control that ticks with the others sharing the sample: its window, and
// its tick, which answers whether it wants the next one.
struct TickingControl {
  platform::Window window = nullptr;
  Callback<bool()> tick;
};

struct PointerSample {
  platform::Point position{0, 0};  // screen pixels
  std::uint32_t taken_ms = 0;      // host tick_ms at the reading
  bool taken = false;              // false until the first reading
  // The controls that tick together, driven by one timer (on one of their
  // windows) that runs only while one of them wants ticks: an idle window
  // is not woken at all. GUI thread only.
  platform::WindowHost* host = nullptr;
  std::vector<TickingControl> controls;
  platform::Window timer_window = nullptr;  // where the timer runs; nullptr: none runs
};

// The pointer's screen position: the sample's when it is fresh, otherwise
// read from the host and kept in the sample.
platform::Point sample_pointer(platform::WindowHost& host, PointerSample& sample);

// A control joins the ticks of the sample's controls, which start at once
// (the first round tells whether anyone wants more).
void join_ticks(PointerSample& sample, platform::WindowHost& host, platform::Window window,
                Callback<bool()> tick);
// It leaves them (its window about to go); the timer moves to another.
void leave_ticks(PointerSample& sample, platform::Window window);
// Something a tick must look at happened (the pointer moved over a control,
// a display took the focus): the timer runs again if it had stopped.
void wake_ticks(PointerSample& sample);
// The controls' timer fired on window: a round of every control's tick when
// it is the sample's timer, which stops when none of them wants the next.
void run_ticks(PointerSample& sample, platform::Window window);
