/*
 * Turns DPI readings into the whole-number display scale and gives system metrics and window
 * frames at their 96 DPI size. The entry points missing on older systems are looked up once, and
 * each caller falls back to plain GDI or USER calls when its pointer is null. The scale is read
 * lazily from the system DPI; scale_for_dpi_in only computes a fitting one, which takes effect
 * once passed to set_display_scale.
 */
#include "platform/win32/display_scale.h"

namespace platform {
namespace {

int g_scale = 0;  // 0: not read yet
int g_interface_width = 0;
int g_interface_height = 0;

// Functions of newer systems, looked up at run time so that the program
// still starts on Vista.
struct DpiFunctions {
  UINT(WINAPI* dpi_for_window)(HWND) = nullptr;
  UINT(WINAPI* dpi_for_system)() = nullptr;
  int(WINAPI* metrics_for_dpi)(int, UINT) = nullptr;
  BOOL(WINAPI* adjust_for_dpi)(RECT*, DWORD, BOOL, DWORD, UINT) = nullptr;
};

// A name the module lacks leaves a null pointer, which callers must test. The cast checks nothing,
// so F has to match the real signature.
template <typename F>
void look_up(HMODULE module, const char* name, F* function) {
  *function = reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

const DpiFunctions& dpi_functions() {
  static const DpiFunctions functions = [] {
    DpiFunctions f;
    if (HMODULE user32 = GetModuleHandleA("user32.dll")) {
      look_up(user32, "GetDpiForWindow", &f.dpi_for_window);
      look_up(user32, "GetDpiForSystem", &f.dpi_for_system);
      look_up(user32, "GetSystemMetricsForDpi", &f.metrics_for_dpi);
      look_up(user32, "AdjustWindowRectExForDpi", &f.adjust_for_dpi);
    }
    return f;
  }();
  return functions;
}

}  // namespace

// Adding half of 96 rounds to nearest: 143 DPI gives 191 / 96 = 1, 144 gives 192 / 96 = 2.
int scale_for_dpi(int dpi) {
  const int scale = (dpi + 48) / 96;
  return scale < 1 ? 1 : scale;
}

// At 192 DPI the start is 2; a width of 1000 needs 2000 pixels, so a 1920 wide work area brings it
// down to 1. Scale 1 is returned even if it does not fit.
int fitting_scale(int dpi, int width, int height, int work_width, int work_height) {
  int scale = scale_for_dpi(dpi);
  while (scale > 1 && (scale * width > work_width || scale * height > work_height)) --scale;
  return scale;
}

void set_interface_size(int width, int height) {
  g_interface_width = width;
  g_interface_height = height;
}

int scale_for_dpi_in(int dpi, const RECT& work) {
  return fitting_scale(dpi, g_interface_width, g_interface_height, work.right - work.left,
                       work.bottom - work.top);
}

int display_scale() {
  if (g_scale == 0) g_scale = scale_for_dpi(system_dpi());
  return g_scale;
}

void set_display_scale(int scale) { g_scale = scale < 1 ? 1 : scale; }

int system_dpi() {
  if (dpi_functions().dpi_for_system != nullptr) return static_cast<int>(dpi_functions().dpi_for_system());
  HDC screen = GetDC(nullptr);
  const int dpi = screen != nullptr ? GetDeviceCaps(screen, LOGPIXELSY) : 96;
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

// A zero answer, as for an invalid window, falls through to the system's DPI.
int window_dpi(HWND hwnd) {
  if (dpi_functions().dpi_for_window != nullptr) {
    const UINT dpi = dpi_functions().dpi_for_window(hwnd);
    if (dpi != 0) return static_cast<int>(dpi);
  }
  return system_dpi();
}

int metric_at_96_dpi(int index) {
  const int dpi = system_dpi();
  // At 96 DPI the plain reading is what it always was.
  if (dpi == 96) return GetSystemMetrics(index);
  if (dpi_functions().metrics_for_dpi != nullptr) return dpi_functions().metrics_for_dpi(index, 96);
  return MulDiv(GetSystemMetrics(index), 96, dpi);
}

// Adjusting an empty rectangle pushes left and top below zero, hence the negations. Without the
// per-DPI function the insets are scaled back: 12 pixels at 144 DPI become 8.
RECT frame_insets_at_96_dpi(DWORD style, DWORD ex_style) {
  RECT r{0, 0, 0, 0};
  const int dpi = system_dpi();
  if (dpi != 96 && dpi_functions().adjust_for_dpi != nullptr) {
    dpi_functions().adjust_for_dpi(&r, style, FALSE, ex_style, 96);
    return {-r.left, -r.top, r.right, r.bottom};
  }
  AdjustWindowRectEx(&r, style, FALSE, ex_style);
  return {MulDiv(-r.left, 96, dpi), MulDiv(-r.top, 96, dpi), MulDiv(r.right, 96, dpi), MulDiv(r.bottom, 96, dpi)};
}

}  // namespace platform
