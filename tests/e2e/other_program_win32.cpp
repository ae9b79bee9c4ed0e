// A second program for the windowed checks under Wine.
//
//   other_program.exe window MS   opens a window titled "Other program",
//                                 takes the foreground, closes it after MS
//                                 milliseconds and ends
//   other_program.exe foreground  prints the class name and the title of
//                                 the foreground window ("-" for none)
//   other_program.exe dpi N       tells the main window its screen now has
//                                 N DPI, as a move to another monitor does
//                                 (without the suggested rectangle, which
//                                 would not cross the process boundary)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

LRESULT CALLBACK procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_TIMER:
      KillTimer(hwnd, 1);
      DestroyWindow(hwnd);
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT r;
      GetClientRect(hwnd, &r);
      HBRUSH brush = CreateSolidBrush(RGB(0, 128, 255));
      FillRect(dc, &r, brush);
      DeleteObject(brush);
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wparam, lparam);
  }
}

int open_window(int milliseconds) {
  WNDCLASSA wc{};
  wc.lpfnWndProc = procedure;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
  wc.lpszClassName = "OtherProgram";
  if (RegisterClassA(&wc) == 0) return 1;
  HWND hwnd = CreateWindowExA(0, "OtherProgram", "Other program", WS_OVERLAPPEDWINDOW, 600, 400,
                              240, 160, nullptr, nullptr, wc.hInstance, nullptr);
  if (hwnd == nullptr) return 1;
  ShowWindow(hwnd, SW_SHOWNORMAL);
  SetForegroundWindow(hwnd);
  UpdateWindow(hwnd);
  SetTimer(hwnd, 1, static_cast<UINT>(milliseconds), nullptr);
  MSG message;
  while (GetMessageA(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  return 0;
}

int print_foreground() {
  HWND front = GetForegroundWindow();
  if (front == nullptr) {
    std::puts("-");
    return 0;
  }
  char class_name[128] = {};
  char title[128] = {};
  GetClassNameA(front, class_name, sizeof class_name);
  GetWindowTextA(front, title, sizeof title);
  std::printf("%s|%s\n", class_name, title);
  return 0;
}

int tell_dpi(int dpi) {
  HWND main_window = FindWindowA(nullptr, "Vorlix v2.0");
  if (main_window == nullptr) return 1;
  SendMessageA(main_window, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), 0);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "window") == 0) return open_window(std::atoi(argv[2]));
  if (argc == 2 && std::strcmp(argv[1], "foreground") == 0) return print_foreground();
  if (argc == 3 && std::strcmp(argv[1], "dpi") == 0) return tell_dpi(std::atoi(argv[2]));
  std::fputs("usage: other_program window MS | foreground | dpi N\n", stderr);
  return 2;
}
