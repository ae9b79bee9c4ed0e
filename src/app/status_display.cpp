#include "app/status_display.h"

#include <atomic>
#include <thread>

#include "base/status_line.h"

namespace {

// The display that shows the status line, and the thread it lives on; the
// watcher reads them under the status line's lock, which every change of
// them passes through (set_status_watcher).
struct Attached {
  LcdDisplay* lcd = nullptr;
  platform::WindowHost* host = nullptr;
  std::thread::id gui;
};
Attached g_attached;
// A refresh is on its way to the GUI thread: later lines ride along.
std::atomic<bool> g_refresh_posted{false};

void refresh(void*, bool run) {
  g_refresh_posted.store(false);
  if (run && g_attached.lcd != nullptr) set_lcd_text(*g_attached.lcd, status_snapshot().text);
}

void watch(void*, const char* text) {
  if (std::this_thread::get_id() == g_attached.gui) {
    set_lcd_text(*g_attached.lcd, text);
  } else if (g_attached.host != nullptr && !g_refresh_posted.exchange(true)) {
    g_attached.host->post({refresh, nullptr});
  }
}

}  // namespace

int attach_lcd_status_display(LcdDisplay& lcd) {
  if (lcd.rows != kStatusLines || lcd.columns != kStatusColumns || lcd.editable) return -1;
  g_attached = {&lcd, lcd.host, std::this_thread::get_id()};
  set_status_watcher({watch, nullptr});
  set_lcd_text(lcd, status_snapshot().text);
  return 0;
}

void detach_lcd_status_display(LcdDisplay& lcd) {
  if (g_attached.lcd != &lcd) return;
  set_status_watcher({});
  g_attached = {};
}
