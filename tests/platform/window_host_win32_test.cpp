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

// A parent that repaints its whole client area (as the main window does at
// a layout change) paints over its children only when it does not clip
// them: then they would show its background until they repaint.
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
    ASSERT_NE(child, nullptr);
    HWND parent_hwnd = reinterpret_cast<HWND>(parent);
    HWND child_hwnd = reinterpret_cast<HWND>(child);
    RedrawWindow(parent_hwnd, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);

    // The parent repaints alone; the child's paint has not come yet.
    RedrawWindow(parent_hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_NOCHILDREN);
    HDC dc = GetDC(child_hwnd);
    const COLORREF seen = GetPixel(dc, 10, 10);
    ReleaseDC(child_hwnd, dc);
    EXPECT_EQ(seen, clip ? RGB(0, 255, 0) : RGB(255, 0, 0));
    host.destroy_window(parent);
  }
}

}  // namespace
#endif
