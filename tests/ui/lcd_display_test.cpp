/*
 * Tests the LCD-style text display: typing, keys, clicks, painting, the change callback and
 * requests to repaint. The first half calls the display's functions directly on a struct set up by
 * init_lcd, with no window behind it, then reads its fields or paints it into a memory canvas. The
 * LcdWindowTest half creates displays in a headless host, where clicks, keys, clipboard and clock
 * reach them as window events. Table cases pair a start state with the state expected after one
 * action. Settings and status line are shared by the whole program, so the fixture resets them
 * around each test.
 */
#include "ui/lcd_display.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/settings.h"
#include "base/status_line.h"
#include "platform/headless/headless_host.h"
#include "support/test_parent.h"
#include "ui/button.h"
#include "ui/font.h"

namespace {

namespace key = platform::key;

// Black can stand for ink because the glass shades expected below have red and green of 111 or
// more, so background is not mistaken for a glyph.
constexpr Colour kInk = rgb(0, 0, 0);

// Whether a cell of a painted display shows exactly the ink of these glyphs
// (overlaid); no code at all means an empty cell.
bool cell_shows(const Canvas& canvas, const LcdDisplay& lcd, int cell,
                std::vector<unsigned char> codes) {
  // The grid of 6 by 8 pixel cells starts 3 pixels in, and cells count row by row: in 57 columns,
  // cell 57 is row 1, column 0, so it starts at (3, 11).
  const int x0 = 3 + 6 * (cell % lcd.columns);
  const int y0 = 3 + 8 * (cell / lcd.columns);
  // Row 0 and column 0 are passed over because they are the glass gap between neighbouring cells,
  // such as pixel (9, 4) in the glass test below.
  for (int i = 1; i < kGlyphHeight; ++i) {
    for (int j = 1; j < kGlyphWidth; ++j) {
      bool ink = false;
      // Several glyphs can share a cell, such as a letter under the caret, so a pixel counts as
      // ink when at least one code sets it. A code without a glyph adds nothing.
      for (unsigned char code : codes) {
        const unsigned char* bits = glyph_bits(code);
        if (bits != nullptr && bits[i * kGlyphWidth + j] != 0) ink = true;
      }
      // Compared in both directions: a stray black pixel fails the cell just as a missing one
      // does.
      if ((canvas.pixel(x0 + j, y0 + i) == kInk) != ink) return false;
    }
  }
  return true;
}

// Paints into a fresh canvas of the display's own size, prefilled with a colour that no test
// expects, so the exact colour checks notice a pixel the painter leaves out. The result is a
// snapshot that later changes to the display do not touch.
MemoryCanvas painted(LcdDisplay& lcd) {
  MemoryCanvas canvas(lcd_window_width(lcd.columns), lcd_window_height(lcd.rows), rgb(1, 2, 3));
  paint_lcd(lcd, canvas);
  return canvas;
}

// Goes through the same entry as a typed character, one byte at a time. The cast keeps bytes above
// 127 from turning negative where char is signed.
void type(LcdDisplay& lcd, const std::string& text) {
  for (char c : text) lcd_char(lcd, static_cast<unsigned char>(c));
}

// The alphabet repeats after 26, so the letter at index k is 'a' + k % 26 and a shifted text
// shows: index 18 is 's', index 56 is 'e'.
std::string letters(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
  return s;
}

// Resets at both ends, so a test neither inherits shared state from the one before nor leaves its
// own behind, as the tooltip test would with help_shown.
class LcdTest : public testing::Test {
 protected:
  void SetUp() override {
    reset_settings();
    reset_status_line();
  }
  void TearDown() override {
    reset_status_line();
    reset_settings();
  }
};

// ----------------------------------------------------------------- typing

struct TypingCase {
  const char* name;
  // With any_chars at 0 the display takes digits alone. The text that can be typed is three
  // shorter than capacity.
  int rows, columns, any_chars, capacity;
  std::string typed;
  std::string text;  // what the display then holds
  int caret;
  // Once the text outgrows the view, the caret sits in the last cell, so this is caret - (rows *
  // columns - 1).
  int first_visible;
};

class LcdTyping : public LcdTest, public testing::WithParamInterface<TypingCase> {};

TEST_P(LcdTyping, KeepsFilterLimitAndScroll) {
  const TypingCase& c = GetParam();
  LcdDisplay lcd;
  // The fourth value is editable; typing needs it at 1.
  init_lcd(lcd, {c.rows, c.columns, c.any_chars, 1, c.capacity});
  type(lcd, c.typed);
  EXPECT_EQ(lcd_text(lcd), c.text);
  EXPECT_EQ(lcd.caret, c.caret);
  EXPECT_EQ(lcd.first_visible, c.first_visible);
}

// Scroll values by hand: the phone shows 12 cells, so caret 15 gives 15 - 11 = 4. The name shows
// 20, so caret 28 gives 28 - 19 = 9. The message shows 7 * 57 = 399, so caret 996 gives 996 - 398
// = 598.
const TypingCase kTyping[] = {
    // Letters are dropped; 18 - 3 = 15 digits fit, the 16th is dropped.
    {"PhoneTakesFifteenDigits", 1, 12, 0, 18, "12a3b4567890123456789", "123456789012345", 15, 4},
    // The 57th character puts the caret in the first cell of the second row.
    {"MessageWrapsToRowTwo", 7, 57, 1, 999, letters(57), letters(57), 57, 0},
    // The 20th character scrolls a one-row display by one.
    {"NameScrollsAtTwenty", 1, 20, 1, 31, letters(20), letters(20), 20, 1},
    {"NameFullAtTwentyEight", 1, 20, 1, 31, letters(30), letters(28), 28, 9},
    {"ControlCodesAreNotTyped", 1, 20, 1, 31, "a\tb\rc", "abc", 3, 0},
    // A capacity above 999 counts as 999: 996 characters.
    {"CapacityAtMost999", 7, 57, 1, 5000, letters(1000), letters(996), 996, 598},
};
INSTANTIATE_TEST_SUITE_P(Cases, LcdTyping, testing::ValuesIn(kTyping),
                         [](const testing::TestParamInfo<TypingCase>& info) {
                           // The row's name becomes part of the test's name, so it must be unique
                           // in its table and made of letters, digits and underscores.
                           return info.param.name;
                         });

// Setting a text does not apply the typing limit of 31 - 3 = 28, so 30 letters are taken whole and
// the caret goes to 30. Typing checks the limit, and refuses until the text is shorter.
TEST_F(LcdTest, TextSetLongerThanTheLimitRefusesTypingUntilShortened) {
  LcdDisplay lcd;
  init_lcd(lcd, {1, 20, 1, 1, 31});
  set_lcd_text(lcd, letters(30).c_str());
  EXPECT_EQ(lcd.caret, 30);
  EXPECT_EQ(lcd.first_visible, 11);
  type(lcd, "x");
  EXPECT_EQ(lcd_text(lcd), letters(30));
  // Three backspaces bring 30 down to 27, which leaves room for one character: the x fits as the
  // 28th and the y is dropped.
  for (int i = 0; i < 3; ++i) lcd_key_down(lcd, key::back, {});
  type(lcd, "xy");
  EXPECT_EQ(lcd_text(lcd), letters(27) + "x");
}

// The text buffer is the one bound on a set text: 2000 characters are cut to kLcdMaxTextLength,
// although the display shows three cells.
TEST_F(LcdTest, SetTextCutsAtTheBuffer) {
  LcdDisplay lcd;
  init_lcd(lcd, {1, 3, 1, 0, 999});
  const std::string long_text(2000, 'z');
  set_lcd_text(lcd, long_text.c_str());
  EXPECT_EQ(lcd_text(lcd), std::string(kLcdMaxTextLength, 'z'));
  // Read-only: caret and scroll stay.
  EXPECT_EQ(lcd.caret, 0);
  EXPECT_EQ(lcd.first_visible, 0);
}

// Two steps left put the caret at 2, so the X goes in between b and c and leaves the caret at 3,
// on the c that the Y then replaces.
TEST_F(LcdTest, InsertAndOverwrite) {
  LcdDisplay lcd;
  init_lcd(lcd, {1, 20, 1, 1, 31});
  type(lcd, "abcd");
  lcd_key_down(lcd, key::left, {});
  lcd_key_down(lcd, key::left, {});
  type(lcd, "X");
  EXPECT_EQ(lcd_text(lcd), "abXcd");
  // The key reports a change although text and caret position stay, because the caret is drawn
  // differently in each mode and needs a repaint.
  EXPECT_TRUE(lcd_key_down(lcd, key::insert, {}));
  EXPECT_EQ(lcd.insert_mode, 0);
  type(lcd, "YZW");  // overwrites c and d, then appends at the end
  EXPECT_EQ(lcd_text(lcd), "abXYZW");
  EXPECT_EQ(lcd.caret, 6);
}

// ----------------------------------------------------------------- keys

struct KeyCase {
  const char* name;
  int rows, columns, editable;
  int length;     // text of this many letters
  // Start state, written over whatever setting the text left, so a row can begin with any scroll
  // position.
  int caret, first_visible;
  int key;
  // Shift comes first, then Ctrl: {true, false} is Shift, {false, true} is Ctrl.
  platform::KeyModifiers modifiers;
  int want_caret, want_first;
  int want_length;
  // What lcd_key_down must return: whether the key did anything, be it to text, caret or mode.
  bool changed;
  int want_mode = 1;  // insert_mode after the key; it starts at 1
};

class LcdKeys : public LcdTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(LcdKeys, FollowTheKeyTable) {
  const KeyCase& c = GetParam();
  LcdDisplay lcd;
  init_lcd(lcd, {c.rows, c.columns, 1, c.editable, 999});
  set_lcd_text(lcd, letters(c.length).c_str());
  // Has to follow set_lcd_text, which in an editable display moves the caret to the end and
  // scrolls to it.
  lcd.caret = c.caret;
  lcd.first_visible = c.first_visible;
  EXPECT_EQ(lcd_key_down(lcd, c.key, c.modifiers), c.changed);
  EXPECT_EQ(lcd.caret, c.want_caret);
  EXPECT_EQ(lcd.first_visible, c.want_first);
  EXPECT_EQ(static_cast<int>(lcd_text(lcd).size()), c.want_length);
  EXPECT_EQ(lcd.insert_mode, c.want_mode);
}

// Up and Down move by one row of columns: 70 - 57 = 13, 10 + 57 = 67. A target before the start
// becomes 0 and one past the end becomes the length, as 60 + 57 = 117 does in 100 letters.
// DownScrollsToTheEnd shows the bound on the view: 450 + 57 is cut to 500, and the view, which a
// whole row would take from 57 to 114, stops at 500 - 398 = 102.
const KeyCase kKeys[] = {
    {"LeftAtStart", 1, 20, 1, 5, 0, 0, key::left, {}, 0, 0, 5, false},
    {"LeftScrollsBack", 1, 20, 1, 28, 9, 9, key::left, {}, 8, 8, 28, true},
    {"RightScrolls", 1, 20, 1, 28, 19, 0, key::right, {}, 20, 1, 28, true},
    {"RightAtEnd", 1, 20, 1, 5, 5, 0, key::right, {}, 5, 0, 5, false},
    {"UpInOneRow", 1, 20, 1, 5, 3, 0, key::up, {}, 3, 0, 5, false},
    {"UpOneRow", 7, 57, 1, 200, 70, 0, key::up, {}, 13, 0, 200, true},
    {"UpFromFirstRow", 7, 57, 1, 200, 20, 0, key::up, {}, 0, 0, 200, true},
    {"UpScrollsByARow", 7, 57, 1, 500, 70, 60, key::up, {}, 13, 3, 500, true},
    // The view would start before the text: caret and view go to the start.
    {"UpPastTheStart", 7, 57, 1, 500, 60, 30, key::up, {}, 0, 0, 500, true},
    {"DownOneRow", 7, 57, 1, 200, 10, 0, key::down, {}, 67, 0, 200, true},
    {"DownStopsAtTheEnd", 7, 57, 1, 100, 60, 0, key::down, {}, 100, 0, 100, true},
    // Past the last visible row: scroll a row, then no further than the end.
    {"DownScrolls", 7, 57, 1, 500, 350, 0, key::down, {}, 407, 57, 500, true},
    {"DownScrollsToTheEnd", 7, 57, 1, 500, 450, 57, key::down, {}, 500, 102, 500, true},
    {"Home", 1, 20, 1, 28, 28, 9, key::home, {}, 0, 0, 28, true},
    {"End", 1, 20, 1, 28, 0, 0, key::end, {}, 28, 9, 28, true},
    {"EndShortText", 1, 20, 1, 5, 0, 0, key::end, {}, 5, 0, 5, true},
    {"BackspaceAtStart", 1, 20, 1, 5, 0, 0, key::back, {}, 0, 0, 5, false},
    {"BackspaceScrollsBack", 1, 20, 1, 28, 9, 9, key::back, {}, 8, 8, 27, true},
    {"DeleteKeepsScroll", 1, 20, 1, 28, 12, 9, key::del, {}, 12, 9, 27, true},
    {"DeleteAtEnd", 1, 20, 1, 5, 5, 0, key::del, {}, 5, 0, 5, false},
    {"BackspaceReadOnly", 1, 3, 0, 3, 3, 0, key::back, {}, 3, 0, 3, false},
    {"DeleteReadOnly", 1, 3, 0, 3, 0, 0, key::del, {}, 0, 0, 3, false},
    {"OtherKey", 1, 20, 1, 5, 2, 0, key::page_up, {}, 2, 0, 5, false},
    {"VWithoutCtrl", 1, 20, 1, 5, 2, 0, 'V', {}, 2, 0, 5, false},
    {"InsertSwitchesMode", 1, 20, 1, 5, 2, 0, key::insert, {}, 2, 0, 5, true, 0},
    {"CtrlInsertSwitchesMode", 1, 20, 1, 5, 2, 0, key::insert, {false, true}, 2, 0, 5, true, 0},
    {"InsertOnReadOnly", 1, 3, 0, 3, 0, 0, key::insert, {}, 0, 0, 3, true, 0},
    // Shift+Insert pastes, and only into an editable display.
    {"ShiftInsertOnReadOnly", 1, 3, 0, 3, 0, 0, key::insert, {true, false}, 0, 0, 3, false, 1},
};
INSTANTIATE_TEST_SUITE_P(Table, LcdKeys, testing::ValuesIn(kKeys),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                           return info.param.name;
                         });

