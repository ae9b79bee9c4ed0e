#include "ui/font.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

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

// Each glyph row as a bit mask, bit j the ink of column j: what the fast
// path walks instead of 48 bytes.
using GlyphMasks = std::array<unsigned char, kGlyphCount * kGlyphHeight>;
constexpr GlyphMasks build_glyph_masks() {
  GlyphMasks masks{};
  for (int g = 0; g < kGlyphCount; ++g) {
    for (int i = 0; i < kGlyphHeight; ++i) {
      unsigned char m = 0;
      for (int j = 0; j < kGlyphWidth; ++j) {
        if (kGlyphTable[static_cast<std::size_t>(g) * kGlyphBytes + i * kGlyphWidth + j]) {
          m = static_cast<unsigned char>(m | (1u << j));
        }
      }
      masks[static_cast<std::size_t>(g) * kGlyphHeight + i] = m;
    }
  }
  return masks;
}
constexpr GlyphMasks kGlyphMasks = build_glyph_masks();
constexpr bool first_rows_empty() {
  for (int g = 0; g < kGlyphCount; ++g) {
    if (kGlyphMasks[static_cast<std::size_t>(g) * kGlyphHeight] != 0) return false;
  }
  return true;
}
static_assert(first_rows_empty(), "row 0 of every glyph is empty");

// Table slot of every code, -1 for none: one look-up per cell.
using SlotTable = std::array<short, 256>;
constexpr SlotTable build_slots() {
  SlotTable slots{};
  for (int code = 0; code < 256; ++code) {
    slots[code] = static_cast<short>(glyph_index(static_cast<unsigned char>(code)));
  }
  return slots;
}
constexpr SlotTable kGlyphSlots = build_slots();

// For each row mask, lanes of all ones where the row has ink (the last two
// of eight lanes unused), so that a row is written without a branch per
// pixel, four pixels at a time where the processor has vectors.
struct alignas(16) RowLanes {
  std::uint32_t lane[8];
};
using LaneTable = std::array<RowLanes, 1 << kGlyphWidth>;
constexpr LaneTable build_lanes() {
  LaneTable table{};
  for (int m = 0; m < (1 << kGlyphWidth); ++m) {
    for (int j = 0; j < kGlyphWidth; ++j) table[m].lane[j] = (m >> j) & 1 ? 0xFFFFFFFFu : 0u;
  }
  return table;
}
constexpr LaneTable kLanes = build_lanes();

// Four pixels as one value: the compiler's vector type, a processor
// vector where there is one. Vectors stay inside this file, so the way a
// build without SSE passes them between functions does not matter.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wpsabi"
#endif
typedef std::uint32_t Pixels4 __attribute__((vector_size(16)));

