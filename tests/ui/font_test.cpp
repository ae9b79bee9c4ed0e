#include "ui/font.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr Colour kPaper = rgb(1, 2, 3);
constexpr Colour kInk = rgb(200, 100, 50);

// The letter art of a cell as the font promises it: 7 rows of 5, '#' ink.
struct CellArt {
  int code;
  const char* rows[7];
};

// Every pixel of the canvas: ink exactly where the art of each listed cell
// has '#', paper everywhere else.
struct Expected {
  int left;  // pixel position of the cell's column 0
  int top;   // pixel position of the cell's row 0
  const CellArt* art;
};

void expect_canvas(const MemoryCanvas& canvas, const std::vector<Expected>& cells) {
  MemoryCanvas expected(canvas.width(), canvas.height(), kPaper);
  for (const Expected& cell : cells) {
    for (int i = 0; i < 7; ++i) {
      for (int j = 0; j < 5; ++j) {
        if (cell.art->rows[i][j] == '#') expected.set_pixel(cell.left + 1 + j, cell.top + 1 + i, kInk);
      }
    }
  }
  for (int y = 0; y < canvas.height(); ++y) {
    for (int x = 0; x < canvas.width(); ++x) {
      ASSERT_EQ(canvas.pixel(x, y), expected.pixel(x, y)) << "at (" << x << ", " << y << ")";
    }
  }
}

const CellArt kCapitalA = {'A', {".###.", "#...#", "#...#", "#...#", "#####", "#...#", "#...#"}};
const CellArt kSmallAAcute = {0xE1, {"...#.", "..#..", ".###.", "....#", ".####", "#...#", ".####"}};
const CellArt kArrowUp = {0xF8, {"..#..", ".###.", "#.#.#", "..#..", "..#..", "..#..", "..#.."}};
const CellArt kCross = {0xF9, {"#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"}};
const CellArt kBlockLow = {0xFC, {".....", ".....", ".....", ".....", "#####", "#####", "#####"}};
const CellArt kBlockFull = {0xFD, {"#####", "#####", "#####", "#####", "#####", "#####", "#####"}};
const CellArt kArrowLeft = {0xFE, {"...#.", "..##.", ".###.", "####.", ".###.", "..##.", "...#."}};
const CellArt kArrowRight = {0xFF, {"#....", "##...", "###..", "####.", "###..", "##...", "#...."}};

class GlyphArtTest : public testing::TestWithParam<const CellArt*> {};

// The glyph lands at origin + (6 column, 8 row), with exactly its art as ink.
TEST_P(GlyphArtTest, DrawsItsArtInItsCell) {
  const CellArt& art = *GetParam();
  MemoryCanvas canvas(40, 40, kPaper);
  draw_glyph(canvas, 5, 3, 2, 3, art.code, kInk);
  expect_canvas(canvas, {{5 + 12, 3 + 24, &art}});
}

INSTANTIATE_TEST_SUITE_P(Font, GlyphArtTest,
                         testing::Values(&kCapitalA, &kSmallAAcute, &kArrowUp, &kCross,
                                         &kBlockLow, &kBlockFull, &kArrowLeft, &kArrowRight));

TEST(Font, OnlyTheLow8BitsOfTheCodeCountAndNegativeCellsAreAllowed) {
  MemoryCanvas canvas(40, 20, kPaper);
  draw_glyph(canvas, 12, 8, -1, -1, 0x100 + 'A', kInk);
  expect_canvas(canvas, {{6, 0, &kCapitalA}});
}

