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

namespace {

// A canvas of distinct pixel values, so that any misplaced pixel shows.
MemoryCanvas numbered(int width, int height, Colour base) {
  MemoryCanvas c(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) c.set_pixel(x, y, base + static_cast<Colour>(y * width + x));
  }
  return c;
}

// Pixel by pixel, as a copy is defined: source pixels outside the source
// read 0; the source is read whole before anything is written.
void reference_copy(MemoryCanvas& target, int x, int y, int w, int h, const MemoryCanvas& source,
                    int sx, int sy) {
  const MemoryCanvas before = source;
  for (int row = 0; row < h; ++row) {
    for (int column = 0; column < w; ++column) {
      target.set_pixel(x + column, y + row, before.pixel(sx + column, sy + row));
    }
  }
}

void expect_same(const Canvas& a, const Canvas& b) {
  ASSERT_EQ(a.width(), b.width());
  ASSERT_EQ(a.height(), b.height());
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) ASSERT_EQ(a.pixel(x, y), b.pixel(x, y)) << x << "," << y;
  }
}

struct CopyCase {
  const char* name;
  int x, y, w, h, sx, sy;
  bool within;  // source and target the same canvas
};

TEST(MemoryCanvas, CopiesBlocksAsPixelByPixelWould) {
  const CopyCase cases[] = {
      {"Inside", 2, 3, 5, 4, 1, 1, false},
      {"OverTheTargetsEdges", -3, -2, 30, 20, 0, 0, false},
      {"SourcePartlyOutsideCopiesBlack", 1, 1, 8, 8, -4, 6, false},
      {"SourceWhollyOutside", 0, 0, 5, 5, 40, 40, false},
      {"WithinMovingDownRight", 3, 2, 9, 7, 1, 0, true},
      {"WithinMovingUpLeft", 0, 0, 9, 7, 2, 3, true},
      {"WithinSameRowRight", 2, 4, 8, 1, 0, 4, true},
      {"Empty", 2, 2, 0, 3, 0, 0, false},
  };
  for (const CopyCase& k : cases) {
    SCOPED_TRACE(k.name);
    MemoryCanvas source = numbered(12, 10, 0x100000);
    MemoryCanvas target = numbered(12, 10, 0x200000);
    MemoryCanvas expected = k.within ? source : target;
    reference_copy(expected, k.x, k.y, k.w, k.h, source, k.sx, k.sy);
    MemoryCanvas& into = k.within ? source : target;
    into.copy_block(k.x, k.y, k.w, k.h, source, k.sx, k.sy);
    expect_same(into, expected);
  }
}

TEST(MemoryCanvas, LongRowsFillEveryPixelAndLinesAreThePensPoints) {
  for (const Colour colour : {rgb(7, 7, 7), rgb(200, 100, 50)}) {
    MemoryCanvas c(100, 3, 0);
    c.fill_rect(-5, 1, 97, 2, colour);  // a row longer than the stored seed
    for (int x = 0; x < 100; ++x) {
      EXPECT_EQ(c.pixel(x, 0), 0u);
      EXPECT_EQ(c.pixel(x, 1), x < 97 ? colour : 0u) << x;
    }
  }
  // Straight lines either way, clipped or not, against the pen's points.
  const int lines[][4] = {{1, 2, 9, 2}, {9, 3, 1, 3}, {4, 0, 4, 8}, {5, 8, 5, 0},
                          {-3, 1, 20, 1}, {2, -4, 2, 30}, {3, 3, 3, 3}, {0, 0, 7, 5}};
  for (const auto& l : lines) {
    MemoryCanvas fast(10, 9, 0);
    MemoryCanvas pen(10, 9, 0);
    fast.line(l[0], l[1], l[2], l[3], rgb(1, 2, 3));
    plot_pen_line(pen, l[0], l[1], l[2], l[3], rgb(1, 2, 3));
    expect_same(fast, pen);
  }
}

TEST(CanvasView, DrawsOnlyInsideItselfAndTheSurface) {
  MemoryCanvas surface(10, 8, 0);
  // A view hanging over the surface's top-left corner.
  CanvasView view(surface.pixel_rows(), -2, -1, 6, 5);
  EXPECT_EQ(view.width(), 6);
  EXPECT_EQ(view.height(), 5);
  view.fill_rect(0, 0, 100, 100, rgb(9, 9, 9));
  view.set_pixel(5, 4, rgb(1, 1, 1));
  view.set_pixel(6, 4, rgb(2, 2, 2));  // outside the view
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 10; ++x) {
      const Colour want = x == 3 && y == 3 ? rgb(1, 1, 1) : x < 4 && y < 4 ? rgb(9, 9, 9) : 0u;
      ASSERT_EQ(surface.pixel(x, y), want) << x << "," << y;
    }
  }
  EXPECT_EQ(view.pixel(0, 0), 0u);  // off the surface
  EXPECT_EQ(view.pixel(2, 1), rgb(9, 9, 9));
  // A view wholly off the surface draws nothing and reads black.
  CanvasView away(surface.pixel_rows(), 20, 20, 4, 4);
  away.fill_rect(0, 0, 4, 4, rgb(5, 5, 5));
  EXPECT_EQ(away.pixel(1, 1), 0u);
}

TEST(CanvasView, ConvertsBetweenPixelOrdersOnTheWayInAndOut) {
  // Device-independent pixels (0x00RRGGBB), as a bitmap section holds them.
  std::uint32_t bits[4 * 3] = {};
  PixelRows rows;
  rows.first = bits;
  rows.stride = 4;
  rows.right = 4;
  rows.bottom = 3;
  rows.device_order = true;
  CanvasView device(rows, 0, 0, 4, 3);
  device.set_pixel(0, 0, rgb(0x11, 0x22, 0x33));
  EXPECT_EQ(bits[0], 0x00112233u);
  EXPECT_EQ(device.pixel(0, 0), rgb(0x11, 0x22, 0x33));
  const MemoryCanvas source = numbered(4, 3, 0x00ABCDEF & 0xFFFF00u);
  device.copy_block(0, 0, 4, 3, source, 0, 0);
  expect_same(device, source);
  MemoryCanvas back(4, 3);
  back.copy_block(0, 0, 4, 3, device, 0, 0);
  expect_same(back, source);
}

TEST(Offscreen, MemoryTargetsAreDrawnOnDirectlyOthersGetAKeptSurface) {
  std::unique_ptr<Canvas> kept;
  MemoryCanvas memory(5, 5);
  EXPECT_EQ(&offscreen_for(kept, memory, 5, 5), &memory);
  EXPECT_EQ(kept, nullptr);

  // A canvas that keeps no pixels in memory, as a device context.
  class Device final : public Canvas {
   public:
    void set_pixel(int, int, Colour) override {}
    void line(int, int, int, int, Colour) override {}
    void fill_rect(int, int, int, int, Colour) override {}
    void copy_block(int, int, int, int, const Canvas&, int, int) override {}
    Colour pixel(int, int) const override { return 0; }
    int width() const override { return 5; }
    int height() const override { return 5; }
  } device;
  Canvas& first = offscreen_for(kept, device, 5, 5);
  EXPECT_NE(&first, &device);
  EXPECT_EQ(&offscreen_for(kept, device, 5, 5), &first);  // reused
  Canvas& bigger = offscreen_for(kept, device, 6, 5);     // remade for a new size
  EXPECT_EQ(bigger.width(), 6);
}

}  // namespace
