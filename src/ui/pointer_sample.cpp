/*
 * Caches one pointer reading for a round of ticks and runs those ticks from a single shared timer.
 * Joining or waking starts the timer on the front control's window; it runs until a round in which
 * no tick asks for more, or moves on when its window leaves.
 */
#include "ui/pointer_sample.h"

#include "ui/control_window.h"

platform::Point sample_pointer(platform::WindowHost& host, PointerSample& sample) {
  const std::uint32_t now = host.tick_ms();
  // Unsigned difference: right across the clock's wrap.
  if (!sample.taken || now - sample.taken_ms >= kPointerSampleLifeMs) {
    sample.position = host.pointer_position();
    sample.taken_ms = now;
    sample.taken = true;
  }
  return sample.position;
}

void join_ticks(PointerSample& sample, platform::WindowHost& host, platform::Window window,
                Callback<bool()> tick) {
  // Must be stored before wake_ticks, which sets the timer through it.
  sample.host = &host;
  sample.controls.push_back({window, tick});
  wake_ticks(sample);
}

void leave_ticks(PointerSample& sample, platform::Window window) {
  for (std::size_t i = 0; i < sample.controls.size(); ++i) {
    if (sample.controls[i].window == window) {
      sample.controls.erase(sample.controls.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  if (sample.timer_window != window) return;
  // The timer goes with the window: the next control's takes over.
  sample.timer_window = nullptr;
  wake_ticks(sample);
}

void wake_ticks(PointerSample& sample) {
  if (sample.timer_window != nullptr || sample.controls.empty()) return;
  sample.timer_window = sample.controls.front().window;
  sample.host->set_timer(sample.timer_window, kControlTimerId, kControlTimerPeriodMs);
}

void run_ticks(PointerSample& sample, platform::Window window) {
  if (window != sample.timer_window) return;
  bool wanted = false;
  // By index: a tick may make or destroy controls.
  for (std::size_t i = 0; i < sample.controls.size(); ++i) {
    if (sample.controls[i].tick()) wanted = true;
  }
  // A tick may have made this window leave and moved the timer to another; that one must keep
  // running.
  if (!wanted && sample.timer_window == window) {
    sample.host->kill_timer(window, kControlTimerId);
    sample.timer_window = nullptr;
  }
}
