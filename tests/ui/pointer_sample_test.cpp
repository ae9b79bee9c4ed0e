#include "ui/pointer_sample.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_host.h"
#include "support/test_parent.h"
#include "ui/lcd_display.h"

namespace {

TEST(PointerSample, OneReadingServesARoundAndTheNextRoundReadsAgain) {
  platform::HeadlessHost host;
  // Near the wrap of the host's millisecond count, so the wrap is crossed.
  host.advance_time(2000000000);
  host.advance_time(2294967270);
  PointerSample sample;
  host.set_pointer({5, 6});
  EXPECT_EQ(sample_pointer(host, sample).x, 5);
  host.set_pointer({7, 8});
  host.advance_time(kPointerSampleLifeMs - 1);  // still the same round, across the wrap
  EXPECT_EQ(sample_pointer(host, sample).x, 5);
  EXPECT_EQ(host.call_counts().pointer_reads, 1);
  host.advance_time(1);
  EXPECT_EQ(sample_pointer(host, sample).y, 8);
  EXPECT_EQ(host.call_counts().pointer_reads, 2);
}

// The controls sharing a sample tick on one timer, which runs only while
// one of them wants ticks: the pointer over one of them, a caret to blink.
TEST(PointerSample, TheSharedTimerRunsOnlyWhileAControlWantsTicks) {
  platform::HeadlessHost host;
  TestParent parent;
  const platform::Window window = parent.open(host);
  PointerSample sample;
  LcdDisplay counter, field, other;
  ASSERT_EQ(create_lcd(counter, host, window, 10, 10, {1, 3, 1, 0, 999}, "", &sample), 0);
  ASSERT_EQ(create_lcd(field, host, window, 10, 40, {1, 20, 1, 1, 31}, "", &sample), 0);
  ASSERT_EQ(create_lcd(other, host, window, 10, 70, {1, 20, 1, 1, 31}, "", &sample), 0);
  const auto timers = [&] {
    int n = 0;
    for (const LcdDisplay* lcd : {&counter, &field, &other}) n += static_cast<int>(host.timers_of(lcd->window).size());
    return n;
  };
  host.set_pointer({900, 700});
  EXPECT_EQ(timers(), 1);  // a first round, to see whether anyone wants more
  host.advance_time(kControlTimerPeriodMs);
  EXPECT_EQ(timers(), 0);
  host.reset_call_counts();
  host.advance_time(10 * kControlTimerPeriodMs);
  EXPECT_EQ(host.call_counts().pointer_reads, 0);

  // The pointer over a display: a round each period, one reading each.
  host.mouse_move(counter.window, 2, 2);
  EXPECT_EQ(timers(), 1);
  host.advance_time(4 * kControlTimerPeriodMs);
  EXPECT_EQ(host.call_counts().pointer_reads, 4);
  // Away again: the round that sees it is the last.
  host.set_pointer({900, 700});
  host.advance_time(2 * kControlTimerPeriodMs);
  EXPECT_EQ(timers(), 0);

  // A focused field blinks for as long as it has the focus, also once the
  // control whose window held the timer is gone.
  host.set_focus(field.window);
  host.advance_time(kControlTimerPeriodMs);
  destroy_lcd(counter);
  EXPECT_EQ(timers(), 1);
  const bool caret = field.blink;
  host.advance_time(kControlTimerPeriodMs);
  EXPECT_NE(field.blink, caret);
  host.advance_time(8 * kControlTimerPeriodMs);
  EXPECT_EQ(timers(), 1);
  host.set_focus(nullptr);
  host.advance_time(2 * kControlTimerPeriodMs);
  EXPECT_EQ(timers(), 0);
  destroy_lcd(field);
  destroy_lcd(other);
  EXPECT_TRUE(sample.controls.empty());
}

}  // namespace
