#include "ui/lcd_display.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "ui/bevel.h"
#include "ui/font.h"

namespace {

constexpr Colour kInk = rgb(0, 0, 0);
// What the off-screen bitmap holds where nothing is drawn (two pixels at
// each of the bevel's inner corners).
constexpr Colour kUnpainted = rgb(0, 0, 0);
// Sunk: dark above and left, light below and right.
constexpr BevelColours kBevel = {rgb(0, 0, 16), rgb(0, 0, 5), rgb(32, 32, 64), rgb(64, 64, 96)};

// Cells drawn over the glass in one call: more than a row of the widest
// display.
constexpr int kCellRun = 128;

// Serial numbers of the "lcdmutex%d" names, program-wide.
std::atomic<int> g_lcd_serial{0};

int cells_of(const LcdDisplay& lcd) { return lcd.rows * lcd.columns; }
int length_of(const LcdDisplay& lcd) { return static_cast<int>(std::strlen(lcd.text)); }

void repaint(LcdDisplay& lcd) { repaint_control(lcd); }

// The caret may lie beyond a text that set_lcd_text shortened on a
// read-only display; edits start from a caret inside the text.
void keep_caret_in_text(LcdDisplay& lcd, int length) {
  if (lcd.caret > length) lcd.caret = length;
  if (lcd.caret < 0) lcd.caret = 0;
}

void remove_char_at(LcdDisplay& lcd, int index, int length) {
  // The rest moves one place left, terminator included.
  std::memmove(lcd.text + index, lcd.text + index + 1, static_cast<std::size_t>(length - index));
}

void paste_from_host(LcdDisplay& lcd) {
  if (!lcd.editable || lcd.host == nullptr) return;
  const std::string clip = lcd.host->clipboard_text();
  paste_lcd_text(lcd, clip.data(), clip.size());
}

void draw_cell(Canvas& canvas, const LcdDisplay& lcd, int cell, unsigned char code) {
  draw_glyph(canvas, 3, 3, cell % lcd.columns, cell / lcd.columns, code, kInk);
}

int caret_on(const LcdDisplay& lcd) {
  return lcd.editable && lcd.look == kLcdLit && lcd.blink == 1 ? 1 : 0;
}

void remember_shown(LcdDisplay& lcd) {
  lcd.shown.caret_on = caret_on(lcd);
  lcd.shown.valid = true;
}

// What a paint draws first and what depends only on the look and the
// size: the glass, the shading of every cell and the bevel.
void draw_glass(Canvas& canvas, int look, int w, int h, int rows, int columns) {
  canvas.fill_rect(0, 0, w, h, kUnpainted);
  canvas.fill_rect(2, 2, w - 2, h - 2, lcd_glass_colour(look));
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      const int x = 4 + 6 * c;
      const int y = 4 + 8 * r;
      canvas.fill_rect(x, y, x + 5, y + 7, lcd_cell_colour(look, c, r, w, h));
    }
  }
  draw_bevel(canvas, 0, 0, w, h, kBevel, 1);
}

// The glass of the display's look, drawn once per look and size.
const Canvas& glass_of(LcdDisplay& lcd, const Canvas& like, int w, int h) {
  std::unique_ptr<Canvas>& glass = lcd.glass[lcd.look == kLcdLit ? 0 : 1];
  if (!glass || glass->width() != w || glass->height() != h) {
    glass = like.create_compatible(w, h);
    draw_glass(*glass, lcd.look, w, h, lcd.rows, lcd.columns);
  }
  return *glass;
}

}  // namespace

void init_lcd(LcdDisplay& lcd, const LcdShape& shape) {
  lcd.rows = std::max(shape.rows, 1);
  lcd.columns = std::max(shape.columns, 1);
  lcd.any_chars = shape.any_chars;
  lcd.editable = shape.editable;
  lcd.look = shape.editable ? kLcdDimmed : kLcdLit;
  lcd.first_visible = 0;
  lcd.caret = 0;
  lcd.capacity = std::min(shape.capacity, kLcdMaxCapacity);
  lcd.insert_mode = 1;
  lcd.blink = 0;
  lcd.text[0] = '\0';
  lcd.on_change = {};
  reset_help_rest(lcd.help);
  lcd.shown.valid = false;
  std::snprintf(lcd.mutex_name, sizeof lcd.mutex_name, "lcdmutex%d", g_lcd_serial.fetch_add(1));
  lcd.mutex = std::make_unique<platform::SystemMutex>(lcd.mutex_name);
}

