// The GDI canvases, run under Wine in the Windows build.
#ifdef _WIN32
#include "platform/win32/canvas_win32.h"

#include <gtest/gtest.h>

#include "ui/frame.h"
#include "ui/texture.h"

namespace {

using platform::GdiObject;
using platform::GdiSelection;
using platform::MemoryDcCanvas;

// The first difference ends the comparison with its coordinates, which avoids one failure per
// pixel. ASSERT leaves only this helper; the calling test goes on.
void expect_same(const Canvas& a, const Canvas& b) {
  ASSERT_EQ(a.width(), b.width());
  ASSERT_EQ(a.height(), b.height());
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) ASSERT_EQ(a.pixel(x, y), b.pixel(x, y)) << x << "," << y;
  }
}

TEST(GdiSelection, PutsThePreviousObjectBack) {
  MemoryDcCanvas canvas(nullptr, 4, 4);
  ASSERT_TRUE(canvas.ok());
  const HGDIOBJ original = GetCurrentObject(canvas.dc(), OBJ_PEN);
  {
    // The selection's scope lies inside the pen's, because GDI does not delete a pen that is still
    // selected into a context.
    GdiObject pen(CreatePen(PS_SOLID, 1, RGB(1, 2, 3)));
    {
      GdiSelection selected(canvas.dc(), pen.get());
      EXPECT_TRUE(selected.ok());
      EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_PEN), pen.get());
    }
    EXPECT_EQ(GetCurrentObject(canvas.dc(), OBJ_PEN), original);
  }
}

TEST(DcCanvas, DrawsWhatAMemoryCanvasDraws) {
  MemoryDcCanvas device(nullptr, 60, 40);
  MemoryCanvas memory(60, 40);
  ASSERT_TRUE(device.ok());
  for (Canvas* c : {static_cast<Canvas*>(&device), static_cast<Canvas*>(&memory)}) {
    c->fill_rect(0, 0, 60, 40, rgb(0, 0, 0));
    c->fill_rect(5, 5, 20, 12, rgb(10, 200, 30));
    // The last valid pixel of a 60 by 40 canvas, where an edge that is off by one would show.
    c->set_pixel(59, 39, rgb(255, 0, 0));
    c->line(0, 20, 50, 20, rgb(1, 2, 3));  // end point left out
    c->line(30, 0, 30, 10, rgb(4, 5, 6));
  }
  expect_same(device, memory);
  // The line runs from x 0 to x 50, so 49 is its last pixel and 50 still has the black fill, which
  // reads as 0.
  EXPECT_EQ(device.pixel(49, 20), rgb(1, 2, 3));
  EXPECT_EQ(device.pixel(50, 20), 0u);
}

TEST(DcCanvas, FramesAreTheSameOnADevice) {
  const FrameMetrics metrics{4, 4, 19, 16};
  MemoryDcCanvas device(nullptr, 200, 80);
  MemoryCanvas memory(200, 80);
  for (Canvas* c : {static_cast<Canvas*>(&device), static_cast<Canvas*>(&memory)}) {
    c->fill_rect(0, 0, 200, 80, rgb(9, 9, 9));
    // The memory canvas serves as the reference: the same background and metrics must give the
    // same frame, pixel for pixel, through GDI.
    draw_frame(*c, {0, 0, 200, 80}, 0, true, metrics);
  }
  expect_same(device, memory);
}

TEST(DcCanvas, CopiesBlocksFromDevicesAndMemory) {
  MemoryCanvas source(8, 8);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) source.set_pixel(x, y, rgb(x * 30, y * 30, 7));
  }
  MemoryDcCanvas device(nullptr, 8, 8);
  device.copy_block(0, 0, 8, 8, source, 0, 0);  // one device-independent block
  expect_same(device, source);
  std::unique_ptr<Canvas> other = device.create_compatible(8, 8);
  ASSERT_NE(dynamic_cast<MemoryDcCanvas*>(other.get()), nullptr);
  other->copy_block(2, 3, 4, 4, device, 1, 1);  // a bit-block transfer
  // The block starts at (1, 1) in the source and at (2, 3) in the target. Its first pixel
  // therefore carries 1 * 30 twice, and its last, (5, 6), comes from (4, 4) and carries 120 twice.
  EXPECT_EQ(other->pixel(2, 3), rgb(30, 30, 7));
  EXPECT_EQ(other->pixel(5, 6), rgb(120, 120, 7));
  // The texture built on a device is a device canvas too, and copies the same.
  free_background_texture();
  paint_background(*other, {0, 0, 8, 8}, 0, 0);
  ASSERT_NE(dynamic_cast<const MemoryDcCanvas*>(background_texture()), nullptr);
  EXPECT_EQ(other->pixel(7, 7), background_texture()->pixel(7, 7));
  free_background_texture();
}

