// Pasting any bytes into an editable display, between moves of the caret
// and switches of the insert mode: the text never grows past what the
// display accepts, a digits-only display holds digits only, and the caret
// and scroll stay within the text. The first byte picks the display's size,
// kind and capacity; a byte 0xFF ends a paste and the next byte is a key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "ui/lcd_display.h"

namespace {

void check(const LcdDisplay& lcd) {
  const int length = static_cast<int>(std::strlen(lcd.text));
  if (length > kLcdMaxTextLength) std::abort();
  if (length > lcd_accepted_chars(lcd.capacity) && length > 0) std::abort();
  if (lcd.caret < 0 || lcd.caret > length) std::abort();
  if (lcd.first_visible < 0 || lcd.first_visible > length) std::abort();
  if (!lcd.any_chars) {
    for (int i = 0; i < length; ++i) {
      if (lcd.text[i] < '0' || lcd.text[i] > '9') std::abort();
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > 6000) return 0;
  const int pick = data[0];
  static const int kCapacities[] = {4, 13, 100, 999};
  const int rows = (pick & 1) != 0 ? 7 : 1;
  const int columns = (pick & 2) != 0 ? 24 : 9;
  const int any_chars = (pick & 4) != 0 ? 1 : 0;
  LcdDisplay lcd;
  init_lcd(lcd, LcdShape{rows, columns, any_chars, 1, kCapacities[(pick >> 3) & 3]});
  static const int kKeys[] = {platform::key::left, platform::key::right, platform::key::up, platform::key::down,
                              platform::key::home, platform::key::end, platform::key::insert, platform::key::back,
                              platform::key::del};
  std::size_t from = 1;
  for (std::size_t i = 1; i <= size; ++i) {
    if (i < size && data[i] != 0xFF) continue;
    paste_lcd_text(lcd, reinterpret_cast<const char*>(data + from), i - from);
    check(lcd);
    if (i + 1 < size) {
      lcd_key_down(lcd, kKeys[data[i + 1] % (sizeof kKeys / sizeof kKeys[0])], {});
      check(lcd);
      ++i;
    }
    from = i + 1;
  }
  return 0;
}
