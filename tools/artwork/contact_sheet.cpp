// Paints the glyph table and every colour image (normal and pressed look)
// enlarged into PNG files, to look at the artwork as the program draws it.
//
//   g++ -std=c++20 -O1 -finput-charset=UTF-8 -fexec-charset=CP1252 -Isrc
//       -Itools/artwork tools/artwork/contact_sheet.cpp src/ui/font.cpp
//       src/base/canvas.cpp src/ui/artwork_data.cpp -o /tmp/contact_sheet
//   /tmp/contact_sheet /tmp/sheet
//
// (one command line) writes /tmp/sheet-glyphs.png, /tmp/sheet-labels.png,
// /tmp/sheet-buttons.png and /tmp/sheet-titles.png.
#include <cstdio>
#include <string>
#include <vector>

#include "png_writer.h"
#include "ui/artwork.h"
#include "base/canvas.h"
#include "ui/font.h"

namespace {

// A stand-in for the program's background: the centre tone of the texture
// with a gentle cloud, so that key pixels and edge blends can be judged.
constexpr Colour kTexture = rgb(36, 20, 40);

void paint_cloud(MemoryCanvas& canvas, int left, int top, int width, int height) {
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const int wave = ((x / 4 + y / 4) % 7) - 3;
      canvas.set_pixel(left + x, top + y, rgb(36 + 3 * wave, 20 + wave, 40 + 3 * wave));
    }
  }
}

int save_scaled(const MemoryCanvas& canvas, int scale, const std::string& path) {
  const int w = canvas.width() * scale;
  const int h = canvas.height() * scale;
  std::vector<unsigned char> rgb(static_cast<std::size_t>(w) * h * 3);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      const Colour c = canvas.pixel(x / scale, y / scale);
      unsigned char* at = &rgb[(static_cast<std::size_t>(y) * w + x) * 3];
      at[0] = static_cast<unsigned char>(red_of(c));
      at[1] = static_cast<unsigned char>(green_of(c));
      at[2] = static_cast<unsigned char>(blue_of(c));
    }
  }
  return png::write_rgb(path, w, h, rgb);
}

int glyph_sheet(const std::string& path) {
  // 16 glyphs a row, each cell framed by a one-pixel grid.
  constexpr int kColumns = 16;
  const int rows = (kGlyphCount + kColumns - 1) / kColumns;
  MemoryCanvas canvas(kColumns * 8 + 1, rows * 10 + 1 + 60, rgb(20, 20, 28));
  for (int slot = 0; slot < kGlyphCount; ++slot) {
    const int code = slot < 128 ? slot : kHighGlyphCodes[slot - 128];
    const int left = 1 + (slot % kColumns) * 8;
    const int top = 1 + (slot / kColumns) * 10;
    canvas.fill_rect(left, top, left + 6, top + 8, rgb(0, 0, 0));
    draw_glyph(canvas, left, top, 0, 0, code, rgb(255, 255, 255));
  }
  const int text_top = rows * 10 + 4;
  paint_cloud(canvas, 0, text_top - 2, canvas.width(), 60);
  draw_text(canvas, 0, text_top,
            "Vorlix v2.0 (%d/%d)\n"
            "\xA1Hola! \xBFQu\xE9 tal?\n"
            "\xD1\x61nd\xFA \xE1\xE9\xED\xF3\xFA \xC1\xC9\xCD\xD3\xDA\n"
            "gjpqy 0123456789\n"
            "\xFC\xFD\xFE\xFF\xF8\xF9 [{<|>}] @#$&*~",
            rgb(250, 250, 240));
  return save_scaled(canvas, 6, path);
}

// Every label on the cloud, one under the other, at the left.
int label_sheet(const std::string& path) {
  int height = 4;
  int width = 0;
  for (int i = 0; i < kImageCatalogueSize; ++i) {
    const Image& image = *kImageCatalogue[i].image;
    if (std::string(kImageCatalogue[i].name).rfind("kLabel", 0) != 0) continue;
    height += image.height + 4;
    if (image.width + 8 > width) width = image.width + 8;
  }
  MemoryCanvas canvas(width, height);
  paint_cloud(canvas, 0, 0, width, height);
  int y = 4;
  for (int i = 0; i < kImageCatalogueSize; ++i) {
    const Image& image = *kImageCatalogue[i].image;
    if (std::string(kImageCatalogue[i].name).rfind("kLabel", 0) != 0) continue;
    draw_image(canvas, 4, y, image, false);
    y += image.height + 4;
  }
  return save_scaled(canvas, 5, path);
}

// Every button face in both looks side by side, each look over the other
// look's pixels as the button leaves them (it never erases).
int button_sheet(const std::string& path) {
  constexpr int kCell = 70;
  int rows = 0;
  for (int i = 0; i < kImageCatalogueSize; ++i) {
    if (std::string(kImageCatalogue[i].name).rfind("kButton", 0) == 0) ++rows;
  }
  const int columns = 4;
  const int lines = (rows + 1) / 2;
  MemoryCanvas canvas(columns * kCell, lines * 30 + 4);
  paint_cloud(canvas, 0, 0, canvas.width(), canvas.height());
  int n = 0;
  for (int i = 0; i < kImageCatalogueSize; ++i) {
    const Image& image = *kImageCatalogue[i].image;
    if (std::string(kImageCatalogue[i].name).rfind("kButton", 0) != 0) continue;
    const int x = (n % 2) * 2 * kCell + 6;
    const int y = (n / 2) * 30 + 4;
    draw_image(canvas, x, y, image, false);
    draw_image(canvas, x + kCell, y, image, true);
    ++n;
  }
  return save_scaled(canvas, 5, path);
}

// The title words as the frame draws them: a dark shadow one pixel lower
// right, then the letters, on a purple band.
int title_sheet(const std::string& path) {
  int height = 4;
  for (int i = 0; i < kInkArtCatalogueSize; ++i) height += kInkArtCatalogue[i].art->height + 8;
  MemoryCanvas canvas(140, height, rgb(88, 48, 96));
  int y = 4;
  for (int i = 0; i < kInkArtCatalogueSize; ++i) {
    const InkArt& art = *kInkArtCatalogue[i].art;
    canvas.fill_rect(3, y - 1, 3 + art.width + 2, y + art.height + 1, rgb(110, 60, 120));
    for (int pass = 0; pass < 2; ++pass) {
      for (int r = 0; r < art.height; ++r) {
        for (int c = 0; c < art.width; ++c) {
          if (!art.bits[r * art.width + c]) continue;
          if (pass == 0) canvas.set_pixel(5 + c, y + 1 + r, rgb(0, 0, 32));
          else canvas.set_pixel(4 + c, y + r, rgb(192, 192, 255));
        }
      }
    }
    y += art.height + 8;
  }
  return save_scaled(canvas, 5, path);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string stem = argc > 1 ? argv[1] : "sheet";
  int result = glyph_sheet(stem + "-glyphs.png");
  result |= label_sheet(stem + "-labels.png");
  result |= button_sheet(stem + "-buttons.png");
  result |= title_sheet(stem + "-titles.png");
  if (result != 0) std::fprintf(stderr, "cannot write the sheets at %s\n", stem.c_str());
  return result == 0 ? 0 : 1;
}