// ----------------------------------------------------------------- clicks

struct ClickCase {
  const char* name;
  int length;
  // Client pixels of the window; negative values and values past the last cell are allowed and
  // count as the nearest cell.
  int x, y;
  int caret;
  int first_visible = 0;
};

class LcdClicks : public LcdTest, public testing::WithParamInterface<ClickCase> {};

TEST_P(LcdClicks, PlaceTheCaretOnTheCell) {
  const ClickCase& c = GetParam();
  LcdDisplay lcd;
  init_lcd(lcd, {7, 57, 1, 1, 999});
  set_lcd_text(lcd, letters(c.length).c_str());
  // Set after the text, since setting 500 letters has already scrolled the view to the end.
  lcd.first_visible = c.first_visible;
  lcd_click(lcd, c.x, c.y);
  EXPECT_EQ(lcd.caret, c.caret);
}

// With cells starting at 3, x 300 is column 297 / 6 = 49; kept in one byte it would be 44 and land
// in column 6. For x 345 the division gives 57, held to the last column, 56. ScrolledPastTheEnd
// points at cell 398 of a view starting at 114, index 512, so the caret stops at the text's end,
// 500.
const ClickCase kClicks[] = {
    // The field is 349 pixels wide: x beyond 255 still counts whole.
    {"RightEndOfRowTwo", 200, 345, 12, 57 + 56},
    {"Beyond255", 200, 300, 4, 49},
    {"RightEndPastTheText", 80, 345, 12, 80},
    {"LeftOfTheFirstCell", 200, -5, -5, 0},
    {"BelowTheLastRow", 500, 10, 90, 6 * 57 + 1},
    // A scrolled view counts from first_visible.
    {"ScrolledView", 500, 10, 4, 115, 114},
    {"ScrolledPastTheEnd", 500, 345, 60, 500, 114},
};
INSTANTIATE_TEST_SUITE_P(Cases, LcdClicks, testing::ValuesIn(kClicks),
                         [](const testing::TestParamInfo<ClickCase>& info) {
                           return info.param.name;
                         });

