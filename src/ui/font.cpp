#include "ui/font.h"

#include <array>
#include <cstddef>

namespace {

// A glyph as written in font_glyphs.inc: 7 rows of 5 characters, '#' ink.
struct GlyphArt {
  unsigned char code;
  const char* rows;
};

constexpr GlyphArt kGlyphArt[] = {
#include "ui/font_glyphs.inc"
};

// Table slot of a code, or -1 when the code has no glyph.
constexpr int glyph_index(unsigned char code) {
  if (code < 0x80) return code;
  for (int i = 0; i < kGlyphCount - 128; ++i) {
    if (kHighGlyphCodes[i] == code) return 128 + i;
  }
  return -1;
}

constexpr int kGlyphBytes = kGlyphWidth * kGlyphHeight;
using GlyphTable = std::array<unsigned char, kGlyphCount * kGlyphBytes>;

// The 148 glyphs back to back, 48 bytes each (8 rows of 6, 1 = ink).
constexpr GlyphTable build_glyph_table() {
  GlyphTable table{};
  for (const GlyphArt& art : kGlyphArt) {
    const int index = glyph_index(art.code);
    for (int row = 0; row < 7; ++row) {
      for (int column = 0; column < 5; ++column) {
        const std::size_t at = static_cast<std::size_t>(index) * kGlyphBytes +
                               (row + 1) * kGlyphWidth + (column + 1);
        table[at] = art.rows[row * 5 + column] == '#' ? 1 : 0;
      }
    }
  }
  return table;
}

// Every art entry is a code that owns a table slot, written 35 characters
// long, and no code is drawn twice.
constexpr bool glyph_art_is_sound() {
  bool seen[256] = {};
  for (const GlyphArt& art : kGlyphArt) {
    if (glyph_index(art.code) < 0 || art.code <= 0x20 || art.code == 0x7F) return false;
    if (seen[art.code]) return false;
    seen[art.code] = true;
    int length = 0;
    while (art.rows[length] != '\0') {
      if (art.rows[length] != '#' && art.rows[length] != '.') return false;
      ++length;
    }
    if (length != 35) return false;
  }
  // Every printable ASCII character and every high code has art.
  for (int code = 0x21; code < 0x7F; ++code) {
    if (!seen[code]) return false;
  }
  for (unsigned char code : kHighGlyphCodes) {
    if (!seen[code]) return false;
  }
  return true;
}
static_assert(glyph_art_is_sound(), "font_glyphs.inc: bad or missing glyph art");

constexpr GlyphTable kGlyphTable = build_glyph_table();

}  // namespace

const unsigned char* glyph_bits(unsigned char code) {
  const int index = glyph_index(code);
  if (index < 0) return nullptr;
  return kGlyphTable.data() + static_cast<std::size_t>(index) * kGlyphBytes;
}

void draw_glyph(Canvas& canvas, int origin_x, int origin_y, int column, int row, int code,
                Colour colour) {
  const unsigned char* bits = glyph_bits(static_cast<unsigned char>(code & 0xFF));
  if (bits == nullptr) return;
  const int left = origin_x + kGlyphWidth * column;
  const int top = origin_y + kGlyphHeight * row;
  for (int i = 0; i < kGlyphHeight; ++i) {
    for (int j = 0; j < kGlyphWidth; ++j) {
      if (bits[i * kGlyphWidth + j]) canvas.set_pixel(left + j, top + i, colour);
    }
  }
}

void draw_text(Canvas& canvas, int x, int y, const char* text, Colour colour) {
  int column = 0;
  int row = 0;
  for (const char* at = text; *at != '\0'; ++at) {
    const unsigned char code = static_cast<unsigned char>(*at);
    if (code == '\n') {
      column = 0;
      ++row;
      continue;
    }
    draw_glyph(canvas, x + 1, y + 1, column, row, code, colour);
    ++column;
  }
}

Colour pressed_colour(Colour colour) {
  const int r = red_of(colour);
  int g = green_of(colour);
  int b = blue_of(colour);
  if (g <= 32) {
    g += 8;
  } else {
    g = g * 2 > 255 ? 255 : g * 2;
    b /= 4;
  }
  return rgb(r, g, b);
}

void draw_image(Canvas& canvas, int x, int y, int width, int height, const Colour* pixels,
                bool pressed) {
  for (int r = 0; r < height; ++r) {
    const Colour* row = pixels + static_cast<std::size_t>(r) * width;
    for (int c = 0; c < width; ++c) {
      const Colour colour = row[c];
      if (colour == IMAGE_KEY_COLOUR) continue;
      if (pressed) {
        canvas.set_pixel(x + c + 1, y + height - r, pressed_colour(colour));
      } else {
        canvas.set_pixel(x + c, y + height - 1 - r, colour);
      }
    }
  }
}
