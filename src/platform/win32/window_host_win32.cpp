// The Windows window host: real windows of the program's class names, one
// window procedure for all of them. The procedure finds the window's record
// in the window's user data (put there from the creation parameters) and
// turns each message into the record's event.
#include <windows.h>
#include <windowsx.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/win32/canvas_win32.h"
#include "platform/win32/display_scale.h"
#include "platform/window_host.h"

namespace platform {
namespace {

HWND hwnd_of(Window window) { return reinterpret_cast<HWND>(window); }
Window window_of(HWND hwnd) { return reinterpret_cast<Window>(hwnd); }

// What the host keeps per window, in the window's user data.
struct WindowRecord {
  WindowHandler* handler = nullptr;
  bool shows_parent = false;  // WindowSpec::shows_parent
  bool active = false;        // frame drawn active, as last told by the system
  bool minimized = false;     // as last sized
  HWND kept_focus = nullptr;  // the child that last took the keys
  std::vector<HWND> hidden_owned;  // what the minimise hid, to show at the restore
  WindowPaintBuffer client;   // the client area's paints
  WindowPaintBuffer frame;    // the self-drawn frame's paints
  std::map<int, int> timers;  // running timers: number -> period in ms
  int painting = 0;           // paints under way: the record waits for them to end
  bool destroyed = false;     // the window went while a paint was under way
};

// What create_window hands the window procedure.
struct CreateParams {
  WindowHandler* handler;
  bool shows_parent;
};

// Paints through a buffer of the record onto dc (or, when no bitmap can be
// had, straight onto dc). A handler may destroy its window while it paints:
// the record and its buffers stay until the paint is over. Returns whether
// the record is still there.
template <typename Paint>
bool paint_through(WindowRecord*& record, WindowPaintBuffer WindowRecord::*buffer, HDC dc,
                   int width, int height, bool whole, Paint paint) {
  ++record->painting;
  if (Canvas* buffered = (record->*buffer).begin(dc, width, height, whole)) {
    paint(*buffered);
    if (record->destroyed) {
      (record->*buffer).abandon();
    } else {
      (record->*buffer).finish(dc, 0, 0);
    }
  } else {
    DcCanvas direct(dc, width, height);
    paint(direct);
  }
  if (--record->painting == 0 && record->destroyed) {
    delete record;
    record = nullptr;
    return false;
  }
  return true;
}

WindowRecord* record_of(HWND hwnd) {
  return reinterpret_cast<WindowRecord*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
}

// Popups (tooltips) are made never to take the activation.
bool is_popup(HWND hwnd) {
  return (GetWindowLongA(hwnd, GWL_EXSTYLE) & WS_EX_NOACTIVATE) != 0;
}

// A foreground change asked for while the system is changing the active
// window (inside an activation message) would be undone by the change in
// progress: it is posted to the window and made once that change is over.
constexpr UINT kTakeForeground = WM_APP + 1;
int g_activation_depth = 0;  // GUI thread only

// The system puts the keyboard focus on the window it activates; a
// control of the program that holds it (a list just clicked) keeps it.
void bring_to_front(HWND hwnd) {
  HWND focus = GetFocus();
  SetForegroundWindow(hwnd);
  if (focus != nullptr && focus != GetFocus() && IsWindow(focus) && IsWindowVisible(focus) &&
      (GetWindowLongA(focus, GWL_STYLE) & WS_CHILD) != 0) {
    SetFocus(focus);
  }
}

// Back from the task bar or another program, the keys go to the child that
// had them, not to the window itself, which takes none (the first key typed
// after a restore was lost). Whether there was such a child.
bool give_back_focus(HWND hwnd, WindowRecord& record) {
  HWND kept = record.kept_focus;
  if (kept == nullptr || !IsWindow(kept) || !IsChild(hwnd, kept) || !IsWindowVisible(kept)) {
    return false;
  }
  SetFocus(kept);
  return true;
}

void take_foreground(HWND hwnd) {
  if (g_activation_depth > 0) {
    PostMessageA(hwnd, kTakeForeground, 0, 0);
  } else {
    bring_to_front(hwnd);
  }
}

KeyModifiers modifiers_now() {
  return {(GetKeyState(VK_SHIFT) & 0x8000) != 0, (GetKeyState(VK_CONTROL) & 0x8000) != 0};
}

KeyModifiers modifiers_of(WPARAM flags) {
  return {(flags & MK_SHIFT) != 0, (flags & MK_CONTROL) != 0};
}

void paint_frame(HWND hwnd, WindowRecord* record) {
  RECT r;
  GetWindowRect(hwnd, &r);
  HDC dc = GetWindowDC(hwnd);
  if (dc == nullptr) return;
  const int width = from_screen(r.right - r.left);
  const int height = from_screen(r.bottom - r.top);
  WindowHandler* handler = record->handler;
  const bool active = record->active;
  paint_through(record, &WindowRecord::frame, dc, width, height, false,
                [&](Canvas& canvas) { handler->on_paint_frame(canvas, width, height, active); });
  ReleaseDC(hwnd, dc);
}

LRESULT mouse(WindowHandler& handler, UINT message, WPARAM wparam, LPARAM lparam) {
  const int x = from_screen(GET_X_LPARAM(lparam));
  const int y = from_screen(GET_Y_LPARAM(lparam));
  const KeyModifiers mods = modifiers_of(wparam);
  switch (message) {
    case WM_LBUTTONDOWN:
      handler.on_mouse_down(MouseButton::left, x, y, mods);
      break;
    case WM_RBUTTONDOWN:
      handler.on_mouse_down(MouseButton::right, x, y, mods);
      break;
    case WM_MBUTTONDOWN:
      handler.on_mouse_down(MouseButton::middle, x, y, mods);
      break;
    case WM_LBUTTONUP:
      handler.on_mouse_up(MouseButton::left, x, y, mods);
      break;
    case WM_RBUTTONUP:
      handler.on_mouse_up(MouseButton::right, x, y, mods);
      break;
    case WM_MBUTTONUP:
      handler.on_mouse_up(MouseButton::middle, x, y, mods);
      break;
    case WM_LBUTTONDBLCLK:
      handler.on_double_click(MouseButton::left, x, y, mods);
      break;
    case WM_RBUTTONDBLCLK:
      handler.on_double_click(MouseButton::right, x, y, mods);
      break;
    case WM_MBUTTONDBLCLK:
      handler.on_double_click(MouseButton::middle, x, y, mods);
      break;
    case WM_MOUSEMOVE:
      handler.on_mouse_move(x, y, mods);
      break;
    default:
      break;
  }
  return 0;
}

bool is_press(UINT message) {
  return message == WM_LBUTTONDOWN || message == WM_RBUTTONDOWN || message == WM_MBUTTONDOWN ||
         message == WM_LBUTTONDBLCLK || message == WM_RBUTTONDBLCLK || message == WM_MBUTTONDBLCLK;
}

// The mouse on a popup: the pointer has moved, so the popup hides, and the
// window of the program beneath gets the message as if the popup had not
// been there. (A hit test answered "transparent" would lose the click on
// Wine, which looks for the target only within the window under the
// pointer.)
LRESULT pass_mouse_through(HWND popup, UINT message, WPARAM wparam, LPARAM lparam) {
  POINT at{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
  ClientToScreen(popup, &at);
  ShowWindow(popup, SW_HIDE);
  HWND target = WindowFromPoint(at);
  if (target == nullptr || target == popup ||
      GetWindowThreadProcessId(target, nullptr) != GetCurrentThreadId()) {
    return 0;
  }
  if (is_press(message)) {
    // A press activates the window it lands on.
    HWND top = GetAncestor(target, GA_ROOT);
    if (top != nullptr && GetForegroundWindow() != top) SetForegroundWindow(top);
    // A second press of a double click is a plain press for a class
    // without double clicks.
    if ((GetClassLongA(target, GCL_STYLE) & CS_DBLCLKS) == 0) {
      if (message == WM_LBUTTONDBLCLK) message = WM_LBUTTONDOWN;
      if (message == WM_RBUTTONDBLCLK) message = WM_RBUTTONDOWN;
      if (message == WM_MBUTTONDBLCLK) message = WM_MBUTTONDOWN;
    }
  }
  ScreenToClient(target, &at);
  return SendMessageA(target, message, wparam, MAKELPARAM(at.x, at.y));
}

// A child that shows its parent, under a parent that clips its children:
// the parent's picture of the child's area goes onto the child's canvas
// first, so that what the child's painter leaves alone shows the parent,
// and both reach the screen in the child's one blit.
void paint_parent_beneath(HWND hwnd, Canvas& canvas) {
  HWND parent = GetParent(hwnd);
  if (parent == nullptr || (GetWindowLongA(parent, GWL_STYLE) & WS_CLIPCHILDREN) == 0) return;
  const WindowRecord* under = record_of(parent);
  const PixelRows rows = canvas.pixel_rows();
  if (under == nullptr || rows.first == nullptr) return;
  // The child's client origin in the parent's client area.
  POINT origin{0, 0};
  MapWindowPoints(hwnd, parent, &origin, 1);
  RECT parent_client;
  GetClientRect(parent, &parent_client);
  CanvasView view(rows, -from_screen(origin.x), -from_screen(origin.y), from_screen(parent_client.right),
                  from_screen(parent_client.bottom));
  under->handler->on_paint(view);
}

// Windows hides the windows a minimised window owns and shows them again
// when it is restored; Wine leaves them on the screen, and what it shows
// again at the restore may stay off the screen. So the program hides them
// itself (none is left visible on Windows by then) and shows them once the
// owner is back. A popup is only hidden.
struct OwnedSearch {
  HWND owner;
  std::vector<HWND>* found;
};

BOOL CALLBACK note_shown_owned(HWND hwnd, LPARAM search) {
  const auto* s = reinterpret_cast<const OwnedSearch*>(search);
  if (GetWindow(hwnd, GW_OWNER) == s->owner && IsWindowVisible(hwnd)) s->found->push_back(hwnd);
  return TRUE;
}

void hide_owned_windows(HWND owner, std::vector<HWND>& hidden) {
  std::vector<HWND> shown;
  OwnedSearch search{owner, &shown};
  EnumThreadWindows(GetCurrentThreadId(), note_shown_owned, reinterpret_cast<LPARAM>(&search));
  hidden.clear();
  for (HWND w : shown) {
    ShowWindow(w, SW_HIDE);
    if (!is_popup(w)) hidden.push_back(w);
  }
}

void show_owned_windows(std::vector<HWND>& hidden) {
  const std::vector<HWND> windows = std::move(hidden);
  hidden.clear();
  for (HWND w : windows) {
    if (IsWindow(w) && !IsWindowVisible(w)) ShowWindow(w, SW_SHOWNOACTIVATE);
  }
}

// The one-pixel border of a popup, drawn as the system does at 1:1 and
// enlarged.
void paint_thin_border(HWND hwnd) {
  RECT r;
  GetWindowRect(hwnd, &r);
  HDC dc = GetWindowDC(hwnd);
  if (dc == nullptr) return;
  const int width = r.right - r.left;
  const int height = r.bottom - r.top;
  const int k = display_scale();
  HBRUSH brush = GetSysColorBrush(COLOR_WINDOWFRAME);
  const RECT sides[4] = {{0, 0, width, k}, {0, height - k, width, height}, {0, 0, k, height},
                         {width - k, 0, width, height}};
  for (const RECT& side : sides) FillRect(dc, &side, brush);
  ReleaseDC(hwnd, dc);
}

LRESULT CALLBACK window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

bool is_ours(HWND hwnd) {
  return GetWindowLongPtrA(hwnd, GWLP_WNDPROC) == reinterpret_cast<LONG_PTR>(window_procedure) &&
         record_of(hwnd) != nullptr;
}

// A window's place at 1:1 before a change of scale: its window rectangle,
// in its parent's client area for a child.
struct Placement {
  HWND hwnd;
  bool child;
  RECT place;  // at 1:1
};

BOOL CALLBACK note_placement(HWND hwnd, LPARAM list) {
  if (!is_ours(hwnd)) return TRUE;
  RECT r;
  GetWindowRect(hwnd, &r);
  const bool child = (GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) != 0;
  if (child) MapWindowPoints(nullptr, GetParent(hwnd), reinterpret_cast<POINT*>(&r), 2);
  const int left = from_screen(r.left);
  const int top = from_screen(r.top);
  reinterpret_cast<std::vector<Placement>*>(list)->push_back(
      {hwnd, child, {left, top, left + from_screen(r.right - r.left), top + from_screen(r.bottom - r.top)}});
  return TRUE;
}

BOOL CALLBACK note_with_children(HWND hwnd, LPARAM list) {
  if (!is_ours(hwnd)) return TRUE;
  note_placement(hwnd, list);
  EnumChildWindows(hwnd, note_placement, list);
  return TRUE;
}

// The window moved to a screen of another DPI (or was made on one): when
// the scale changes, every window of the program takes its size and place
// times the new scale, the moved one at the system's suggested corner and
// the others where they stood from it, so that stuck panels stay stuck.
// The work area of the monitor nearest to a screen rectangle (screen
// pixels); the primary one's when the system tells of no monitors.
RECT work_area_near(const RECT& place) {
  MONITORINFO info;
  info.cbSize = sizeof info;
  HMONITOR monitor = MonitorFromRect(&place, MONITOR_DEFAULTTONEAREST);
  if (monitor != nullptr && GetMonitorInfoW(monitor, &info)) return info.rcWork;
  RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
  return work;
}

void rescale_for_dpi(HWND moved, int dpi, const RECT* suggested) {
  RECT now_place;
  GetWindowRect(moved, &now_place);
  const int scale = scale_for_dpi_in(dpi, work_area_near(suggested != nullptr ? *suggested : now_place));
  if (scale == display_scale()) return;
  std::vector<Placement> placements;
  EnumThreadWindows(GetCurrentThreadId(), note_with_children, reinterpret_cast<LPARAM>(&placements));
  RECT moved_place{0, 0, 0, 0};
  for (const Placement& p : placements) {
    if (p.hwnd == moved) moved_place = p.place;
  }
  RECT now;
  GetWindowRect(moved, &now);
  const POINT corner = suggested != nullptr ? POINT{suggested->left, suggested->top} : POINT{now.left, now.top};
  set_display_scale(scale);
  for (const Placement& p : placements) {
    int x = to_screen(p.place.left);
    int y = to_screen(p.place.top);
    if (!p.child) {
      x = corner.x + to_screen(p.place.left - moved_place.left);
      y = corner.y + to_screen(p.place.top - moved_place.top);
    }
    SetWindowPos(p.hwnd, nullptr, x, y, to_screen(p.place.right - p.place.left),
                 to_screen(p.place.bottom - p.place.top), SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  for (const Placement& p : placements) {
    if (!p.child) RedrawWindow(p.hwnd, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
  }
}

LRESULT CALLBACK window_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
    const auto* params = static_cast<const CreateParams*>(create->lpCreateParams);
    WindowHandler* handler = params->handler;
    auto* record = new WindowRecord;
    record->handler = handler;
    record->shows_parent = params->shows_parent;
    SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(record));
    handler->on_created(window_of(hwnd));
    return DefWindowProcA(hwnd, message, wparam, lparam);
  }
  WindowRecord* record = record_of(hwnd);
  if (record == nullptr) return DefWindowProcA(hwnd, message, wparam, lparam);
  WindowHandler& handler = *record->handler;

  switch (message) {
    case WM_NCDESTROY:
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
      if (record->painting > 0) {
        record->destroyed = true;
      } else {
        delete record;
      }
      return DefWindowProcA(hwnd, message, wparam, lparam);
    case WM_DESTROY:
      handler.on_destroyed();
      return 0;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      RECT client;
      GetClientRect(hwnd, &client);
      if (dc != nullptr) {
        const bool shows_parent = record->shows_parent;
        // A painter that sets every pixel hides the parent beneath as well.
        const bool whole = handler.paints_whole_client();
        paint_through(record, &WindowRecord::client, dc, from_screen(client.right), from_screen(client.bottom),
                      whole, [&](Canvas& canvas) {
                        if (shows_parent && !whole) paint_parent_beneath(hwnd, canvas);
                        handler.on_paint(canvas);
                      });
      }
      EndPaint(hwnd, &ps);
      return 0;
    }
    case WM_ERASEBKGND:
      return 0;  // every window paints its whole client area itself
    case WM_NCCALCSIZE:
      // Away from 96 DPI the frame is the one of 96 DPI at the display
      // scale, so that the self-drawn frame and the client area meet where
      // they do at 1:1.
      if (display_scale() > 1 || window_dpi(hwnd) != 96) {
        RECT* area = wparam != 0 ? &reinterpret_cast<NCCALCSIZE_PARAMS*>(lparam)->rgrc[0]
                                 : reinterpret_cast<RECT*>(lparam);
        const RECT insets = frame_insets_at_96_dpi(static_cast<DWORD>(GetWindowLongA(hwnd, GWL_STYLE)),
                                                   static_cast<DWORD>(GetWindowLongA(hwnd, GWL_EXSTYLE)));
        area->left += to_screen(insets.left);
        area->top += to_screen(insets.top);
        area->right -= to_screen(insets.right);
        area->bottom -= to_screen(insets.bottom);
        if (area->right < area->left) area->right = area->left;
        if (area->bottom < area->top) area->bottom = area->top;
        return 0;
      }
      break;
    case WM_GETMINMAXINFO:
      // Away from 96 DPI every window is made at its scaled size: the
      // system's smallest window is no floor, since no window here is
      // resized by the user, and what the system reports for it is not to
      // be trusted (Wine answers 210 for 96 DPI at 192, which made the
      // 192-pixel tray panel 420 wide instead of 384).
      if (display_scale() > 1 || window_dpi(hwnd) != 96) {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lparam);
        limits->ptMinTrackSize.x = to_screen(1);
        limits->ptMinTrackSize.y = to_screen(1);
        return 0;
      }
      break;
    case WM_DPICHANGED:
      rescale_for_dpi(hwnd, LOWORD(wparam), reinterpret_cast<const RECT*>(lparam));
      return 0;
    case WM_NCACTIVATE: {
      if (!handler.draws_frame()) break;
      record->active = wparam != 0;
      const bool active = record->active;
      paint_frame(hwnd, record);
      return active ? 0 : 1;
    }
    case WM_NCPAINT: {
      if (!handler.draws_frame()) {
        // A thin border, k pixels wide above a scale of 1.
        if (display_scale() > 1 && (GetWindowLongA(hwnd, GWL_STYLE) & WS_BORDER) != 0) {
          paint_thin_border(hwnd);
          return 0;
        }
        break;
      }
      const bool active = record->active;
      paint_frame(hwnd, record);
      return active ? 0 : 1;
    }
    case WM_NCLBUTTONDOWN:
      if (handler.on_frame_mouse_down(MouseButton::left, from_screen(GET_X_LPARAM(lparam)),
                                      from_screen(GET_Y_LPARAM(lparam)))) {
        return 0;
      }
      break;
    case WM_NCRBUTTONDOWN:
      if (handler.on_frame_mouse_down(MouseButton::right, from_screen(GET_X_LPARAM(lparam)),
                                      from_screen(GET_Y_LPARAM(lparam)))) {
        return 0;
      }
      break;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK:
    case WM_MOUSEMOVE:
      if (is_popup(hwnd)) return pass_mouse_through(hwnd, message, wparam, lparam);
      return mouse(handler, message, wparam, lparam);
    case WM_KEYDOWN:
      handler.on_key_down(static_cast<int>(wparam), modifiers_now());
      return 0;
    case WM_CHAR:
      handler.on_char(static_cast<unsigned char>(wparam));
      return 0;
    case WM_TIMER:
      handler.on_timer(static_cast<int>(wparam));
      return 0;
    case WM_SETFOCUS:
      // The child with the keys, for its window's next activation.
      if ((GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) != 0) {
        if (WindowRecord* top = record_of(GetAncestor(hwnd, GA_ROOT))) top->kept_focus = hwnd;
      }
      handler.on_focus(true);
      return 0;
    case WM_KILLFOCUS:
      handler.on_focus(false);
      return 0;
    case WM_MOUSEACTIVATE:
      if (is_popup(hwnd)) return MA_NOACTIVATE;
      break;
    case WM_NCHITTEST:
      // The mouse anywhere on a popup, its border too, passes through it.
      if (is_popup(hwnd)) return HTCLIENT;
      break;
    case WM_ACTIVATE: {
      const bool active = LOWORD(wparam) != WA_INACTIVE;
      if (active && is_popup(hwnd)) {
        // The system still hands a shown popup the activation when the
        // window in front goes away; the popup's owner takes it instead.
        if (HWND owner = GetWindow(hwnd, GW_OWNER)) PostMessageA(owner, kTakeForeground, 0, 0);
        return 0;
      }
      ++g_activation_depth;
      handler.on_activate(active);
      --g_activation_depth;
      // Back from the task bar or another program, the keys go to the child
      // that had them, not to the window itself, which takes none (the
      // first key typed after a restore was lost).
      if (active && !IsIconic(hwnd) && give_back_focus(hwnd, *record)) return 0;
      break;
    }
    case WM_ACTIVATEAPP:
      ++g_activation_depth;
      handler.on_app_activate(wparam != 0);
      --g_activation_depth;
      break;
    case kTakeForeground:
      bring_to_front(hwnd);
      return 0;
    case WM_WINDOWPOSCHANGED:
      handler.on_moved();
      break;
    case WM_SIZE:
      if ((GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) != 0) break;
      if (wparam == SIZE_MINIMIZED && !record->minimized) {
        record->minimized = true;
        hide_owned_windows(hwnd, record->hidden_owned);
      } else if (wparam != SIZE_MINIMIZED && record->minimized) {
        record->minimized = false;
        show_owned_windows(record->hidden_owned);
        // Activated while still minimised, it gave no child the keys.
        if (GetActiveWindow() == hwnd) give_back_focus(hwnd, *record);
      }
      break;
    case WM_CLOSE:
      // The system's close: the window's record decides what it means.
      if (handler.on_close()) return 0;
      break;
    default:
      break;
  }
  return DefWindowProcA(hwnd, message, wparam, lparam);
}

// Restarts the window's timer of that number, if it is one of ours and runs one.
BOOL CALLBACK restart_timer(HWND hwnd, LPARAM timer_id) {
  // Only our own windows hold a record in their user data.
  if (GetWindowLongPtrA(hwnd, GWLP_WNDPROC) != reinterpret_cast<LONG_PTR>(window_procedure)) {
    return TRUE;
  }
  WindowRecord* record = record_of(hwnd);
  if (record == nullptr) return TRUE;
  const auto timer = record->timers.find(static_cast<int>(timer_id));
  if (timer != record->timers.end()) {
    SetTimer(hwnd, static_cast<UINT_PTR>(timer_id), static_cast<UINT>(timer->second), nullptr);
  }
  return TRUE;
}

BOOL CALLBACK restart_with_children(HWND hwnd, LPARAM timer_id) {
  restart_timer(hwnd, timer_id);
  EnumChildWindows(hwnd, restart_timer, timer_id);
  return TRUE;
}

// Posted work travels as a message to a message-only window of the host's
// own: a window's message, unlike a thread's, is also run by the modal
// loops (a message box, a window being dragged).
constexpr UINT kRunPosted = WM_APP + 2;
constexpr const char* kPostedClassName = "VorlixPostedWork";

LRESULT CALLBACK posted_procedure(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message != kRunPosted) return DefWindowProcA(hwnd, message, wparam, lparam);
  auto* work = reinterpret_cast<PostedWork*>(lparam);
  (*work)(true);
  delete work;
  return 0;
}