// ----------------------------------------------------------------- painting

TEST_F(LcdTest, EndInTwentyColumnsWithTwentyEightCharacters) {
  LcdDisplay lcd;
  init_lcd(lcd, {1, 20, 1, 1, 31});
  set_lcd_text(lcd, letters(28).c_str());
  // Home first takes the view back to 0, so End has to scroll by itself rather than find the view
  // already at 9.
  lcd_key_down(lcd, key::home, {});
  lcd_key_down(lcd, key::end, {});
  EXPECT_EQ(lcd.first_visible, 9);
  const MemoryCanvas canvas = painted(lcd);
  EXPECT_TRUE(cell_shows(canvas, lcd, 0, {GLYPH_ARROW_LEFT}));
  // Cell k shows text[9 + k], up to text[27] in cell 18. Cell 0 would be text[9], but the triangle
  // for hidden text takes its place.
  for (int k = 1; k <= 18; ++k) {
    EXPECT_TRUE(cell_shows(canvas, lcd, k, {static_cast<unsigned char>(lcd.text[9 + k])})) << k;
  }
  EXPECT_TRUE(cell_shows(canvas, lcd, 19, {}));  // free for the caret
}

// From the start, 28 letters run past 20 cells. In this editable display the last cell is expected
// to hold the triangle alone, while the read-only number further down keeps its digit beneath it.
TEST_F(LcdTest, MoreTextShowsTheRightTriangleOverTheLastCell) {
  LcdDisplay lcd;
  init_lcd(lcd, {1, 20, 1, 1, 31});
  set_lcd_text(lcd, letters(28).c_str());
  lcd_key_down(lcd, key::home, {});
  const MemoryCanvas canvas = painted(lcd);
  EXPECT_TRUE(cell_shows(canvas, lcd, 0, {'a'}));
  EXPECT_TRUE(cell_shows(canvas, lcd, 18, {'s'}));
  EXPECT_TRUE(cell_shows(canvas, lcd, 19, {GLYPH_ARROW_RIGHT}));
}

