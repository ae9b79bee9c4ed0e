// The program's own 6 x 8 pixel font and its colour images, drawn pixel by
// pixel onto a Canvas. Nothing erases a background: pixels without ink and
// key-coloured image pixels are left as they were.
#pragma once
#include "base/canvas.h"

constexpr int kGlyphWidth = 6;
constexpr int kGlyphHeight = 8;
constexpr int kGlyphCount = 148;

// Symbol glyphs at codes whose Latin-1 letters the font does not carry.
constexpr unsigned char GLYPH_BLOCK_LOW = 0xFC;    // underline caret
constexpr unsigned char GLYPH_BLOCK_FULL = 0xFD;   // block caret
constexpr unsigned char GLYPH_ARROW_LEFT = 0xFE;   // solid triangle pointing left
constexpr unsigned char GLYPH_ARROW_RIGHT = 0xFF;  // solid triangle pointing right
constexpr unsigned char GLYPH_ARROW_UP = 0xF8;
constexpr unsigned char GLYPH_CROSS = 0xF9;

// The codes of 0x80 and above that have a glyph, in table order: their
// glyphs follow the 128 glyphs of 0x00-0x7F.
inline constexpr unsigned char kHighGlyphCodes[kGlyphCount - 128] = {
    0xFC, 0xFD, 0xD1, 0xF1, 0xA1, 0xBF, 0xE1, 0xE9, 0xED, 0xF3,
    0xFA, 0xC1, 0xC9, 0xCD, 0xD3, 0xDA, 0xFE, 0xFF, 0xF8, 0xF9,
};

// The transparent colour of every image: R 48, G 24, B 44.
constexpr Colour IMAGE_KEY_COLOUR = 0x002C1830;

// A colour image: width x height COLORREF values, bottom row first, each row
// left to right. The pixels are constant artwork owned by the program.
struct Image {
  int width;
  int height;
  const Colour* pixels;
};

// The 48 bytes (8 rows of 6, 1 = ink) of the glyph for a code, or nullptr
// when the code has no glyph.
const unsigned char* glyph_bits(unsigned char code);

// Glyph of code at text cell (column, row) from the origin.
void draw_glyph(Canvas& canvas, int origin_x, int origin_y, int column, int row, int code,
                Colour colour);
// n glyph cells in one row, from text cell (column, row) of the origin,
// drawn over what background holds at the same place: the cells' whole
// 6 x 8 blocks come from background with the glyphs' ink on them. The same
// as copy_block of the cells and draw_glyph of each, in one pass.
void draw_glyphs_over(Canvas& canvas, const Canvas& background, int origin_x, int origin_y,
                      int column, int row, const unsigned char* codes, int n, Colour colour);
// A zero-terminated string with the grid origin at (x + 1, y + 1); a line
// feed starts the next row.
void draw_text(Canvas& canvas, int x, int y, const char* text, Colour colour);
// An image with its top-left corner at (x, y); pressed draws it one pixel
// lower right and greener.
void draw_image(Canvas& canvas, int x, int y, int width, int height, const Colour* pixels,
                bool pressed);
inline void draw_image(Canvas& canvas, int x, int y, const Image& image, bool pressed) {
  draw_image(canvas, x, y, image.width, image.height, image.pixels, pressed);
}
// A mask of width x height bytes (non-zero: ink), row after row from the
// top, drawn in one colour with its top-left corner at (x, y); the other
// pixels keep what is there.
void draw_mask(Canvas& canvas, int x, int y, int width, int height, const unsigned char* bits,
               Colour colour);
// The colour a pixel takes in the pressed look.
Colour pressed_colour(Colour colour);
// The pressed look's colours of count image pixels, worked out once for a
// face drawn pressed often; key-coloured pixels stay key-coloured. False when
// a pixel's pressed colour is the key colour itself, which such a copy
// cannot tell from a transparent one.
bool press_image_pixels(const Colour* pixels, int count, Colour* pressed);
// An image whose pixels are in the pressed look already (press_image_pixels),
// drawn where the pressed look lies: the same as draw_image of the plain
// pixels, pressed.
void draw_pressed_image(Canvas& canvas, int x, int y, int width, int height,
                        const Colour* pressed);
