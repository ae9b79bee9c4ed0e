#include "app/status_display.h"

#include <memory>

#include "base/status_line.h"

namespace {

// Process-wide like the status line itself: a sender may still hold the
// hook it read just before a detach, so the hook never goes away, and the
// last detached display's mutex is kept for that late sender.
StatusDisplay g_hook{};
LcdDisplay* g_attached = nullptr;
std::unique_ptr<platform::SystemMutex> g_retired_mutex;

void lock_display(void* context) { static_cast<platform::SystemMutex*>(context)->lock(); }
void unlock_display(void* context) { static_cast<platform::SystemMutex*>(context)->unlock(); }

}  // namespace

int attach_lcd_status_display(LcdDisplay& lcd) {
  if (lcd.rows != kStatusLines || lcd.columns != kStatusColumns || lcd.editable ||
      lcd.mutex == nullptr) {
    return -1;
  }
  set_lcd_text(lcd, status_snapshot().text);
  // The hook's context is the mutex; set_text finds the display through
  // g_attached, which only changes under that mutex.
  g_hook = StatusDisplay{lock_display, unlock_display,
                         [](void*, const char* text) {
                           if (g_attached != nullptr) set_lcd_text(*g_attached, text);
                         },
                         lcd.mutex.get()};
  g_attached = &lcd;
  attach_status_display(&g_hook);
  return 0;
}

void detach_lcd_status_display(LcdDisplay& lcd) {
  if (g_attached != &lcd || lcd.mutex == nullptr) return;
  lcd.mutex->lock();
  attach_status_display(nullptr);
  g_attached = nullptr;
  lcd.mutex->unlock();
  g_retired_mutex = std::move(lcd.mutex);
}