// The caret needs both the focus and blink at 1. Its shape tells the mode: a low block inserts, a
// full block overwrites.
TEST_F(LcdTest, CaretShowsOnlyFocusedAndInTheBlinkPhase) {
  LcdDisplay lcd;
  init_lcd(lcd, {7, 57, 1, 1, 999});
  // 57 letters fill the first row exactly, so the caret stands alone in cell 57 and can be checked
  // without a letter under it.
  type(lcd, letters(57));
  lcd.blink = 1;
  EXPECT_TRUE(cell_shows(painted(lcd), lcd, 57, {}));  // dimmed: no caret
  lcd_focus(lcd, true);
  EXPECT_EQ(lcd.look, kLcdLit);
  EXPECT_TRUE(cell_shows(painted(lcd), lcd, 57, {GLYPH_BLOCK_LOW}));  // row 2, column 0
  lcd_key_down(lcd, key::insert, {});
  EXPECT_TRUE(cell_shows(painted(lcd), lcd, 57, {GLYPH_BLOCK_FULL}));
  lcd_key_down(lcd, key::left, {});  // the caret covers the character
  EXPECT_TRUE(cell_shows(painted(lcd), lcd, 56, {'e', GLYPH_BLOCK_FULL}));
  // One tick flips blink from 1 to 0, which uncovers the letter again.
  lcd_tick(lcd);
  EXPECT_TRUE(cell_shows(painted(lcd), lcd, 56, {'e'}));
  lcd_focus(lcd, false);
  EXPECT_EQ(lcd.look, kLcdDimmed);
}

struct Pixel {
  int x, y;
  // The glass and cell values keep a fixed relation: dimmed is two thirds of lit, rounded down, so
  // 208 gives 138 and 167 gives 111. The bevel is the same in both looks.
  Colour lit, dimmed;
};

