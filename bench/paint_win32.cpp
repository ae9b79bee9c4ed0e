// Paints on the Windows host, run under Wine: the main window with its
// panels on real windows, every visible window painted as the host paints
// it, against one memset of its area in the same run (alternated rounds,
// medians):
//   x_memset:         the host's paint buffer onto a memory context (mark,
//                     paint, look for what was left alone, one blit);
//   x_memset_marked:  the same with every painter taken as one that may
//                     leave pixels alone (the host's slow path);
//   x_memset_window:  a repaint of the real window (the system's paint
//                     message, the blit to the screen included).
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "base/settings.h"
#include "base/status_line.h"
#include "platform/win32/canvas_win32.h"
#include "platform/window_host.h"
#include "ui/lcd_display.h"

#include "timing.h"

namespace {

using floor_bench::alternated_ratio;
using floor_bench::time_ns;

volatile unsigned char g_sink;

BOOL CALLBACK collect(HWND hwnd, LPARAM found) {
  if (IsWindowVisible(hwnd)) reinterpret_cast<std::vector<HWND>*>(found)->push_back(hwnd);
  return TRUE;
}

std::string sample_text(int length) {
  const char* words = "Hola, llego a las nueve; guarda sitio. ";
  std::string text;
  while (static_cast<int>(text.size()) < length) text += words;
  text.resize(static_cast<std::size_t>(length));
  return text;
}

}  // namespace

int main() {
  reset_settings();
  reset_status_line();
  platform::WindowHost& host = *platform::system_window_host();
  static MainWindow main;
  make_credits(0, main.credits, sizeof main.credits);
  if (build_main_window(main, host, platform::show::normal) != 0) {
    std::fprintf(stderr, "no main window\n");
    return 1;
  }
  if (auto* message = dynamic_cast<LcdDisplay*>(host.handler_of(main_child_window(main, kChildMessage)))) {
    set_lcd_text(*message, sample_text(390).c_str());
  }
  // Let the windows come up and paint once.
  MSG msg;
  for (int i = 0; i < 50; ++i) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
    Sleep(10);
  }
  std::vector<HWND> windows;
  EnumThreadWindows(GetCurrentThreadId(), collect, reinterpret_cast<LPARAM>(&windows));
  const std::size_t tops = windows.size();
  for (std::size_t i = 0; i < tops; ++i) {
    EnumChildWindows(windows[i], collect, reinterpret_cast<LPARAM>(&windows));
  }
  std::sort(windows.begin(), windows.end());
  windows.erase(std::unique(windows.begin(), windows.end()), windows.end());

  HDC screen = GetDC(nullptr);
  std::printf("%-24s %9s %9s %6s %9s %16s %16s\n", "window", "size", "whole", "us", "x_memset",
              "x_memset_marked", "x_memset_window");
  double worst = 0;
  for (HWND hwnd : windows) {
    platform::WindowHandler* handler = host.handler_of(reinterpret_cast<platform::Window>(hwnd));
    if (handler == nullptr) continue;
    RECT client;
    GetClientRect(hwnd, &client);
    const int w = client.right;
    const int h = client.bottom;
    if (w <= 0 || h <= 0) continue;
    char name[64] = "";
    GetClassNameA(hwnd, name, sizeof name);
    platform::MemoryDcCanvas target(screen, w, h);
    platform::WindowPaintBuffer buffer;
    const bool whole = handler->paints_whole_client();
    const auto paint = [&](bool claim) {
      if (Canvas* canvas = buffer.begin(target.dc(), w, h, claim)) {
        handler->on_paint(*canvas);
        buffer.finish(target.dc(), 0, 0);
      }
      GdiFlush();
    };
    std::vector<unsigned char> area(static_cast<std::size_t>(w) * h * 4);
    const auto fill = [&] {
      std::memset(area.data(), 0x5A, area.size());
      g_sink = area[area.size() / 2];
    };
    const int count = std::max(1, static_cast<int>((8u << 20) / area.size()));
    const double one = time_ns([&] {
      for (int i = 0; i < count; ++i) paint(whole);
    }) / count / 1000.0;
    const double fast = alternated_ratio([&] { paint(whole); }, fill, count);
    const double marked = alternated_ratio([&] { paint(false); }, fill, count);
    const int window_count = std::max(1, count / 8);
    const double on_window = alternated_ratio(
        [&] {
          InvalidateRect(hwnd, nullptr, FALSE);
          UpdateWindow(hwnd);
          GdiFlush();
        },
        fill, window_count, 7);
    worst = std::max(worst, fast);
    std::printf("%-24.24s %4dx%-4d %9s %6.1f %9.2f %16.2f %16.2f\n", name, w, h, whole ? "yes" : "no",
                one, fast, marked, on_window);
  }
  std::printf("worst x_memset %.2f\n", worst);
  ReleaseDC(nullptr, screen);
  std::fflush(stdout);
  // Straight out: the teardown is not what is measured.
  ExitProcess(0);
}