HWND make_posted_window() {
  WNDCLASSEXA wc{};
  wc.cbSize = sizeof wc;
  wc.lpfnWndProc = posted_procedure;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = kPostedClassName;
  if (RegisterClassExA(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return nullptr;
  return CreateWindowExA(0, kPostedClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

class Win32Host final : public WindowHost {
 public:
  // Made on the GUI thread (the first call of system_window_host).
  Win32Host() : posted_window_(make_posted_window()) {}

  Window create_window(const WindowSpec& shape, WindowHandler* handler) override {
    if (handler == nullptr || !register_class(shape)) return nullptr;
    DWORD style = 0;
    DWORD ex_style = 0;
    switch (shape.kind) {
      case WindowKind::top_level:
        style = WS_OVERLAPPED;
        break;
      case WindowKind::tool:
        style = WS_OVERLAPPED;
        ex_style = WS_EX_TOOLWINDOW;
        break;
      case WindowKind::popup:
        style = WS_POPUP | (shape.thin_border ? WS_BORDER : 0);
        ex_style = WS_EX_NOACTIVATE;
        break;
      case WindowKind::child:
        style = WS_CHILD;
        break;
    }
    if (shape.visible) style |= WS_VISIBLE;
    if (shape.clip_children) style |= WS_CLIPCHILDREN;
    CreateParams params{handler, shape.shows_parent};
    HWND hwnd = CreateWindowExA(ex_style, shape.class_name, shape.title, style, to_screen(shape.x),
                                to_screen(shape.y), to_screen(shape.width), to_screen(shape.height),
                                hwnd_of(shape.parent), nullptr, GetModuleHandleA(nullptr), &params);
    // A window made on a screen of another DPI than the system's.
    if (hwnd != nullptr && shape.kind != WindowKind::child) rescale_for_dpi(hwnd, window_dpi(hwnd), nullptr);
    return window_of(hwnd);
  }

  void destroy_window(Window window) override {
    if (is_window(window)) DestroyWindow(hwnd_of(window));
  }
  bool is_window(Window window) const override {
    return window != nullptr && IsWindow(hwnd_of(window)) != FALSE;
  }
  WindowHandler* handler_of(Window window) const override {
    if (!is_window(window)) return nullptr;
    WindowRecord* record = record_of(hwnd_of(window));
    return record != nullptr ? record->handler : nullptr;
  }
  Window parent_of(Window window) const override {
    if (!is_window(window)) return nullptr;
    HWND hwnd = hwnd_of(window);
    if ((GetWindowLongA(hwnd, GWL_STYLE) & WS_CHILD) != 0) return window_of(GetParent(hwnd));
    return window_of(GetWindow(hwnd, GW_OWNER));
  }
  void move_window(Window window, int x, int y, int width, int height, bool repaint) override {
    if (is_window(window)) {
      MoveWindow(hwnd_of(window), to_screen(x), to_screen(y), to_screen(width), to_screen(height),
                 repaint ? TRUE : FALSE);
    }
  }
  void show_window(Window window, int command) override {
    if (is_window(window)) ShowWindow(hwnd_of(window), command);
  }
  void show_popup(Window window, int x, int y, int width, int height) override {
    if (!is_window(window)) return;
    // Owned popups stay above their owner anyway; the explicit top place
    // keeps a popup shown after its owner above it on every system.
    SetWindowPos(hwnd_of(window), HWND_TOP, to_screen(x), to_screen(y), to_screen(width), to_screen(height),
                 SWP_NOACTIVATE | SWP_SHOWWINDOW);
    InvalidateRect(hwnd_of(window), nullptr, FALSE);
  }
  bool is_visible(Window window) const override {
    return is_window(window) && IsWindowVisible(hwnd_of(window)) != FALSE;
  }
  bool is_minimized(Window window) const override {
    return is_window(window) && IsIconic(hwnd_of(window)) != FALSE;
  }
  void invalidate(Window window) override {
    if (is_window(window)) InvalidateRect(hwnd_of(window), nullptr, FALSE);
  }
  void update_window(Window window) override {
    if (is_window(window)) UpdateWindow(hwnd_of(window));
  }
  void redraw_frame(Window window) override {
    if (is_window(window)) {
      RedrawWindow(hwnd_of(window), nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
    }
  }
  Rect window_rect(Window window) const override {
    RECT r{0, 0, 0, 0};
    if (is_window(window)) GetWindowRect(hwnd_of(window), &r);
    return {from_screen(r.left), from_screen(r.top), from_screen(r.right), from_screen(r.bottom)};
  }
  Rect client_rect(Window window) const override {
    RECT r{0, 0, 0, 0};
    if (is_window(window)) GetClientRect(hwnd_of(window), &r);
    return {0, 0, from_screen(r.right), from_screen(r.bottom)};
  }
  Point client_to_screen(Window window, Point client) const override {
    POINT p{to_screen(client.x), to_screen(client.y)};
    if (is_window(window)) ClientToScreen(hwnd_of(window), &p);
    return {from_screen(p.x), from_screen(p.y)};
  }
  void set_timer(Window window, int timer_id, int period_ms) override {
    if (!is_window(window)) return;
    if (SetTimer(hwnd_of(window), static_cast<UINT_PTR>(timer_id), period_ms, nullptr) == 0) return;
    if (WindowRecord* record = record_of(hwnd_of(window))) record->timers[timer_id] = period_ms;
  }
  void kill_timer(Window window, int timer_id) override {
    if (!is_window(window)) return;
    KillTimer(hwnd_of(window), static_cast<UINT_PTR>(timer_id));
    if (WindowRecord* record = record_of(hwnd_of(window))) record->timers.erase(timer_id);
  }
  void restart_timers(int timer_id) override {
    // Every window of this thread: the top-level ones (owned ones too) and
    // all their descendants.
    EnumThreadWindows(GetCurrentThreadId(), restart_with_children, timer_id);
  }
  void set_capture(Window window) override {
    if (is_window(window)) SetCapture(hwnd_of(window));
  }
  void release_capture() override { ReleaseCapture(); }
  Window capture() const override { return window_of(GetCapture()); }
  void set_focus(Window window) override { SetFocus(hwnd_of(window)); }
  Window focus() const override { return window_of(GetFocus()); }
  bool key_pressed(int key_code) const override { return (GetKeyState(key_code) & 0x8000) != 0; }
  Point pointer_position() const override {
    POINT p{0, 0};
    GetCursorPos(&p);
    return {from_screen(p.x), from_screen(p.y)};
  }
  std::uint32_t tick_ms() const override { return GetTickCount(); }
  Window foreground_window() const override { return window_of(GetForegroundWindow()); }
  void set_foreground_window(Window window) override {
    if (is_window(window) && !is_popup(hwnd_of(window))) take_foreground(hwnd_of(window));
  }
  Rect work_area(Window window) const override {
    RECT place{0, 0, 1, 1};
    if (is_window(window)) GetWindowRect(hwnd_of(window), &place);
    const RECT r = work_area_near(place);
    return {from_screen(r.left), from_screen(r.top), from_screen(r.right), from_screen(r.bottom)};
  }
  void fit_interface(int width, int height) override {
    set_interface_size(width, height);
    set_display_scale(scale_for_dpi_in(system_dpi(), work_area_near(RECT{0, 0, 1, 1})));
  }
  int metric(Metric which) const override {
    // The screen as seen at the scale; the frame as it is at 96 DPI.
    switch (which) {
      case Metric::screen_width:
        return from_screen(GetSystemMetrics(SM_CXSCREEN));
      case Metric::screen_height:
        return from_screen(GetSystemMetrics(SM_CYSCREEN));
      case Metric::full_screen_width:
        return from_screen(GetSystemMetrics(SM_CXFULLSCREEN));
      case Metric::full_screen_height:
        return from_screen(GetSystemMetrics(SM_CYFULLSCREEN));
      case Metric::frame_width:
        return metric_at_96_dpi(SM_CXFRAME);
      case Metric::frame_height:
        return metric_at_96_dpi(SM_CYFRAME);
      case Metric::menu_height:
        return metric_at_96_dpi(SM_CYMENU);
      case Metric::small_caption_height:
        return metric_at_96_dpi(SM_CYSMCAPTION);
    }
    return 0;
  }
  int shell_open(Window owner, const char* target) override {
    if (target == nullptr) return -1;
    HWND parent = is_window(owner) ? hwnd_of(owner) : nullptr;
    const HINSTANCE result = ShellExecuteA(parent, "open", target, nullptr, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<INT_PTR>(result) > 32 ? 0 : -1;
  }
  bool ask_retry(const char* title, const char* text) override {
    return MessageBoxA(nullptr, text, title, MB_RETRYCANCEL | MB_ICONWARNING | MB_TASKMODAL) == IDRETRY;
  }
  std::string clipboard_text() override {
    std::string text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
      if (const char* bytes = static_cast<const char*>(GlobalLock(data))) {
        // Never past the memory block, even without a terminating zero.
        const SIZE_T size = GlobalSize(data);
        SIZE_T length = 0;
        while (length < size && bytes[length] != '\0') ++length;
        text.assign(bytes, length);
        GlobalUnlock(data);
      }
    }
    CloseClipboard();
    return text;
  }
  int run_message_loop() override {
    MSG message{};  // a failing first get leaves the code 0, never garbage
    while (GetMessageA(&message, nullptr, 0, 0) > 0) {
      TranslateMessage(&message);
      DispatchMessageA(&message);
    }
    return static_cast<int>(message.wParam);
  }
  void post_quit(int code) override { PostQuitMessage(code); }
  void post(PostedWork work) override {
    auto* held = new PostedWork(work);
    if (posted_window_ == nullptr ||
        !PostMessageA(posted_window_, kRunPosted, 0, reinterpret_cast<LPARAM>(held))) {
      delete held;
      work(false);
    }
  }

 private:
  bool register_class(const WindowSpec& shape) {
    if (registered_.count(shape.class_name) != 0) return true;
    HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW | (shape.double_clicks ? CS_DBLCLKS : 0);
    wc.lpfnWndProc = window_procedure;
    wc.hInstance = instance;
    wc.hIcon = shape.icon_resource != 0 ? LoadIconA(instance, MAKEINTRESOURCEA(shape.icon_resource))
                                       : nullptr;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = shape.class_name;
    if (RegisterClassExA(&wc) == 0 && GetLastError() != ERROR_CLASS_ALREADY_EXISTS) return false;
    registered_.insert(shape.class_name);
    return true;
  }

  std::set<std::string> registered_;
  HWND posted_window_ = nullptr;
};

}  // namespace

WindowHost* system_window_host() {
  static Win32Host host;
  return &host;
}

}  // namespace platform