// Cell (28, 3) starts at 3 + 28 * 6 = 171 and 3 + 3 * 8 = 27, so its far corner is (176, 34). The
// status display's 487 by 87 pixels are 80 columns and 10 rows: 80 * 6 + 7 and 10 * 8 + 7.
TEST_F(LcdTest, GlassCellsAndBevelInBothLooks) {
  LcdDisplay lcd;
  init_lcd(lcd, {7, 57, 1, 1, 999});  // 349 x 63
  // Values from the shading formula, worked out by hand for these cells.
  const Pixel pixels[] = {
      {2, 2, rgb(208, 208, 0), rgb(138, 138, 0)},          // glass
      {346, 60, rgb(208, 208, 0), rgb(138, 138, 0)},       // glass, far corner
      {9, 4, rgb(208, 208, 0), rgb(138, 138, 0)},          // glass between two cells
      {4, 11, rgb(208, 208, 0), rgb(138, 138, 0)},         // glass between two rows
      {4, 4, rgb(167, 167, 0), rgb(111, 111, 0)},          // cell (0, 0)
      {172 + 4, 28 + 6, rgb(201, 201, 0), rgb(134, 134, 0)},  // cell (28, 3), its far corner
      {340, 52, rgb(171, 171, 0), rgb(114, 114, 0)},       // cell (56, 6)
      // The bevel's lines, each without its end point; the end points
      // that no other line covers keep the bitmap's black.
      {0, 0, rgb(0, 0, 16), rgb(0, 0, 16)},
      {347, 0, rgb(0, 0, 16), rgb(0, 0, 16)},
      {348, 0, kInk, kInk},
      {0, 61, rgb(0, 0, 16), rgb(0, 0, 16)},
      {0, 62, kInk, kInk},
      {1, 1, rgb(0, 0, 5), rgb(0, 0, 5)},
      {346, 1, rgb(0, 0, 5), rgb(0, 0, 5)},
      {347, 1, kInk, kInk},
      {1, 60, rgb(0, 0, 5), rgb(0, 0, 5)},
      {1, 61, kInk, kInk},
      {1, 62, rgb(32, 32, 64), rgb(32, 32, 64)},
      {347, 62, rgb(32, 32, 64), rgb(32, 32, 64)},
      {348, 62, rgb(32, 32, 64), rgb(32, 32, 64)},
      {348, 2, rgb(32, 32, 64), rgb(32, 32, 64)},
      {348, 1, kInk, kInk},
      {2, 61, rgb(64, 64, 96), rgb(64, 64, 96)},
      {345, 61, rgb(64, 64, 96), rgb(64, 64, 96)},
      {346, 61, kInk, kInk},
      {347, 61, rgb(64, 64, 96), rgb(64, 64, 96)},
      {347, 3, rgb(64, 64, 96), rgb(64, 64, 96)},
      {347, 2, kInk, kInk},
  };
  // Taken before the focus is given, since the display starts dimmed and lcd_focus switches it to
  // lit.
  const MemoryCanvas dimmed = painted(lcd);
  lcd_focus(lcd, true);
  const MemoryCanvas lit = painted(lcd);
  for (const Pixel& p : pixels) {
    EXPECT_EQ(lit.pixel(p.x, p.y), p.lit) << p.x << "," << p.y;
    EXPECT_EQ(dimmed.pixel(p.x, p.y), p.dimmed) << p.x << "," << p.y;
  }
  // The status display's centre cell glows at 204.
  EXPECT_EQ(lcd_cell_colour(kLcdLit, 40, 5, 487, 87), rgb(204, 204, 0));
}

// ----------------------------------------------------------------- change callback

// Every path that changes the text calls on_change once per change, with
// the display's mutex held; moves and refused characters do not.
TEST_F(LcdTest, ChangeCallbackFollowsEveryEditOfTheText) {
  struct Seen {
    LcdDisplay* lcd;
    std::vector<std::string> texts;
  };
  LcdDisplay lcd;
  init_lcd(lcd, {1, 20, 0, 1, 31});
  Seen seen{&lcd, {}};
  set_lcd_on_change(lcd, {[](void* c) {
                            auto* s = static_cast<Seen*>(c);
                            // Copies the text as it stands during the call, which shows that the
                            // callback runs after the change and not before it.
                            s->texts.push_back(s->lcd->text);
                          },
                          &seen});
  type(lcd, "12a3");  // 'a' is refused by a digits-only display
  lcd_key_down(lcd, key::left, {});
  lcd_key_down(lcd, key::back, {});
  lcd_key_down(lcd, key::del, {});
  lcd_key_down(lcd, key::home, {});
  lcd_key_down(lcd, key::back, {});  // nothing before the caret
  paste_lcd_text(lcd, "45", 2);
  set_lcd_text(lcd, "9");
  lcd_double_click(lcd);
  // Left puts the caret between 2 and 3, so Back gives "13" and Delete gives "1". Home and the
  // idle Back report nothing. The paste reports each character by itself, "41" then "451", while
  // set_lcd_text and the clearing double click report once each.
  EXPECT_EQ(seen.texts, (std::vector<std::string>{"1", "12", "123", "13", "1", "41", "451", "9", ""}));
}