TEST(DcCanvas, DrawnCallByCallItMatchesMemory) {
  // Straight onto a context with GDI, as windows are painted when no bitmap
  // can be had.
  MemoryDcCanvas target(nullptr, 40, 30);
  ASSERT_TRUE(target.ok());
  platform::DcCanvas gdi(target.dc(), 40, 30);
  MemoryCanvas memory(40, 30);
  MemoryCanvas block(6, 5);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 6; ++x) block.set_pixel(x, y, rgb(x * 40, y * 50, 99));
  }
  for (Canvas* c : {static_cast<Canvas*>(&gdi), static_cast<Canvas*>(&memory)}) {
    c->fill_rect(0, 0, 40, 30, rgb(3, 4, 5));
    c->fill_rect(5, 6, 25, 12, rgb(200, 10, 30));
    c->line(1, 20, 35, 20, rgb(9, 8, 7));
    c->line(30, 2, 30, 28, rgb(6, 5, 4));
    c->set_pixel(39, 29, rgb(255, 0, 255));
    c->copy_block(10, 22, 6, 5, block, 0, 0);
  }
  // GDI may still hold drawing calls in a batch, so they are flushed before the pixels are read
  // back through target.
  GdiFlush();
  expect_same(target, memory);
}

TEST(WindowPaintBuffer, OneBlitAndWhatThePainterLeftAloneKeepsTheScreen) {
  MemoryDcCanvas screen(nullptr, 12, 8);
  ASSERT_TRUE(screen.ok());
  screen.fill_rect(0, 0, 12, 8, rgb(1, 2, 3));
  // One buffer serves all three paints, so what an earlier paint left in it could show up in a
  // later one.
  platform::WindowPaintBuffer buffer;
  // A painter that covers everything, one that leaves pixels alone, then
  // one that says it covers everything: what it paints goes on as it is,
  // nothing of the paint before it masked out.
  for (int paint = 0; paint < 3; ++paint) {
    Canvas* canvas = buffer.begin(screen.dc(), 10, 6, paint == 2);
    ASSERT_NE(canvas, nullptr);
    if (paint == 0) {
      canvas->fill_rect(0, 0, 10, 6, rgb(50, 60, 70));
    } else if (paint == 2) {
      canvas->fill_rect(0, 0, 10, 6, rgb(9, 8, 7));
    } else {
      canvas->fill_rect(2, 1, 5, 4, rgb(0, 0, 0));  // black is painted too
      canvas->set_pixel(9, 5, rgb(255, 255, 255));
    }
    // The 10 by 6 buffer lands at (1, 1), covering x 1 to 10 and y 1 to 6; the border around it
    // must keep the screen's first colour.
    buffer.finish(screen.dc(), 1, 1);
    GdiFlush();
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 12; ++x) {
        const bool inside = x >= 1 && x < 11 && y >= 1 && y < 7;
        Colour want = inside ? (paint == 2 ? rgb(9, 8, 7) : rgb(50, 60, 70)) : rgb(1, 2, 3);
        // The second paint fills x 2 to 4 and y 1 to 3 of the buffer, which is x 3 to 5 and y 2 to
        // 4 on the screen. The single pixel (9, 5) likewise moves to (10, 6). Everything else
        // inside keeps the first paint's colour.
        if (paint == 1 && x >= 3 && x < 6 && y >= 2 && y < 5) want = rgb(0, 0, 0);
        if (paint == 1 && x == 10 && y == 6) want = rgb(255, 255, 255);
        ASSERT_EQ(screen.pixel(x, y), want) << paint << ": " << x << "," << y;
      }
    }
  }
}

}  // namespace
#endif