TEST(Font, EveryPrintableAsciiAndEveryHighGlyphHasInkInsideTheLetterArea) {
  std::vector<int> codes;
  for (int c = 0x21; c < 0x7F; ++c) codes.push_back(c);
  for (int c : {0xFC, 0xFD, 0xD1, 0xF1, 0xA1, 0xBF, 0xE1, 0xE9, 0xED, 0xF3, 0xFA, 0xC1, 0xC9,
                0xCD, 0xD3, 0xDA, 0xFE, 0xFF, 0xF8, 0xF9})
    codes.push_back(c);
  for (int code : codes) {
    const unsigned char* bits = glyph_bits(static_cast<unsigned char>(code));
    ASSERT_NE(bits, nullptr) << code;
    int ink = 0;
    for (int i = 0; i < kGlyphHeight; ++i) {
      for (int j = 0; j < kGlyphWidth; ++j) {
        if (i == 0 || j == 0) {
          EXPECT_EQ(bits[i * kGlyphWidth + j], 0) << code;
        }
        ink += bits[i * kGlyphWidth + j];
      }
    }
    EXPECT_GT(ink, 0) << code;
  }
  // Control codes, space and DEL are empty glyphs, which still exist.
  for (int code : {0x00, 0x0D, 0x20, 0x7F}) {
    const unsigned char* bits = glyph_bits(static_cast<unsigned char>(code));
    ASSERT_NE(bits, nullptr);
    for (int k = 0; k < kGlyphWidth * kGlyphHeight; ++k) EXPECT_EQ(bits[k], 0);
  }
  for (int code : {0x80, 0xE8, 0xC0, 0xFB, 0xA0}) EXPECT_EQ(glyph_bits(code), nullptr) << code;
}

TEST(Font, AccentedLettersAreDistinctFromTheirPlainForms) {
  const std::pair<int, int> pairs[] = {{0xE1, 'a'}, {0xE9, 'e'}, {0xED, 'i'}, {0xF3, 'o'},
                                       {0xFA, 'u'}, {0xC1, 'A'}, {0xC9, 'E'}, {0xCD, 'I'},
                                       {0xD3, 'O'}, {0xDA, 'U'}, {0xD1, 'N'}, {0xF1, 'n'},
                                       {0xA1, '!'}, {0xBF, '?'},
                                       // accented capitals against their small letters
                                       {0xC1, 0xE1}, {0xC9, 0xE9}, {0xCD, 0xED}, {0xD3, 0xF3},
                                       {0xDA, 0xFA}};
  for (auto [accented, plain] : pairs) {
    const std::string a(reinterpret_cast<const char*>(glyph_bits(accented)), 48);
    const std::string b(reinterpret_cast<const char*>(glyph_bits(plain)), 48);
    EXPECT_NE(a, b) << accented;
  }
}

TEST(Font, TextGridStartsOneRightAndOneDown) {
  MemoryCanvas canvas(30, 20, kPaper);
  draw_text(canvas, 4, 2, "A\xE1", kInk);
  expect_canvas(canvas, {{5, 3, &kCapitalA}, {11, 3, &kSmallAAcute}});
}

TEST(Font, LineFeedStartsTheNextRowAtColumnZero) {
  MemoryCanvas canvas(30, 30, kPaper);
  draw_text(canvas, 0, 0, "\xE1\xE1\nA", kInk);
  expect_canvas(canvas, {{1, 1, &kSmallAAcute}, {7, 1, &kSmallAAcute}, {1, 9, &kCapitalA}});
}

// Blanks, control codes and codes without a glyph draw nothing but still
// take their cell; only the line feed is special.
TEST(Font, CodesWithoutInkStillTakeACell) {
  struct Case {
    const char* text;
    int column_of_a;
  };
  const Case cases[] = {
      {"A", 0},         {" A", 1},       {"\rA", 1},         {"\x01\x1F\x20\x7F" "A", 4},
      {"\x80" "A", 1},  {"\xE8" "A", 1}, {"\x80\xE8\xC0" "A", 3}, {"\t\x0B\x0C" "A", 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.column_of_a);
    MemoryCanvas canvas(50, 12, kPaper);
    draw_text(canvas, 0, 0, c.text, kInk);
    expect_canvas(canvas, {{1 + 6 * c.column_of_a, 1, &kCapitalA}});
  }
}

TEST(Font, EmptyStringDrawsNothing) {
  MemoryCanvas canvas(10, 10, kPaper);
  draw_text(canvas, 0, 0, "", kInk);
  expect_canvas(canvas, {});
}

