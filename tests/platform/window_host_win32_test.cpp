// The Windows window host's real windows, run under Wine in the Windows
// build (the test command gives it a display).
#ifdef _WIN32
#include <windows.h>

#include <gtest/gtest.h>

#include "base/canvas.h"
#include "platform/window_host.h"

namespace {

struct Solid final : platform::WindowHandler {
  explicit Solid(Colour colour) : colour(colour) {}
  void on_paint(Canvas& canvas) override {
    canvas.fill_rect(0, 0, canvas.width(), canvas.height(), colour);
  }
  Colour colour;
};

// Paints only its top-left quarter, like a face with transparent pixels.
struct Corner final : platform::WindowHandler {
  void on_paint(Canvas& canvas) override {
    canvas.fill_rect(0, 0, canvas.width() / 2, canvas.height() / 2, rgb(0, 0, 255));
  }
};

COLORREF seen_at(HWND hwnd, int x, int y) {
  HDC dc = GetDC(hwnd);
  const COLORREF c = GetPixel(dc, x, y);
  ReleaseDC(hwnd, dc);
  return c;
}

// A parent that repaints its whole client area (as the main window does at
// a layout change) paints over its children only when it does not clip
// them: then they would show its background until they repaint. A child
// that shows its parent has the parent's picture where it paints nothing,
// either way.
TEST(Win32Host, AParentThatClipsItsChildrenNeverPaintsOverThem) {
  platform::WindowHost& host = *platform::system_window_host();
  for (bool clip : {true, false}) {
    SCOPED_TRACE(clip ? "clipping" : "not clipping");
    Solid parent_record(rgb(255, 0, 0));
    Solid child_record(rgb(0, 255, 0));
    platform::WindowSpec shape;
    shape.class_name = "VorlixClipTest";
    shape.x = 20;
    shape.y = 20;
    shape.width = 200;
    shape.height = 120;
    shape.visible = true;
    shape.clip_children = clip;
    platform::Window parent = host.create_window(shape, &parent_record);
    if (parent == nullptr) GTEST_SKIP() << "no window system";
    platform::WindowSpec child_shape;
    child_shape.kind = platform::WindowKind::child;
    child_shape.class_name = "VorlixClipTestChild";
    child_shape.parent = parent;
    child_shape.x = 30;
    child_shape.y = 30;
    child_shape.width = 40;
    child_shape.height = 20;
    child_shape.visible = true;
    platform::Window child = host.create_window(child_shape, &child_record);
    Corner corner_record;
    child_shape.class_name = "VorlixClipTestCorner";
    child_shape.x = 100;
    child_shape.shows_parent = true;
    platform::Window corner = host.create_window(child_shape, &corner_record);
    ASSERT_NE(child, nullptr);
    ASSERT_NE(corner, nullptr);
    HWND parent_hwnd = reinterpret_cast<HWND>(parent);
    HWND corner_hwnd = reinterpret_cast<HWND>(corner);
    RedrawWindow(parent_hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    EXPECT_EQ(seen_at(corner_hwnd, 2, 2), RGB(0, 0, 255));
    EXPECT_EQ(seen_at(corner_hwnd, 30, 15), RGB(255, 0, 0));

    // The parent repaints alone; the child's paint has not come yet.
    RedrawWindow(parent_hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN);
    EXPECT_EQ(seen_at(reinterpret_cast<HWND>(child), 10, 10),
              clip ? RGB(0, 255, 0) : RGB(255, 0, 0));
    host.destroy_window(parent);
  }
}

}  // namespace
#endif