// A read-only display does not scroll to the end of its text, so "1001" in three cells shows
// "100", with the triangle drawn over the last 0 to tell that more follows.
TEST_F(LcdTest, ANumberWiderThanTheDisplayEndsInTheRightTriangle) {
  LcdDisplay chars;
  init_lcd(chars, {1, 3, 1, 0, 999});
  set_lcd_text(chars, "1001");
  const MemoryCanvas canvas = painted(chars);
  EXPECT_TRUE(cell_shows(canvas, chars, 0, {'1'}));
  EXPECT_TRUE(cell_shows(canvas, chars, 1, {'0'}));
  EXPECT_TRUE(cell_shows(canvas, chars, 2, {'0', GLYPH_ARROW_RIGHT}));
}

// ----------------------------------------------------------------- through the host

class LcdWindowTest : public LcdTest {
 protected:
  void SetUp() override {
    // The base step comes first, so that windows are created with settings and status line already
    // reset.
    LcdTest::SetUp();
    parent_window = parent.open(host, 512, 200);
    ASSERT_NE(parent_window, nullptr);
  }
  // Declared before the parent so that it is destroyed after it: members go in reverse order.
  platform::HeadlessHost host;
  TestParent parent;
  platform::Window parent_window = nullptr;
};

TEST_F(LcdWindowTest, WindowSizeClassTimerAndMutexName) {
  LcdDisplay first, second;
  ASSERT_EQ(create_lcd(first, host, parent_window, 10, 32, {7, 57, 1, 1, 999}, "AYUDA"), 0);
  ASSERT_EQ(create_lcd(second, host, parent_window, 370, 104, {1, 12, 0, 1, 18}, ""), 0);
  EXPECT_EQ(host.spec_of(first.window).class_name, std::string(kLcdClassName));
  EXPECT_TRUE(host.spec_of(first.window).double_clicks);
  EXPECT_EQ(host.client_rect(first.window).width(), 349);
  EXPECT_EQ(host.client_rect(first.window).height(), 63);
  EXPECT_EQ(host.timers_of(first.window).at(kControlTimerId), kControlTimerPeriodMs);
  int a = -1, b = -1;
  // The serial number depends on how many displays were created before, so the test reads it and
  // compares the two. Rebuilding the name from the number catches trailing characters, which
  // sscanf would ignore.
  ASSERT_EQ(std::sscanf(first.mutex_name, "lcdmutex%d", &a), 1);
  ASSERT_EQ(std::sscanf(second.mutex_name, "lcdmutex%d", &b), 1);
  EXPECT_EQ(std::string(first.mutex_name), "lcdmutex" + std::to_string(a));
  EXPECT_EQ(b, a + 1);
  // window_rect is in screen coordinates, so the parent's client origin is subtracted to get back
  // the position given to create_lcd.
  const platform::Point origin = host.client_to_screen(parent_window, {0, 0});
  EXPECT_EQ(host.window_rect(first.window).left - origin.x, 10);
  EXPECT_EQ(host.window_rect(first.window).top - origin.y, 32);
  EXPECT_TRUE(host.is_visible(first.window));
  EXPECT_EQ(second.look, kLcdDimmed);
  move_lcd(second, 370, 82);
  EXPECT_EQ(host.client_rect(second.window).width(), lcd_window_width(12));
  destroy_lcd(first);
  destroy_lcd(second);
  EXPECT_EQ(first.window, nullptr);
  EXPECT_EQ(first.mutex, nullptr);
}

// A paste obeys the same filter and limit as typing, but line breaks go in as they are, two bytes
// each.
TEST_F(LcdWindowTest, PasteWithShiftInsertOrCtrlVKeepsLineBreaks) {
  LcdDisplay message, phone;
  ASSERT_EQ(create_lcd(message, host, parent_window, 10, 32, {7, 57, 1, 1, 999}, ""), 0);
  ASSERT_EQ(create_lcd(phone, host, parent_window, 370, 104, {1, 12, 0, 1, 18}, ""), 0);
  host.set_clipboard_text("ab\r\ncd");
  host.click(message.window, 5, 5);
  EXPECT_EQ(host.focus(), message.window);
  EXPECT_EQ(message.look, kLcdLit);
  host.key_down(key::insert, {true, false});
  EXPECT_EQ(lcd_text(message), "ab\r\ncd");
  host.key_down('V', {false, true});
  EXPECT_EQ(lcd_text(message), "ab\r\ncdab\r\ncd");
  EXPECT_EQ(message.insert_mode, 1);  // Shift+Insert pastes, it does not switch modes
  // The line break bytes show as empty cells.
  EXPECT_TRUE(cell_shows(painted(message), message, 2, {}));
  // A zero byte would end the text: it is left out.
  host.set_clipboard_text(std::string("x\0y\0", 4));
  host.key_down('V', {false, true});
  EXPECT_EQ(lcd_text(message), "ab\r\ncdab\r\ncdxy");
  EXPECT_EQ(message.caret, 14);

  // The digits are kept in order and the rest is left out, until the 18 - 3 = 15 that fit are
  // reached.
  host.set_clipboard_text("6 00-11x2233445566778899");
  host.click(phone.window, 5, 5);
  EXPECT_EQ(message.look, kLcdDimmed);
  host.key_down('V', {false, true});
  EXPECT_EQ(lcd_text(phone), "600112233445566");
}