TEST(Font, LatinLettersWithoutGlyphsShowTheSymbols) {
  struct Case {
    const char* text;  // one CP1252 letter
    const CellArt* shown;
  };
  const Case cases[] = {{"ü", &kBlockLow},  {"ý", &kBlockFull}, {"þ", &kArrowLeft},
                        {"ÿ", &kArrowRight}, {"ø", &kArrowUp},   {"ù", &kCross}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shown->code);
    ASSERT_EQ(std::string(c.text).size(), 1u);
    MemoryCanvas canvas(8, 10, kPaper);
    draw_text(canvas, 0, 0, c.text, kInk);
    expect_canvas(canvas, {{1, 1, c.shown}});
  }
}

TEST(Font, GlyphsClipAtTheCanvasEdge) {
  MemoryCanvas canvas(8, 8, kPaper);
  draw_text(canvas, -3, -3, "\xFD\xFD", kInk);
  // Full blocks: ink at x -1..3 and 5..9, y -1..5; the spacing column x 4.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      EXPECT_EQ(canvas.pixel(x, y), (x != 4 && y <= 5) ? kInk : kPaper) << x << "," << y;
    }
  }
}

// ---------------------------------------------------------------- images

constexpr Colour kBackdrop = rgb(7, 7, 7);

TEST(Image, StoredBottomRowFirstAndShiftedOneDownRightWhenPressed) {
  // 3 x 2: the first stored row is the lowest on screen.
  const Colour low0 = rgb(10, 1, 0), low1 = rgb(20, 2, 0), low2 = rgb(30, 3, 0);
  const Colour top0 = rgb(40, 4, 0), top1 = rgb(50, 5, 0), top2 = rgb(60, 6, 0);
  const Colour pixels[] = {low0, low1, low2, top0, top1, top2};

  MemoryCanvas normal(10, 10, kBackdrop);
  draw_image(normal, 2, 3, 3, 2, pixels, false);
  MemoryCanvas expected(10, 10, kBackdrop);
  expected.set_pixel(2, 3, top0);
  expected.set_pixel(3, 3, top1);
  expected.set_pixel(4, 3, top2);
  expected.set_pixel(2, 4, low0);
  expected.set_pixel(3, 4, low1);
  expected.set_pixel(4, 4, low2);
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(normal.pixel(x, y), expected.pixel(x, y)) << x << "," << y;

  MemoryCanvas pressed(10, 10, kBackdrop);
  draw_image(pressed, 2, 3, 3, 2, pixels, true);
  MemoryCanvas shifted(10, 10, kBackdrop);
  shifted.set_pixel(3, 4, pressed_colour(top0));
  shifted.set_pixel(4, 4, pressed_colour(top1));
  shifted.set_pixel(5, 4, pressed_colour(top2));
  shifted.set_pixel(3, 5, pressed_colour(low0));
  shifted.set_pixel(4, 5, pressed_colour(low1));
  shifted.set_pixel(5, 5, pressed_colour(low2));
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) EXPECT_EQ(pressed.pixel(x, y), shifted.pixel(x, y)) << x << "," << y;
  // The colours did change: green doubled or raised by 8.
  EXPECT_EQ(pressed.pixel(3, 5), rgb(10, 9, 0));
}

TEST(Image, KeyColourIsSkippedInBothLooksAndNearKeysAreDrawn) {
  const Colour near_keys[] = {rgb(49, 24, 44), rgb(48, 25, 44), rgb(48, 24, 45)};
  const Colour pixels[] = {IMAGE_KEY_COLOUR, near_keys[0], near_keys[1], near_keys[2]};
  EXPECT_EQ(IMAGE_KEY_COLOUR, rgb(48, 24, 44));
  for (bool pressed : {false, true}) {
    SCOPED_TRACE(pressed);
    MemoryCanvas canvas(6, 3, kBackdrop);
    draw_image(canvas, 0, 0, 4, 1, pixels, pressed);
    const int x = pressed ? 1 : 0;
    const int y = pressed ? 1 : 0;
    EXPECT_EQ(canvas.pixel(x, y), kBackdrop);
    for (int k = 0; k < 3; ++k) {
      const Colour want = pressed ? pressed_colour(near_keys[k]) : near_keys[k];
      EXPECT_EQ(canvas.pixel(x + 1 + k, y), want) << k;
    }
  }
}