int create_lcd(LcdDisplay& lcd, platform::WindowHost& host, platform::Window parent, int x, int y,
               const LcdShape& shape, const char* help_text, PointerSample* shared_pointer) {
  init_lcd(lcd, shape);
  platform::WindowSpec window_spec = child_window_spec(kLcdClassName, parent, x, y,
                                                       lcd_window_width(lcd.columns),
                                                       lcd_window_height(lcd.rows));
  window_spec.double_clicks = true;
  if (create_control_window(lcd, host, window_spec) != 0) return -1;
  start_control_help(lcd, help_text, shared_pointer);
  return 0;
}

void move_lcd(LcdDisplay& lcd, int x, int y) {
  move_control_window(lcd, x, y, lcd_window_width(lcd.columns), lcd_window_height(lcd.rows));
}

void destroy_lcd(LcdDisplay& lcd) {
  if (lcd.host != nullptr) {
    stop_control_help(lcd);
    destroy_control_window(lcd);
  }
  {
    lcd.on_change = {};
    lcd.glass[0].reset();
    lcd.glass[1].reset();
    lcd.shown.valid = false;
  }
  lcd.offscreen.reset();
  lcd.mutex.reset();
}

void set_lcd_on_change(LcdDisplay& lcd, Callback<void()> on_change) {
  lcd.on_change = on_change;
}

void set_lcd_text(LcdDisplay& lcd, const char* text) {
  std::size_t length = 0;
  while (length < static_cast<std::size_t>(kLcdMaxTextLength) && text[length] != '\0') ++length;
  std::memcpy(lcd.text, text, length);
  lcd.text[length] = '\0';
  if (lcd.editable) {
    lcd.caret = static_cast<int>(length);
    lcd.first_visible = std::max(0, static_cast<int>(length) - cells_of(lcd) + 1);
  }
  // Asked for now: an idle window's displays get no tick to show it.
  repaint(lcd);
  lcd.on_change();
}

std::string lcd_text(LcdDisplay& lcd) {
  return std::string(lcd.text);
}

void insert_lcd_char(LcdDisplay& lcd, unsigned char c) {
  if (!lcd.any_chars && (c < '0' || c > '9')) return;
  // The terminator is no character of a zero-terminated text.
  if (c == '\0') return;
  const int length = length_of(lcd);
  if (length >= lcd_accepted_chars(lcd.capacity)) return;
  keep_caret_in_text(lcd, length);
  if (lcd.caret == length) {
    lcd.text[length] = static_cast<char>(c);
    lcd.text[length + 1] = '\0';
  } else if (lcd.insert_mode) {
    std::memmove(lcd.text + lcd.caret + 1, lcd.text + lcd.caret,
                 static_cast<std::size_t>(length - lcd.caret + 1));
    lcd.text[lcd.caret] = static_cast<char>(c);
  } else {
    lcd.text[lcd.caret] = static_cast<char>(c);
  }
  ++lcd.caret;
  if (lcd.caret >= lcd.first_visible + cells_of(lcd)) ++lcd.first_visible;
  lcd.on_change();
}

void paste_lcd_text(LcdDisplay& lcd, const char* bytes, std::size_t length) {
  if (!lcd.editable) return;
  for (std::size_t i = 0; i < length; ++i) insert_lcd_char(lcd, static_cast<unsigned char>(bytes[i]));
  repaint(lcd);
}