inline Pixels4 load4(const std::uint32_t* p) {
  Pixels4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void store4(std::uint32_t* p, Pixels4 v) { std::memcpy(p, &v, sizeof v); }

// Four pixels with the ink where the lanes are set.
inline Pixels4 inked(Pixels4 pixels, Pixels4 lanes, std::uint32_t ink) {
  return (pixels & ~lanes) | (ink & lanes);
}

// One glyph row of six pixels: `under` with the ink where the mask has it,
// written to `out` (which may be `under` itself).
inline void ink_row(std::uint32_t* out, const std::uint32_t* under, unsigned mask,
                    std::uint32_t ink) {
  const std::uint32_t* lane = kLanes[mask].lane;
  const Pixels4 pixels = inked(load4(under), load4(lane), ink);
  const std::uint32_t p4 = (under[4] & ~lane[4]) | (ink & lane[4]);
  const std::uint32_t p5 = (under[5] & ~lane[5]) | (ink & lane[5]);
  store4(out, pixels);
  out[4] = p4;
  out[5] = p5;
}

// The same row of two neighbouring cells: twelve pixels, three vectors,
// the lanes made from the two masks' bits.
inline void ink_row_pair(std::uint32_t* out, const std::uint32_t* under, unsigned first,
                         unsigned second, std::uint32_t ink) {
  const std::uint32_t m = first | (second << kGlyphWidth);
  const Pixels4 bits = {m, m, m, m};
  const Pixels4 low = {1u, 2u, 4u, 8u};
  const Pixels4 middle = low << 4;
  const Pixels4 high = low << 8;
  const Pixels4 p0 = inked(load4(under), (Pixels4)((bits & low) == low), ink);
  const Pixels4 p1 = inked(load4(under + 4), (Pixels4)((bits & middle) == middle), ink);
  const Pixels4 p2 = inked(load4(under + 8), (Pixels4)((bits & high) == high), ink);
  store4(out, p0);
  store4(out + 4, p1);
  store4(out + 8, p2);
}

constexpr int kRunCells = 64;
// Blank cells in a row from which copying beats inking.
constexpr int kBlankStretch = 4;

// Whether each glyph slot has no ink at all.
using BlankTable = std::array<bool, kGlyphCount>;
constexpr BlankTable build_blanks() {
  BlankTable blank{};
  for (int g = 0; g < kGlyphCount; ++g) {
    blank[g] = true;
    for (int i = 0; i < kGlyphHeight; ++i) {
      if (kGlyphMasks[static_cast<std::size_t>(g) * kGlyphHeight + i] != 0) blank[g] = false;
    }
  }
  return blank;
}
constexpr BlankTable kGlyphBlank = build_blanks();
constexpr unsigned char kBlankMasks[kGlyphHeight] = {};

// n cells' blocks from `under` with the glyphs' ink, into `rows`, both
// holding the cells whole.
template <bool kBlack>
void ink_cells(const PixelRows& rows, const PixelRows& under, int left, int top,
               const unsigned char* codes, int n, std::uint32_t ink_pixel) {
  const std::uint32_t ink = kBlack ? 0u : ink_pixel;
  // The cells' row masks, looked up once for all eight rows; every cell
  // without ink (a code without a glyph too) shares kBlankMasks.
  const unsigned char* cell_masks[kRunCells];
  for (int done = 0; done < n; done += kRunCells) {
    const int cells = std::min(kRunCells, n - done);
    for (int k = 0; k < cells; ++k) {
      const int slot = kGlyphSlots[codes[done + k]];
      cell_masks[k] = slot < 0 || kGlyphBlank[slot]
                          ? kBlankMasks
                          : kGlyphMasks.data() + static_cast<std::size_t>(slot) * kGlyphHeight;
    }
    const int x = left + kGlyphWidth * done;
    // Row 0 of every glyph is empty: a plain copy.
    std::memmove(rows.at(x, top), under.at(x, top), sizeof(std::uint32_t) * kGlyphWidth * cells);
    // Stretches of cells without ink (spaces, the empty end of a display)
    // are copied; the others are inked row by row.
    for (int from = 0; from < cells;) {
      int to = from;
      while (to < cells && cell_masks[to] == kBlankMasks) ++to;
      if (to - from >= kBlankStretch || to == cells) {
        for (int i = 1; i < kGlyphHeight; ++i) {
          std::memmove(rows.at(x + kGlyphWidth * from, top + i), under.at(x + kGlyphWidth * from, top + i),
                       sizeof(std::uint32_t) * kGlyphWidth * (to - from));
        }
        from = to;
        continue;
      }
      // Inked cells up to the next long blank stretch.
      to = from;
      for (int blank = 0; to < cells; ++to) {
        blank = cell_masks[to] == kBlankMasks ? blank + 1 : 0;
        if (blank == kBlankStretch) {
          to -= kBlankStretch - 1;
          break;
        }
      }
      for (int i = 1; i < kGlyphHeight; ++i) {
        std::uint32_t* out = rows.at(x + kGlyphWidth * from, top + i);
        const std::uint32_t* in = under.at(x + kGlyphWidth * from, top + i);
        int k = from;
        for (; k + 1 < to; k += 2, out += 2 * kGlyphWidth, in += 2 * kGlyphWidth) {
          ink_row_pair(out, in, cell_masks[k][i], cell_masks[k + 1][i], ink);
        }
        if (k < to) ink_row(out, in, cell_masks[k][i], ink);
      }
      from = to;
    }
  }
}

// Whether the area holds the eight rows of cells from top.
bool holds_rows(const PixelRows& rows, int top) {
  return top >= rows.top && top + kGlyphHeight <= rows.bottom;
}

bool holds_cells(const PixelRows& rows, int left, int top, int cells) {
  return left >= rows.left && top >= rows.top && left + kGlyphWidth * cells <= rows.right &&
         top + kGlyphHeight <= rows.bottom;
}

}  // namespace

