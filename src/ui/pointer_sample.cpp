#include "ui/pointer_sample.h"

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