TEST_F(LcdWindowTest, TypingDoubleClickAndBlinkThroughTheWindow) {
  LcdDisplay name;
  ASSERT_EQ(create_lcd(name, host, parent_window, 160, 104, {1, 20, 1, 1, 31}, ""), 0);
  host.click(name.window, 1, 1);
  host.type_text("Ana Maria de los Angeles");
  EXPECT_EQ(lcd_text(name), "Ana Maria de los Angeles");
  // 24 characters in 20 cells: 24 - 19 = 5.
  EXPECT_EQ(name.first_visible, 5);
  // Read first because the phase at this point is not fixed; the test is about one flip in 250 ms.
  const int blink = name.blink;
  host.advance_time(250);
  EXPECT_EQ(name.blink, 1 - blink);
  host.double_click(name.window, 1, 1);
  EXPECT_EQ(lcd_text(name), "");
  EXPECT_EQ(name.caret, 0);
  EXPECT_EQ(name.first_visible, 0);
  // The composed window shows the lit glass.
  const MemoryCanvas shown = host.compose_client(parent_window);
  EXPECT_EQ(shown.pixel(160 + 2, 104 + 2), rgb(208, 208, 0));
}

// A read-only display can hold the focus, yet pasting, deleting, typing and double clicking leave
// "042" alone. It is lit from its creation on, with the focus or without.
TEST_F(LcdWindowTest, ReadOnlyDisplayTakesTheFocusButIgnoresEdits) {
  LcdDisplay name, counter;
  ASSERT_EQ(create_lcd(name, host, parent_window, 160, 104, {1, 20, 1, 1, 31}, ""), 0);
  ASSERT_EQ(create_lcd(counter, host, parent_window, 10, 10, {1, 3, 1, 0, 999}, ""), 0);
  EXPECT_EQ(counter.look, kLcdLit);
  set_lcd_text(counter, "042");
  host.set_clipboard_text("9");
  host.click(name.window, 1, 1);
  host.click(counter.window, 1, 1);
  EXPECT_EQ(host.focus(), counter.window);
  EXPECT_EQ(name.look, kLcdDimmed);
  EXPECT_EQ(counter.look, kLcdLit);
  host.key_down(key::insert, {true, false});
  host.key_down('V', {false, true});
  host.key_down(key::back);
  host.key_down(key::del);
  host.type_text("7");
  host.double_click(counter.window, 1, 1);
  EXPECT_EQ(lcd_text(counter), "042");
  // Shift+Insert is a paste key here too: it is refused, and does not fall back to switching the
  // mode.
  EXPECT_EQ(counter.insert_mode, 1);
  // Losing the focus leaves a read-only display lit.
  host.click(name.window, 1, 1);
  EXPECT_EQ(counter.look, kLcdLit);
  EXPECT_EQ(name.look, kLcdLit);
}

// The help text needs the setting on, a registered front window in the foreground, and a pointer
// at rest over the display. Moving the pointer by a single pixel ends the rest, and the next 250
// ms hide the tooltip.
TEST_F(LcdWindowTest, TooltipShowsWhileThePointerRests) {
  settings().help_shown = 1;
  add_front_window(parent_window);
  host.set_foreground_window(parent_window);
  LcdDisplay status;
  ASSERT_EQ(create_lcd(status, host, parent_window, 10, 10, {10, 80, 1, 0, 20}, "AYUDA"), 0);
  EXPECT_EQ(host.parent_of(status.help.tooltip.window), parent_window);
  host.set_pointer(host.client_to_screen(status.window, {400, 40}));
  host.advance_time(500);
  EXPECT_TRUE(tooltip_shown(status.help.tooltip));
  // Five letters of 6 pixels plus 5 make 35.
  EXPECT_EQ(host.window_rect(status.help.tooltip.window).width(), 6 * 5 + 5);
  EXPECT_EQ(host.window_rect(status.help.tooltip.window).height(), 13);
  host.set_pointer(host.client_to_screen(status.window, {401, 40}));
  host.advance_time(250);
  EXPECT_FALSE(tooltip_shown(status.help.tooltip));
  remove_front_window(parent_window);
}

