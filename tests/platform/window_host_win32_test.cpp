// The Windows window host's real windows, run under Wine in the Windows
// build (the test command gives it a display).
#ifdef _WIN32
#include <windows.h>

#include <gtest/gtest.h>

#include "base/canvas.h"
#include "platform/window_host.h"
#include "platform/win32/display_scale.h"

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

// Paints a one-pixel checkerboard, which any smoothing would blur.
struct Checkers final : platform::WindowHandler {
  void on_paint(Canvas& canvas) override {
    for (int y = 0; y < canvas.height(); ++y) {
      for (int x = 0; x < canvas.width(); ++x) canvas.set_pixel(x, y, (x + y) % 2 ? rgb(255, 255, 255) : 0);
    }
  }
  void on_mouse_down(platform::MouseButton, int x, int y, platform::KeyModifiers) override {
    pressed = {x, y};
  }
  platform::Point pressed{-1, -1};
};

// A move to a screen of 192 DPI doubles every window: the system sees twice
// the size at the place it suggests, the record still its own 1:1 size and
// place relative to it, each pixel is a 2 x 2 block and a press arrives at
// half its screen distance. Back at 96 DPI all is as before.
TEST(Win32Host, AScreenOfTwiceTheDpiShowsEveryWindowTwiceAsLarge) {
  platform::WindowHost& host = *platform::system_window_host();
  Checkers record;
  platform::WindowSpec shape;
  shape.class_name = "VorlixScaleTest";
  shape.x = 20;
  shape.y = 30;
  shape.width = 160;  // above the smallest window with a caption
  shape.height = 100;
  shape.visible = true;
  platform::Window window = host.create_window(shape, &record);
  if (window == nullptr) GTEST_SKIP() << "no window system";
  HWND hwnd = reinterpret_cast<HWND>(window);
  const int client_width = host.client_rect(window).width();
  RECT suggested{100, 60, 420, 260};
  SendMessageA(hwnd, WM_DPICHANGED, MAKEWPARAM(192, 192), reinterpret_cast<LPARAM>(&suggested));
  RECT seen;
  GetWindowRect(hwnd, &seen);
  EXPECT_EQ(seen.left, 100);
  EXPECT_EQ(seen.top, 60);
  EXPECT_EQ(seen.right - seen.left, 320);
  EXPECT_EQ(seen.bottom - seen.top, 200);
  const platform::Rect place = host.window_rect(window);
  EXPECT_EQ(place.left, 50);
  EXPECT_EQ(place.top, 30);
  EXPECT_EQ(place.width(), 160);
  EXPECT_EQ(host.client_rect(window).width(), client_width);
  RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; ++x) {
      EXPECT_EQ(seen_at(hwnd, x, y), ((x / 2 + y / 2) % 2) ? RGB(255, 255, 255) : RGB(0, 0, 0)) << x << "," << y;
    }
  }
  SendMessageA(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(21, 9));
  EXPECT_EQ(record.pressed.x, 10);
  EXPECT_EQ(record.pressed.y, 4);

  // Without a suggestion the window keeps its corner.
  SendMessageA(hwnd, WM_DPICHANGED, MAKEWPARAM(96, 96), 0);
  GetWindowRect(hwnd, &seen);
  EXPECT_EQ(seen.left, 100);
  EXPECT_EQ(seen.top, 60);
  EXPECT_EQ(seen.right - seen.left, 160);
  EXPECT_EQ(seen.bottom - seen.top, 100);
  EXPECT_EQ(host.client_rect(window).width(), client_width);
  host.destroy_window(window);
}

// A window minimised and restored (or left for another one and come back
// to) gives the keys back to the child that had them.
TEST(Win32Host, TheKeysGoBackToTheChildThatHadThemAfterAMinimiseAndRestore) {
  platform::WindowHost& host = *platform::system_window_host();
  Solid parent_record(rgb(0, 0, 0));
  Solid field_record(rgb(255, 255, 255));
  platform::WindowSpec shape;
  shape.class_name = "VorlixFocusTest";
  shape.width = 200;
  shape.height = 120;
  shape.visible = true;
  platform::Window parent = host.create_window(shape, &parent_record);
  if (parent == nullptr) GTEST_SKIP() << "no window system";
  platform::WindowSpec child = shape;
  child.kind = platform::WindowKind::child;
  child.class_name = "VorlixFocusTestChild";
  child.parent = parent;
  child.width = 50;
  child.height = 20;
  platform::Window field = host.create_window(child, &field_record);
  ASSERT_NE(field, nullptr);
  HWND hwnd = reinterpret_cast<HWND>(parent);
  SetForegroundWindow(hwnd);
  host.set_focus(field);
  ASSERT_EQ(GetFocus(), reinterpret_cast<HWND>(field));
  ShowWindow(hwnd, SW_MINIMIZE);
  ShowWindow(hwnd, SW_RESTORE);
  SetForegroundWindow(hwnd);
  EXPECT_EQ(GetFocus(), reinterpret_cast<HWND>(field));
  // The same after another window was active.
  Solid other_record(rgb(0, 0, 255));
  platform::Window other = host.create_window(shape, &other_record);
  ASSERT_NE(other, nullptr);
  SetActiveWindow(reinterpret_cast<HWND>(other));
  SetActiveWindow(hwnd);
  EXPECT_EQ(GetFocus(), reinterpret_cast<HWND>(field));
  host.destroy_window(other);
  host.destroy_window(parent);
}

// The scale of a screen: round(DPI / 96), less while the interface (the
// main window with its panels, 512 x 585) would not fit the work area.
TEST(DisplayScale, TheLargestScaleAtWhichTheInterfaceFitsTheWorkArea) {
  struct Case {
    int dpi, work_width, work_height, scale;
  } cases[] = {
      {96, 800, 600, 1},     {120, 1920, 1080, 1}, {144, 1920, 1080, 1},  // 2x: 1170 high
      {144, 1920, 1200, 2},  {192, 1024, 768, 1},  {192, 2048, 1536, 2},
      {288, 1920, 1080, 1},  {288, 3840, 2160, 3}, {192, 400, 300, 1},  // never below 1
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::fitting_scale(c.dpi, 512, 585, c.work_width, c.work_height), c.scale)
        << c.dpi << " DPI on " << c.work_width << "x" << c.work_height;
  }
}

}  // namespace
#endif
