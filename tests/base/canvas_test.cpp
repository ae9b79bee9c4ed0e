#include "base/canvas.h"

#include <gtest/gtest.h>

namespace {

TEST(MemoryCanvas, FillsOnlyWhatLiesOnTheSurface) {
  struct Case {
    int left, top, right, bottom;
  };
  const Case cases[] = {
      {2, 3, 5, 7},      // inside
      {-4, -4, 2, 2},    // over the top-left corner
      {8, 8, 30, 30},    // over the bottom-right corner
      {12, 0, 16, 4},    // wholly right of the surface
      {0, 12, 4, 16},    // wholly below it
      {-9, -9, -1, -1},  // wholly above and left
      {6, 2, 3, 5},      // reversed
  };
  const Colour ink = rgb(200, 100, 50);
  for (const Case& k : cases) {
    MemoryCanvas c(10, 10, 0);
    c.fill_rect(k.left, k.top, k.right, k.bottom, ink);
    for (int y = 0; y < 10; ++y) {
      for (int x = 0; x < 10; ++x) {
        const bool inside = x >= k.left && x < k.right && y >= k.top && y < k.bottom;
        ASSERT_EQ(c.pixel(x, y), inside ? ink : 0u)
            << k.left << "," << k.top << "," << k.right << "," << k.bottom << " at " << x << ","
            << y;
      }
    }
  }
}

}  // namespace