// A tick repaints a display only for what it alone brings: the caret's
// blink while focused. A text set from elsewhere asks for its repaint at
// once, as an idle window's displays get no ticks.
TEST_F(LcdWindowTest, TicksRepaintOnlyWhatChanged) {
  LcdDisplay counter, name;
  ASSERT_EQ(create_lcd(counter, host, parent_window, 10, 10, {1, 3, 1, 0, 999}, ""), 0);
  ASSERT_EQ(create_lcd(name, host, parent_window, 10, 40, {1, 20, 1, 1, 31}, ""), 0);
  // Paints first and then lets one period pass, so that needs_paint afterwards tells what this
  // tick asked for and nothing older.
  const auto tick = [&] {
    host.paint_pending();
    host.advance_time(kControlTimerPeriodMs);
  };
  // Clears away the painting that creation asked for before the checks start.
  tick();
  for (int i = 0; i < 3; ++i) {
    tick();
    EXPECT_FALSE(host.needs_paint(counter.window)) << i;
    EXPECT_FALSE(host.needs_paint(name.window)) << i;  // unfocused: its caret never shows
  }
  set_lcd_text(counter, "042");  // as a worker does
  EXPECT_TRUE(host.needs_paint(counter.window));
  for (int i = 0; i < 2; ++i) {
    tick();
    EXPECT_FALSE(host.needs_paint(counter.window)) << i;  // and only once
  }

  // With the focus each tick flips the caret, and both phases need a paint: one to draw it, one to
  // take it away.
  host.set_focus(name.window);
  for (int i = 0; i < 4; ++i) {
    tick();
    EXPECT_TRUE(host.needs_paint(name.window)) << i;  // the caret comes and goes
    EXPECT_FALSE(host.needs_paint(counter.window)) << i;
  }

  // A display that is not painted (hidden) is asked once per change.
  host.paint_pending();
  host.show_window(counter.window, platform::show::hide);
  host.reset_call_counts();
  set_lcd_text(counter, "043");
  host.advance_time(4 * kControlTimerPeriodMs);
  EXPECT_EQ(host.call_counts().paints, 0);
  // Without this the name's blinking caret would be counted. Losing the focus asks for a repaint
  // itself, so the counters are reset after it, not before.
  host.set_focus(nullptr);
  host.reset_call_counts();
  host.advance_time(4 * kControlTimerPeriodMs);
  EXPECT_EQ(host.call_counts().invalidates, 0);
  host.show_window(counter.window, platform::show::show);
  // Showing the window again and painting it must leave the text set while it was hidden.
  host.paint_pending();
  EXPECT_EQ(lcd_text(counter), "043");
}

// Which events ask for a repaint at once rather than at the next tick.
struct RepaintCase {
  const char* name;
  int editable;
  // A plain function pointer, so the lambdas in the table capture nothing and get the host and
  // display as arguments.
  void (*act)(platform::HeadlessHost& host, LcdDisplay& lcd);
  bool repaints;
};

class LcdRepaints : public LcdWindowTest, public testing::WithParamInterface<RepaintCase> {};

TEST_P(LcdRepaints, OnlyWhatChangesSomething) {
  const RepaintCase& c = GetParam();
  LcdDisplay lcd;
  ASSERT_EQ(create_lcd(lcd, host, parent_window, 10, 10, {1, 20, 1, c.editable, 31}, ""), 0);
  // Set before the paint below, so its own repaint request is out of the way. The caret at 3 is
  // what makes the Right key idle and lets the click at the first cell move it.
  set_lcd_text(lcd, "abc");  // an editable display's caret goes to the end
  host.set_focus(lcd.window);
  // Paints now, so the window owes nothing when the action starts.
  host.update_window(lcd.window);
  c.act(host, lcd);
  EXPECT_EQ(host.needs_paint(lcd.window), c.repaints);
}

// What counts is whether the event changed something, not which kind it is: Left moves the caret
// and asks for a paint, Right at the end does not. Losing the focus asks for one even when
// read-only; gaining it does not in that case.
const RepaintCase kRepaints[] = {
    {"TypedCharacter", 1, [](platform::HeadlessHost& h, LcdDisplay&) { h.type_char('x'); }, true},
    {"ControlCharacter", 1, [](platform::HeadlessHost& h, LcdDisplay&) { h.type_char('\t'); },
     false},
    {"KeyThatMovesTheCaret", 1,
     [](platform::HeadlessHost& h, LcdDisplay&) { h.key_down(key::left); }, true},
    {"KeyWithNothingToDo", 1,
     [](platform::HeadlessHost& h, LcdDisplay&) { h.key_down(key::right); }, false},
    {"Paste", 1,
     [](platform::HeadlessHost& h, LcdDisplay&) {
       h.set_clipboard_text("z");
       h.key_down('V', {false, true});
     },
     true},
    {"Click", 1, [](platform::HeadlessHost& h, LcdDisplay& l) { h.mouse_down(l.window, 1, 1); },
     true},
    {"DoubleClick", 1,
     [](platform::HeadlessHost& h, LcdDisplay& l) { h.double_click(l.window, 1, 1); }, true},
    {"FocusLost", 1, [](platform::HeadlessHost& h, LcdDisplay&) { h.set_focus(nullptr); }, true},
    {"ReadOnlyFocusLost", 0, [](platform::HeadlessHost& h, LcdDisplay&) { h.set_focus(nullptr); },
     true},
    {"ReadOnlyFocusGained", 0,
     [](platform::HeadlessHost& h, LcdDisplay& l) {
       // The focus is dropped and that repaint is painted first, so the gain alone is measured.
       h.set_focus(nullptr);
       h.update_window(l.window);
       h.set_focus(l.window);
     },
     false},
    {"ReadOnlyDoubleClick", 0,
     [](platform::HeadlessHost& h, LcdDisplay& l) { h.double_click(l.window, 1, 1); }, false},
    {"ReadOnlyBackspace", 0, [](platform::HeadlessHost& h, LcdDisplay&) { h.key_down(key::back); },
     false},
};
INSTANTIATE_TEST_SUITE_P(Events, LcdRepaints, testing::ValuesIn(kRepaints),
                         [](const testing::TestParamInfo<RepaintCase>& info) {
                           return info.param.name;
                         });

}  // namespace