const unsigned char* glyph_bits(unsigned char code) {
  const int index = glyph_index(code);
  if (index < 0) return nullptr;
  return kGlyphTable.data() + static_cast<std::size_t>(index) * kGlyphBytes;
}

void draw_glyph(Canvas& canvas, int origin_x, int origin_y, int column, int row, int code,
                Colour colour) {
  const int index = kGlyphSlots[code & 0xFF];
  if (index < 0) return;
  const int left = origin_x + kGlyphWidth * column;
  const int top = origin_y + kGlyphHeight * row;
  const unsigned char* masks = kGlyphMasks.data() + static_cast<std::size_t>(index) * kGlyphHeight;
  const PixelRows rows = canvas.pixel_rows();
  if (rows.first == nullptr) {
    for (int i = 0; i < kGlyphHeight; ++i) {
      for (int j = 0; j < kGlyphWidth; ++j) {
        if (masks[i] & (1u << j)) canvas.set_pixel(left + j, top + i, colour);
      }
    }
    return;
  }
  // A cell wholly outside the area (a window's part painted on its own).
  if (left >= rows.right || left + kGlyphWidth <= rows.left || top >= rows.bottom ||
      top + kGlyphHeight <= rows.top) {
    return;
  }
  const std::uint32_t ink = rows.encode(colour);
  if (holds_cells(rows, left, top, 1)) {
    for (int i = 0; i < kGlyphHeight; ++i) {
      std::uint32_t* p = rows.at(left, top + i);
      ink_row(p, p, masks[i], ink);
    }
    return;
  }
  for (int i = 0; i < kGlyphHeight; ++i) {
    for (int j = 0; j < kGlyphWidth; ++j) {
      if ((masks[i] & (1u << j)) && rows.contains(left + j, top + i)) {
        *rows.at(left + j, top + i) = ink;
      }
    }
  }
}

void draw_glyphs_over(Canvas& canvas, const Canvas& background, int origin_x, int origin_y,
                      int column, int row, const unsigned char* codes, int n, Colour colour) {
  if (n <= 0) return;
  const int left = origin_x + kGlyphWidth * column;
  const int top = origin_y + kGlyphHeight * row;
  const PixelRows rows = canvas.pixel_rows();
  const PixelRows under = background.pixel_rows();
  // The cells both surfaces hold whole, drawn in one pass; the others one
  // by one (and only where they show, when the canvas is in memory).
  int first = 0;
  int end = 0;
  if (rows.first != nullptr && under.first != nullptr && rows.device_order == under.device_order &&
      holds_rows(rows, top) && holds_rows(under, top)) {
    const int from_x = std::max({left, rows.left, under.left});
    const int to_x = std::min({left + kGlyphWidth * n, rows.right, under.right});
    first = std::clamp((from_x - left + kGlyphWidth - 1) / kGlyphWidth, 0, n);
    end = std::clamp((to_x - left) / kGlyphWidth, first, n);
  }
  for (int k = 0; k < n; ++k) {
    if (k == first && first < end) {
      k = end - 1;
      continue;
    }
    const int x = left + kGlyphWidth * k;
    if (rows.first != nullptr && (x >= rows.right || x + kGlyphWidth <= rows.left ||
                                  top >= rows.bottom || top + kGlyphHeight <= rows.top)) {
      continue;
    }
    if (&background != &canvas) canvas.copy_block(x, top, kGlyphWidth, kGlyphHeight, background, x, top);
    draw_glyph(canvas, origin_x, origin_y, column + k, row, codes[k], colour);
  }
  if (first >= end) return;
  const std::uint32_t ink = rows.encode(colour);
  // Black ink, the LCD's, is a mask alone: let the compiler see it.
  const int x = left + kGlyphWidth * first;
  if (ink == 0) {
    ink_cells<true>(rows, under, x, top, codes + first, end - first, 0);
  } else {
    ink_cells<false>(rows, under, x, top, codes + first, end - first, ink);
  }
}

