// The LCD display: a child window drawn like a telephone's dot-matrix
// display (olive-yellow glass, dark 6 x 8 cells, a sunken bevel). Read-only
// displays show counters and the status line; editable ones are small text
// editors with a blinking caret, insert and overwrite modes, cursor keys,
// Backspace and Delete, pasting, a length limit and optional digits-only
// input; a double click empties them.
//
// Threads: a display belongs to the GUI thread; workers' texts (the status
// line) reach it as work posted there. Its named mutex is only a name the
// system sees: nothing takes it.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "base/callback.h"
#include "base/canvas.h"
#include "platform/system_mutex.h"
#include "platform/window_host.h"
#include "ui/helped_control.h"
#include "ui/pointer_sample.h"

constexpr const char* kLcdClassName = "VorlixLiquidCrystalDisplay";
constexpr int kLcdTextSize = 999;                 // text buffer, terminator included
constexpr int kLcdMaxTextLength = kLcdTextSize - 1;
constexpr int kLcdMaxCapacity = 999;
constexpr int kLcdMutexNameSize = 1024;
// Characters a display of capacity c accepts from typing and pasting.
constexpr int lcd_accepted_chars(int capacity) { return capacity - 3; }

// Window size of a display: 6 pixels per column + 7, 8 per row + 7.
constexpr int lcd_window_width(int columns) { return 6 * columns + 7; }
constexpr int lcd_window_height(int rows) { return 8 * rows + 7; }

// What a display is: its cells, what can be typed, whether it can be
// edited at all, and its capacity (at most 999; typing keeps the text
// below capacity - 3).
struct LcdShape {
  int rows = 1;        // text rows, 1 or more
  int columns = 1;     // characters per row, 1 or more
  int any_chars = 1;   // 0: only the digits 0-9 can be typed or pasted
  int editable = 0;    // non-zero: the user can edit the text
  int capacity = 999;
};

enum LcdLook {
  kLcdLit = 1,     // read-only, or editable with the keyboard focus
  kLcdDimmed = 2,  // editable without the focus
};

// What a display last painted (or asked to repaint) of what only its tick
// changes on its own, the caret's blink phase: a tick repaints the display
// only when it differs. Every other change (a text set, typing, keys,
// clicks, focus) asks for its repaint at once.
struct LcdShown {
  int caret_on = 0;            // editable, focused and in the blink's on phase
  bool valid = false;          // false until the first paint or request
};

struct LcdDisplay final : HelpedControl {
  int rows = 1;                          // text rows, 1 or more
  int columns = 1;                       // characters per row, 1 or more
  int any_chars = 1;                     // 0: only the digits 0-9 can be typed or pasted
  int look = kLcdLit;                    // LcdLook
  int editable = 0;                      // non-zero: the user can edit the text
  int first_visible = 0;                 // index of the text's character in cell 0
  int caret = 0;                         // 0 to the text's length
  int capacity = kLcdMaxCapacity;        // at most 999; typing keeps the text below capacity - 3
  int insert_mode = 1;                   // 1 insert, 0 overwrite
  int blink = 0;                         // caret blink phase, 0 or 1
  char text[kLcdTextSize] = {};          // zero-terminated, at most 998 characters;
                                         // owners read it on the GUI thread
  // Called after every change of the text (typing, pasting, deleting,
  // emptying, set_lcd_text). The message field's counters follow it this
  // way.
  Callback<void()> on_change;
  char mutex_name[kLcdMutexNameSize] = {};       // "lcdmutex%d", program-wide serial
  std::unique_ptr<platform::SystemMutex> mutex;  // owned; a name only, never taken
  // The glass with its cells and bevel per look (index 0 lit, 1 dimmed),
  // kept between paints and remade when the size changes.
  std::unique_ptr<Canvas> glass[2];
  LcdShown shown;

  void on_paint(Canvas& canvas) override;
  bool paints_whole_client() const override { return true; }
  void on_mouse_down(platform::MouseButton which, int x, int y, platform::KeyModifiers) override;
  void on_double_click(platform::MouseButton which, int x, int y,
                       platform::KeyModifiers) override;
  void on_key_down(int key, platform::KeyModifiers modifiers) override;
  void on_char(unsigned char c) override;
  void on_focus(bool gained) override;
  bool tick() override;
};

// Fills the record as create_lcd does, without a window: empty text, caret
// and scroll at 0, insert mode, the next "lcdmutex%d" mutex. Tests and
// benchmarks edit and paint such a record directly.
void init_lcd(LcdDisplay& lcd, const LcdShape& shape);

// Creates the visible child window at (x, y) in the parent's client area,
// lcd_window_width(columns) x lcd_window_height(rows), with its tooltip and
// its 250 ms timer. Controls that tick together may share one pointer
// reading per tick and one timer (shared_pointer, owned by their window). 0 success, -1
// when the window could not be created (the record is still usable without
// a window).
int create_lcd(LcdDisplay& lcd, platform::WindowHost& host, platform::Window parent, int x, int y,
               const LcdShape& shape, const char* help_text,
               PointerSample* shared_pointer = nullptr);
// Moves the window keeping its size, and repaints.
void move_lcd(LcdDisplay& lcd, int x, int y);
// Destroys the window and its tooltip, frees the kept surfaces and closes
// the mutex (a display that shows the status line is detached from it
// first, by its owner).
void destroy_lcd(LcdDisplay& lcd);

// Sets the change callback.
void set_lcd_on_change(LcdDisplay& lcd, Callback<void()> on_change);

// Replaces the text (cut to 998 characters; the capacity does not apply).
// An editable display puts the caret at the end and scrolls to it; a
// read-only one keeps both. Either repaints at once.
void set_lcd_text(LcdDisplay& lcd, const char* text);
// A copy of the text.
std::string lcd_text(LcdDisplay& lcd);
// Inserts (or, in overwrite mode, replaces) one character at the caret;
// drops it when the display is full, a digits-only display gets anything
// but a digit, or the character is the terminator.
void insert_lcd_char(LcdDisplay& lcd, unsigned char c);
// Passes every byte to insert_lcd_char (editable displays only); line
// breaks and tabs are inserted like any other byte.
void paste_lcd_text(LcdDisplay& lcd, const char* bytes, std::size_t length);

// The events as the window receives them; (x, y) in client pixels.
// Returns whether the key changed anything (and so asked for a repaint).
bool lcd_key_down(LcdDisplay& lcd, int key, platform::KeyModifiers modifiers);
void lcd_char(LcdDisplay& lcd, unsigned char c);
void lcd_click(LcdDisplay& lcd, int x, int y);
void lcd_double_click(LcdDisplay& lcd);
void lcd_focus(LcdDisplay& lcd, bool gained);
// The 250 ms tick: the blink phase turns, and the display asks for a
// repaint only when what it shows changed (the caret's
// phase while focused). Whether the display wants the next tick: its caret
// blinks, or its help does.
bool lcd_tick(LcdDisplay& lcd);

// The caret index a click at client point (x, y) lands on.
int lcd_caret_at(const LcdDisplay& lcd, int x, int y);

// Paints the whole display (glass, cell shading, bevel, text, triangles,
// caret) onto a canvas of its window size.
void paint_lcd(LcdDisplay& lcd, Canvas& canvas);
// Colour of the shading of cell (column, row) in a look, for a window of
// width x height pixels.
Colour lcd_cell_colour(int look, int column, int row, int width, int height);
Colour lcd_glass_colour(int look);