// Keys, with len the text's length and cells = rows x columns:
//
//   key           action
//   Left          caret > 0: caret - 1; caret < first_visible: first_visible - 1
//   Right         caret < len: caret + 1; caret >= first_visible + cells: first_visible + 1
//   Up            2+ rows: caret - columns; caret < first_visible: first_visible - columns;
//                 first_visible < 0: both 0; caret < 0: caret 0
//   Down          2+ rows: caret + columns, at most len; caret >= first_visible + cells:
//                 first_visible + columns; first_visible + cells >= len:
//                 first_visible = len - cells + 1; first_visible < 0: 0
//   Home          caret 0, first_visible 0
//   End           caret len, first_visible max(0, len - cells + 1)
//   Shift+Insert  paste (editable)
//   Insert        insert_mode = 1 - insert_mode
//   Ctrl+V        paste (editable)
//   Backspace     editable, caret > 0: caret - 1, remove the character there, counters,
//                 caret < first_visible: first_visible - 1
//   Delete        editable, caret < len: remove the character at the caret, counters
//   other         ignored
bool lcd_key_down(LcdDisplay& lcd, int key, platform::KeyModifiers modifiers) {
  namespace k = platform::key;
  // The clipboard is read before the lock: the host may wait for it.
  if ((key == k::insert && modifiers.shift) || (key == 'V' && modifiers.ctrl)) {
    if (!lcd.editable) return false;
    const std::string before = lcd_text(lcd);
    paste_from_host(lcd);
    return lcd_text(lcd) != before;
  }
  const int length = length_of(lcd);
  const int cells = cells_of(lcd);
  const int old_caret = lcd.caret;
  const int old_first = lcd.first_visible;
  const int old_mode = lcd.insert_mode;
  bool text_changed = false;
  int& caret = lcd.caret;
  int& first = lcd.first_visible;
  switch (key) {
    case k::left:
      if (caret > 0) {
        --caret;
        if (caret < first) --first;
      }
      break;
    case k::right:
      if (caret < length) {
        ++caret;
        if (caret >= first + cells) ++first;
      }
      break;
    case k::up:
      if (lcd.rows < 2) break;
      caret -= lcd.columns;
      if (caret < first) first -= lcd.columns;
      if (first < 0) {
        caret = 0;
        first = 0;
      }
      if (caret < 0) caret = 0;
      break;
    case k::down:
      if (lcd.rows < 2) break;
      caret = std::min(caret + lcd.columns, length);
      if (caret >= first + cells) first += lcd.columns;
      if (first + cells >= length) first = length - cells + 1;
      if (first < 0) first = 0;
      break;
    case k::home:
      caret = 0;
      first = 0;
      break;
    case k::end:
      caret = length;
      first = std::max(0, length - cells + 1);
      break;
    case k::insert:
      lcd.insert_mode = 1 - lcd.insert_mode;
      break;
    case k::back:
      if (!lcd.editable) break;
      keep_caret_in_text(lcd, length);
      if (caret > 0) {
        --caret;
        remove_char_at(lcd, caret, length);
        text_changed = true;
        lcd.on_change();
        if (caret < first) --first;
      }
      break;
    case k::del:
      if (!lcd.editable) break;
      keep_caret_in_text(lcd, length);
      if (caret < length) {
        remove_char_at(lcd, caret, length);
        text_changed = true;
        lcd.on_change();
      }
      break;
    default:
      break;
  }
  const bool changed = text_changed || caret != old_caret || first != old_first ||
                       lcd.insert_mode != old_mode;
  if (changed) repaint(lcd);
  return changed;
}

void lcd_char(LcdDisplay& lcd, unsigned char c) {
  if (c < 0x20 || !lcd.editable) return;
  if (!lcd.any_chars && (c < '0' || c > '9')) return;
  insert_lcd_char(lcd, c);
  repaint(lcd);
}

int lcd_caret_at(const LcdDisplay& lcd, int x, int y) {
  const int column = std::clamp((x - 3) / 6, 0, lcd.columns - 1);
  const int row = std::clamp((y - 3) / 8, 0, lcd.rows - 1);
  return std::min(row * lcd.columns + lcd.first_visible + column,
                  static_cast<int>(std::strlen(lcd.text)));
}

void lcd_click(LcdDisplay& lcd, int x, int y) {
  {
    lcd.caret = lcd_caret_at(lcd, x, y);
  }
  repaint(lcd);
  // Any display takes the focus this way, editable or not.
  if (lcd.host != nullptr) lcd.host->set_focus(lcd.window);
}

void lcd_double_click(LcdDisplay& lcd) {
  if (!lcd.editable) return;
  {
    lcd.text[0] = '\0';
    lcd.caret = 0;
    lcd.first_visible = 0;
    lcd.on_change();
  }
  repaint(lcd);
}

void lcd_focus(LcdDisplay& lcd, bool gained) {
  if (lcd.editable) lcd.look = gained ? kLcdLit : kLcdDimmed;
  if (lcd.editable || !gained) repaint(lcd);
}

bool lcd_tick(LcdDisplay& lcd) {
  lcd.blink = 1 - lcd.blink;
  // A new text asked for its repaint when it was set: only the caret's
  // phase is the tick's to show.
  if (!lcd.shown.valid || lcd.shown.caret_on != caret_on(lcd)) {
    // Asked for once: a display that is not painted meanwhile (hidden) is
    // not asked again for the same picture.
    remember_shown(lcd);
    repaint(lcd);
  }
  if (lcd.host == nullptr || lcd.window == nullptr) return false;
  const bool blinks = lcd.editable && lcd.look == kLcdLit;
  return tick_control_help(lcd) || blinks;
}