void draw_text(Canvas& canvas, int x, int y, const char* text, Colour colour) {
  // Line by line, each drawn over what the canvas holds there.
  int row = 0;
  const char* line = text;
  for (;;) {
    const char* end = line;
    while (*end != '\0' && *end != '\n') ++end;
    draw_glyphs_over(canvas, canvas, x + 1, y + 1, 0, row, reinterpret_cast<const unsigned char*>(line),
                     static_cast<int>(end - line), colour);
    if (*end == '\0') break;
    line = end + 1;
    ++row;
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

namespace {

inline Pixels4 select4(Pixels4 lanes, Pixels4 a, Pixels4 b) { return (a & lanes) | (b & ~lanes); }

typedef std::int32_t Ints4 __attribute__((vector_size(16)));

// pressed_colour of four pixels at once, worked on the packed pixels: a
// green of 32 or less gains 8 (it cannot carry into blue); a higher one
// doubles, limited to 255, and blue is quartered. Compared as signed
// numbers, which the pixels fit, for the processor's compare.
inline Pixels4 pressed4(Pixels4 c) {
  const Pixels4 green = c & 0xFF00u;
  const Pixels4 dark = (Pixels4)((Ints4)green <= 0x2000);
  const Pixels4 doubled = green << 1;
  const Pixels4 limited = (doubled | (Pixels4)((Ints4)doubled > 0xFF00)) & 0xFF00u;
  const Pixels4 bright = (c & 0xFFu) | limited | ((c >> 2) & 0x3F0000u);
  return select4(dark, c + 0x800u, bright);
}

inline Pixels4 device4(Pixels4 c) { return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu); }

// One row of an image onto n pixels of a surface: key-coloured pixels keep
// what is there, the others take the image's colour (its pressed look on
// request), in the surface's pixel order.
template <bool kPressed, bool kDevice>
void put_image_row(std::uint32_t* out, const Colour* in, int n) {
  const auto put4 = [&](int at) {
    const Pixels4 source = load4(in + at);
    const Pixels4 keyed = (Pixels4)(source == IMAGE_KEY_COLOUR);
    Pixels4 colour = kPressed ? pressed4(source) : source;
    if (kDevice) colour = device4(colour);
    store4(out + at, select4(keyed, load4(out + at), colour));
  };
  int c = 0;
  // Two groups of four at a time, which the processor works on side by side.
  for (; c + 8 <= n; c += 8) {
    put4(c);
    put4(c + 4);
  }
  for (; c + 4 <= n; c += 4) put4(c);
  for (; c < n; ++c) {
    if (in[c] == IMAGE_KEY_COLOUR) continue;
    const Colour colour = kPressed ? pressed_colour(in[c]) : in[c];
    out[c] = kDevice ? device_pixel(colour) : colour;
  }
}

using ImageRowWriter = void (*)(std::uint32_t*, const Colour*, int);
constexpr ImageRowWriter kImageRowWriters[2][2] = {
    {put_image_row<false, false>, put_image_row<false, true>},
    {put_image_row<true, false>, put_image_row<true, true>},
};

}  // namespace

namespace {

// Puts an image's rows from (left, bottom_row) upwards (memory row 0 at the
// bottom), each pixel's colour in the pressed look when recolour is set.
void put_image(Canvas& canvas, int left, int bottom_row, int width, int height,
               const Colour* pixels, bool recolour) {
  const PixelRows rows = canvas.pixel_rows();
  const ImageRowWriter write_row = kImageRowWriters[recolour ? 1 : 0][rows.device_order ? 1 : 0];
  for (int r = 0; r < height; ++r) {
    const Colour* row = pixels + static_cast<std::size_t>(r) * width;
    const int py = bottom_row - r;
    if (rows.first != nullptr) {
      if (py < rows.top || py >= rows.bottom) continue;
      const int from = std::clamp(rows.left - left, 0, width);
      const int to = std::clamp(rows.right - left, from, width);
      if (from < to) write_row(rows.at(left + from, py), row + from, to - from);
      continue;
    }
    for (int c = 0; c < width; ++c) {
      const Colour colour = row[c];
      if (colour == IMAGE_KEY_COLOUR) continue;
      canvas.set_pixel(left + c, py, recolour ? pressed_colour(colour) : colour);
    }
  }
}

}  // namespace

void draw_image(Canvas& canvas, int x, int y, int width, int height, const Colour* pixels,
                bool pressed) {
  // The pressed look lies one pixel lower right.
  if (pressed) {
    put_image(canvas, x + 1, y + height, width, height, pixels, true);
  } else {
    put_image(canvas, x, y + height - 1, width, height, pixels, false);
  }
}

void draw_mask(Canvas& canvas, int x, int y, int width, int height, const unsigned char* bits,
               Colour colour) {
  const PixelRows rows = canvas.pixel_rows();
  if (rows.first == nullptr) {
    for (int i = 0; i < height; ++i) {
      for (int j = 0; j < width; ++j) {
        if (bits[i * width + j] != 0) canvas.set_pixel(x + j, y + i, colour);
      }
    }
    return;
  }
  // In memory: straight into the rows, clipped once, four pixels at a time.
  const std::uint32_t value = rows.encode(colour);
  const int from = std::clamp(rows.left - x, 0, width);
  const int to = std::clamp(rows.right - x, from, width);
  if (from == to) return;
  for (int i = 0; i < height; ++i) {
    if (y + i < rows.top || y + i >= rows.bottom) continue;
    const unsigned char* row = bits + static_cast<std::size_t>(i) * width;
    std::uint32_t* out = rows.at(x, y + i);
    int j = from;
    for (; j + 4 <= to; j += 4) {
      std::uint32_t any;
      std::memcpy(&any, row + j, sizeof any);
      if (any == 0) continue;  // most of a title word is no ink
      const Pixels4 marks = {row[j], row[j + 1], row[j + 2], row[j + 3]};
      store4(out + j, inked(load4(out + j), (Pixels4)(marks != 0u), value));
    }
    for (; j < to; ++j) {
      if (row[j] != 0) out[j] = value;
    }
  }
}

bool press_image_pixels(const Colour* pixels, int count, Colour* pressed) {
  for (int i = 0; i < count; ++i) {
    if (pixels[i] == IMAGE_KEY_COLOUR) {
      pressed[i] = IMAGE_KEY_COLOUR;
      continue;
    }
    pressed[i] = pressed_colour(pixels[i]);
    if (pressed[i] == IMAGE_KEY_COLOUR) return false;
  }
  return true;
}

void draw_pressed_image(Canvas& canvas, int x, int y, int width, int height,
                        const Colour* pressed) {
  put_image(canvas, x + 1, y + height, width, height, pressed, false);
}