TEST(Image, PressedColourRule) {
  struct Case {
    Colour in;
    Colour out;
  };
  const Case cases[] = {
      {rgb(0, 255, 0), rgb(0, 255, 0)},        // doubled green limited to 255
      {rgb(16, 8, 16), rgb(16, 16, 16)},       // low green: +8, blue kept
      {rgb(32, 64, 128), rgb(32, 128, 32)},    // doubled green, quartered blue
      {rgb(10, 32, 200), rgb(10, 40, 200)},    // 32 still belongs to the first rule
      {rgb(219, 184, 212), rgb(219, 255, 53)}, // the switch lamp lights up
      {rgb(5, 33, 7), rgb(5, 66, 1)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pressed_colour(c.in), c.out) << std::hex << c.in;
    MemoryCanvas canvas(3, 3, kBackdrop);
    draw_image(canvas, 0, 0, 1, 1, &c.in, true);
    EXPECT_EQ(canvas.pixel(1, 1), c.out);
  }
}

// ------------------------------------------------- memory and device paths

// A canvas that keeps its pixels out of reach: the font then draws pixel
// by pixel, the way every device is drawn on, which is the reference for
// its paths through memory.
class PixelByPixel final : public Canvas {
 public:
  explicit PixelByPixel(MemoryCanvas& inner) : inner_(inner) {}
  void set_pixel(int x, int y, Colour colour) override { inner_.set_pixel(x, y, colour); }
  void line(int x0, int y0, int x1, int y1, Colour colour) override { inner_.line(x0, y0, x1, y1, colour); }
  void fill_rect(int l, int t, int r, int b, Colour colour) override { inner_.fill_rect(l, t, r, b, colour); }
  void copy_block(int x, int y, int w, int h, const Canvas& source, int sx, int sy) override {
    inner_.copy_block(x, y, w, h, source, sx, sy);
  }
  Colour pixel(int x, int y) const override { return inner_.pixel(x, y); }
  int width() const override { return inner_.width(); }
  int height() const override { return inner_.height(); }

 private:
  MemoryCanvas& inner_;
};

// Pixels of every colour the tests care about, and the key.
MemoryCanvas speckled(int width, int height, unsigned seed) {
  MemoryCanvas c(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      seed = seed * 1103515245u + 12345u;
      c.set_pixel(x, y, (seed >> 8) & 0xFFFFFFu);
    }
  }
  return c;
}

void expect_same_pixels(const Canvas& a, const Canvas& b) {
  ASSERT_EQ(a.width(), b.width());
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) ASSERT_EQ(a.pixel(x, y), b.pixel(x, y)) << x << "," << y;
  }
}

// The same canvas in device-independent order (0x00RRGGBB), as a bitmap
// section holds it.
struct DeviceSurface {
  explicit DeviceSurface(const MemoryCanvas& from)
      : bits(static_cast<std::size_t>(from.width()) * from.height()) {
    PixelRows rows;
    rows.first = bits.data();
    rows.stride = from.width();
    rows.right = from.width();
    rows.bottom = from.height();
    rows.device_order = true;
    view = std::make_unique<CanvasView>(rows, 0, 0, from.width(), from.height());
    view->copy_block(0, 0, from.width(), from.height(), from, 0, 0);
  }
  std::vector<std::uint32_t> bits;
  std::unique_ptr<CanvasView> view;
};

// A drawing on a 16 x 6 speckled canvas in memory and on the same canvas in
// device order gives the pixels it gives drawn pixel by pixel.
template <typename Draw>
void expect_rows_draw_as_pixel_by_pixel(unsigned seed, Draw draw) {
  MemoryCanvas expected = speckled(16, 6, seed);
  MemoryCanvas fast = expected;
  DeviceSurface device(expected);
  PixelByPixel reference(expected);
  draw(reference);
  draw(fast);
  draw(*device.view);
  expect_same_pixels(fast, expected);
  expect_same_pixels(*device.view, expected);
}

