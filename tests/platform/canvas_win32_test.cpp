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
    c->set_pixel(59, 39, rgb(255, 0, 0));
    c->line(0, 20, 50, 20, rgb(1, 2, 3));  // end point left out
    c->line(30, 0, 30, 10, rgb(4, 5, 6));
  }
  expect_same(device, memory);
  EXPECT_EQ(device.pixel(49, 20), rgb(1, 2, 3));
  EXPECT_EQ(device.pixel(50, 20), 0u);
}

TEST(DcCanvas, FramesAreTheSameOnADevice) {
  const FrameMetrics metrics{4, 4, 19, 16};
  MemoryDcCanvas device(nullptr, 200, 80);
  MemoryCanvas memory(200, 80);
  for (Canvas* c : {static_cast<Canvas*>(&device), static_cast<Canvas*>(&memory)}) {
    c->fill_rect(0, 0, 200, 80, rgb(9, 9, 9));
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
  EXPECT_EQ(other->pixel(2, 3), rgb(30, 30, 7));
  EXPECT_EQ(other->pixel(5, 6), rgb(120, 120, 7));
  // The texture built on a device is a device canvas too, and copies the same.
  free_background_texture();
  paint_background(*other, {0, 0, 8, 8}, 0, 0);
  ASSERT_NE(dynamic_cast<const MemoryDcCanvas*>(background_texture()), nullptr);
  EXPECT_EQ(other->pixel(7, 7), background_texture()->pixel(7, 7));
  free_background_texture();
}

}  // namespace
#endif
