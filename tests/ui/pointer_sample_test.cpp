#include "ui/pointer_sample.h"

#include <gtest/gtest.h>

#include "platform/headless/headless_host.h"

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

}  // namespace