Colour lcd_glass_colour(int look) {
  const int g = look == kLcdLit ? 208 : 138;
  return rgb(g, g, 0);
}

Colour lcd_cell_colour(int look, int column, int row, int width, int height) {
  const int m = look == kLcdLit ? 1 : 2;
  const int q = look == kLcdLit ? 1 : 3;
  const int half_width = std::max(width / 2, 1);
  const int half_height = std::max(height / 2, 1);
  const double dx = std::abs(4 + 6 * column - half_width) / static_cast<double>(half_width);
  const double dy = std::abs(4 + 8 * row - half_height) / static_cast<double>(half_height);
  const double d = std::sqrt(dx * dx + dy * dy);
  const int v = std::clamp(static_cast<int>(m * (176 + 32 * (0.9 - 0.9 * d)) / q), 0, 255);
  return rgb(v, v, 0);
}

void paint_lcd(LcdDisplay& lcd, Canvas& canvas) {
  const int w = lcd_window_width(lcd.columns);
  const int h = lcd_window_height(lcd.rows);
  const Canvas& glass = glass_of(lcd, canvas, w, h);

  const int length = length_of(lcd);
  const int cells = cells_of(lcd);
  // An editable display keeps its last cell free for the caret.
  const int shown = std::min(length - lcd.first_visible, cells - (lcd.editable ? 1 : 0));
  // The left triangle covers the character at first_visible.
  const int start = lcd.first_visible > 0 ? 1 : 0;
  const bool more_follows = lcd.first_visible + std::max(shown, start) < length;
  const bool caret_shown = lcd.editable && lcd.look == kLcdLit && lcd.blink == 1;
  const int caret_cell = caret_shown ? lcd.caret - lcd.first_visible : -1;

  // Each cell gets its character or the left triangle (code 0 draws
  // nothing), drawn over the glass in one pass per row of cells; then,
  // over whatever is there, the right triangle when more text follows and
  // the caret.
  const int text_right = 3 + 6 * lcd.columns;
  canvas.copy_block(0, 0, w, 3, glass, 0, 0);
  for (int row = 0; row < lcd.rows; ++row) {
    const int band = 3 + 8 * row;
    canvas.copy_block(0, band, 3, 8, glass, 0, band);
    canvas.copy_block(text_right, band, w - text_right, 8, glass, text_right, band);
    for (int column = 0; column < lcd.columns; column += kCellRun) {
      unsigned char codes[kCellRun];
      const int n = std::min(kCellRun, lcd.columns - column);
      for (int i = 0; i < n; ++i) {
        const int k = row * lcd.columns + column + i;
        codes[i] = k == 0 && start == 1 ? GLYPH_ARROW_LEFT
                   : k >= start && k < shown
                       ? static_cast<unsigned char>(lcd.text[lcd.first_visible + k])
                       : 0;
      }
      draw_glyphs_over(canvas, glass, 3, 3, column, row, codes, n, kInk);
    }
  }
  const int below = 3 + 8 * lcd.rows;
  canvas.copy_block(0, below, w, h - below, glass, 0, below);
  if (more_follows) draw_cell(canvas, lcd, cells - 1, GLYPH_ARROW_RIGHT);
  if (caret_cell >= 0 && caret_cell < cells) {
    draw_cell(canvas, lcd, caret_cell, lcd.insert_mode ? GLYPH_BLOCK_LOW : GLYPH_BLOCK_FULL);
  }
}

void LcdDisplay::on_paint(Canvas& canvas) {
  const int w = lcd_window_width(columns);
  const int h = lcd_window_height(rows);
  paint_offscreen(*this, canvas, w, h, [this](Canvas& off) {
    paint_lcd(*this, off);
    remember_shown(*this);
  });
}

void LcdDisplay::on_mouse_down(platform::MouseButton which, int x, int y, platform::KeyModifiers) {
  if (which == platform::MouseButton::left) lcd_click(*this, x, y);
}

void LcdDisplay::on_double_click(platform::MouseButton which, int, int, platform::KeyModifiers) {
  if (which == platform::MouseButton::left) lcd_double_click(*this);
}

void LcdDisplay::on_key_down(int key, platform::KeyModifiers modifiers) {
  lcd_key_down(*this, key, modifiers);
}

void LcdDisplay::on_char(unsigned char c) { lcd_char(*this, c); }

void LcdDisplay::on_focus(bool gained) {
  lcd_focus(*this, gained);
  // The caret blinks from now on.
  if (gained) wake_control_ticks(*this);
}

bool LcdDisplay::tick() { return lcd_tick(*this); }