TEST(Font, RowsOfCellsOverABackgroundDrawAsCopyThenGlyphs) {
  const MemoryCanvas background = speckled(6 * 70 + 9, 30, 1);
  std::vector<unsigned char> codes(256);
  for (int c = 0; c < 256; ++c) codes[c] = static_cast<unsigned char>(c);
  for (int first = 0; first < 256; first += 64) {
    SCOPED_TRACE(first);
    MemoryCanvas expected = speckled(background.width(), 30, 2);
    MemoryCanvas fast = expected;
    DeviceSurface device(expected);
    PixelByPixel reference(expected);
    // Runs of 64 and of 3 (an odd pair), at an origin that is no multiple of 6.
    for (const auto& [row, n] : {std::pair{0, 64}, std::pair{2, 3}}) {
      reference.copy_block(4 + 6 * 1, 5 + 8 * row, 6 * n, 8, background, 4 + 6 * 1, 5 + 8 * row);
      for (int k = 0; k < n; ++k) draw_glyph(reference, 4, 5, 1 + k, row, codes[first + k], kInk);
      draw_glyphs_over(fast, background, 4, 5, 1, row, &codes[first], n, kInk);
      draw_glyphs_over(*device.view, background, 4, 5, 1, row, &codes[first], n, kInk);
    }
    expect_same_pixels(fast, expected);
    expect_same_pixels(*device.view, expected);
  }
}

TEST(Font, RowsOfCellsInPlaceAndOverTheEdgeDrawAsGlyphs) {
  const unsigned char text[] = "Hola, \xE1 \xFD\xFC  mundo";
  const int n = static_cast<int>(sizeof text) - 1;
  for (const int x : {3, -10, 60}) {  // inside, over the left edge, over the right edge
    SCOPED_TRACE(x);
    MemoryCanvas expected = speckled(100, 12, 3);
    MemoryCanvas fast = expected;
    PixelByPixel reference(expected);
    for (int k = 0; k < n; ++k) draw_glyph(reference, x, 2, k, 0, text[k], kInk);
    draw_glyphs_over(fast, fast, x, 2, 0, 0, text, n, kInk);
    expect_same_pixels(fast, expected);
  }
}

TEST(Image, MemoryAndDevicePathsDrawAsPixelByPixel) {
  // 13 wide: vectors of four and a tail; every tenth pixel the key; greens
  // on both sides of the pressed look's limit.
  constexpr int kWidth = 13;
  constexpr int kHeight = 3;
  std::vector<Colour> pixels(kWidth * kHeight);
  for (int i = 0; i < kWidth * kHeight; ++i) {
    pixels[i] = i % 10 == 0 ? IMAGE_KEY_COLOUR : rgb(17 * i, (i * 37) % 256, 255 - 5 * i);
  }
  pixels[3] = rgb(1, 32, 9);
  pixels[4] = rgb(1, 33, 9);
  pixels[5] = rgb(1, 128, 255);
  for (const bool pressed : {false, true}) {
    for (const int x : {1, -5, 9}) {  // inside, over the left edge, over the right edge
      SCOPED_TRACE(testing::Message() << pressed << " " << x);
      expect_rows_draw_as_pixel_by_pixel(4, [&](Canvas& canvas) {
        draw_image(canvas, x, -1, kWidth, kHeight, pixels.data(), pressed);
      });
    }
  }
}

TEST(Mask, MemoryAndDevicePathsDrawAsPixelByPixel) {
  // 13 wide: vectors of four and a tail; ink bytes other than 1 count too;
  // the middle row has two groups of four without ink.
  constexpr int kWidth = 13;
  constexpr int kHeight = 3;
  std::vector<unsigned char> bits(kWidth * kHeight);
  for (int i = 0; i < kWidth * kHeight; ++i) {
    bits[i] = static_cast<unsigned char>(i % 3 == 0 || (i >= 17 && i < 25) ? 0 : i);
  }
  const Colour ink = rgb(192, 192, 255);
  for (const int x : {1, -5, 9}) {  // inside, over the left edge, over the right edge
    SCOPED_TRACE(x);
    expect_rows_draw_as_pixel_by_pixel(5, [&](Canvas& canvas) {
      draw_mask(canvas, x, -1, kWidth, kHeight, bits.data(), ink);
    });
  }
}

}  // namespace
