/*
 * Builds one shared background canvas from noise and copies parts of it into windows. A seed fills
 * 256 values, value_noise interpolates between them, four octaves give each 4 x 4 pixel block its
 * colour, and the finished canvas is kept in g_texture. The first paint builds it on demand at a
 * size taken from that window. Each build or free also advances a counter, by which painters
 * notice that pixels they kept are stale.
 */
#include "ui/texture.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/clock.h"

// clang-format off
const unsigned char kNoisePermutation[256] = {
  225, 155, 210, 108, 175, 199, 221, 144, 203, 116, 70, 213, 69, 158, 33, 252,
  5, 82, 173, 133, 222, 139, 174, 27, 9, 71, 90, 246, 75, 130, 91, 191,
  169, 138, 2, 151, 194, 235, 81, 7, 25, 113, 228, 159, 205, 253, 134, 142,
  248, 65, 224, 217, 22, 121, 229, 63, 89, 103, 96, 104, 156, 17, 201, 129,
  36, 8, 165, 110, 237, 117, 231, 56, 132, 211, 152, 20, 181, 111, 239, 218,
  170, 163, 51, 172, 157, 47, 80, 212, 176, 250, 87, 49, 99, 242, 136, 189,
  162, 115, 44, 43, 124, 94, 150, 16, 141, 247, 32, 10, 198, 223, 255, 72,
  53, 131, 84, 57, 220, 197, 58, 50, 208, 11, 241, 28, 3, 192, 62, 202,
  18, 215, 153, 24, 76, 41, 15, 179, 39, 46, 55, 6, 128, 167, 23, 188,
  106, 34, 187, 140, 164, 73, 112, 182, 244, 195, 227, 13, 35, 77, 196, 185,
  26, 200, 226, 119, 31, 123, 168, 125, 249, 68, 183, 230, 177, 135, 160, 180,
  12, 1, 243, 148, 102, 166, 38, 238, 251, 37, 240, 126, 64, 74, 161, 40,
  184, 149, 171, 178, 101, 66, 29, 59, 146, 61, 254, 107, 42, 86, 154, 4,
  236, 232, 120, 21, 233, 209, 45, 98, 193, 114, 78, 19, 206, 14, 118, 127,
  48, 79, 147, 85, 30, 207, 219, 54, 88, 234, 190, 122, 95, 67, 143, 109,
  137, 214, 145, 93, 92, 100, 245, 0, 216, 186, 60, 83, 105, 97, 204, 52,
};
// clang-format on

namespace {

// One texture for every window of the program; GUI thread only.
std::unique_ptr<Canvas> g_texture;
unsigned g_texture_generation = 0;

// The first window to paint sizes the texture; it is made at least this
// large so that every window of the program copies from inside it.
constexpr int kLeastTextureWidth = 640;
constexpr int kLeastTextureHeight = 480;

}  // namespace

// The low 15 bits of the state map 0 to 1.0 and 32767 to -1.0; the unsigned arithmetic wraps by
// design. Seed 0 gives 1.0 first, then state 0xB6B6B6B6, whose low bits 14006 give about 0.145.
void fill_noise_values(std::uint32_t seed, double values[256]) {
  std::uint32_t s = seed;
  for (int i = 0; i < 256; ++i) {
    values[i] = 1.0 - 2.0 * static_cast<double>(s & 0x7FFF) / 32767.0;
    s = (s ^ 0xA5A5A5A5u) + 0x11111111u;
  }
}

double catmull_rom(double p0, double p1, double p2, double p3, double t) {
  t = std::clamp(t, 0.0, 1.0);
  const double a1 = 0.5 * (p2 - p0);
  const double a2 = p0 - 2.5 * p1 + 2.0 * p2 - 0.5 * p3;
  const double a3 = -0.5 * p0 + 1.5 * p1 - 1.5 * p2 + 0.5 * p3;
  // At t = 0 this is p1, at t = 1 the terms sum to p2. In between it can overshoot its inputs: -1,
  // 1, 1, -1 at t = 0.5 gives 1.25.
  return p1 + t * (a1 + t * (a2 + t * a3));
}

double value_noise(const double values[256], double x, double y) {
  // Floor, not truncation, keeps the fractions in [0, 1) for negative coordinates too.
  const double fx_floor = std::floor(x);
  const double fy_floor = std::floor(y);
  const int ix = static_cast<int>(fx_floor);
  const int iy = static_cast<int>(fy_floor);
  const double fx = x - fx_floor;
  const double fy = y - fy_floor;
  double column[4];
  for (int j = 0; j < 4; ++j) {
    // Each lattice row gets its own starting point in the table, so rows differ. The mask wraps
    // indices into 0..255, even -1 (to 255) at iy = 0, so the pattern repeats every 256 cells.
    const int h = kNoisePermutation[(iy - 1 + j) & 255];
    double row[4];
    for (int l = 0; l < 4; ++l) row[l] = values[kNoisePermutation[(h + ix - 1 + l) & 255]];
    column[j] = catmull_rom(row[0], row[1], row[2], row[3], fx);
  }
  return catmull_rom(column[0], column[1], column[2], column[3], fy);
}

Colour texture_block_colour(const double values[256], int block_x, int block_y) {
  // Eight blocks, or 32 pixels, span one lattice cell in the first octave. Each further octave
  // halves the cell and the weight; in the fourth, every block falls exactly on a lattice point.
  const double x = 0.125 * block_x;
  const double y = 0.125 * block_y;
  double total = 0.0;
  double weight = 1.0;
  double scale = 1.0;
  for (int octave = 0; octave < 4; ++octave) {
    total += weight * value_noise(values, scale * x, scale * y);
    weight *= 0.5;
    scale *= 2.0;
  }
  // Squaring keeps the brightness from going negative. A total of 0 gives (36, 20, 40), 1.875
  // gives (68, 37, 75) and -1.875 gives (14, 7, 15).
  const double v = (1.0 + 0.2 * total) * (1.0 + 0.2 * total);
  return rgb(static_cast<int>(36 * v), static_cast<int>(20 * v), static_cast<int>(40 * v));
}

void make_background_texture(const Canvas& like, int width, int height) {
  make_background_texture(like, width, height,
                          static_cast<std::uint32_t>(platform::process_clock()));
}

void make_background_texture(const Canvas& like, int width, int height, std::uint32_t seed) {
  double values[256];
  fill_noise_values(seed, values);
  std::unique_ptr<Canvas> texture = like.create_compatible(width, height);
  // Rounds up so that leftover pixels are covered: a width of 641 takes 161 blocks, the last
  // starting at 640.
  for (int by = 0; by < (height + 3) / 4; ++by) {
    for (int bx = 0; bx < (width + 3) / 4; ++bx) {
      texture->fill_rect(4 * bx, 4 * by, 4 * bx + 4, 4 * by + 4,
                         texture_block_colour(values, bx, by));
    }
  }
  // Replaces the old canvas only once the new one is fully drawn. Pointers obtained earlier from
  // background_texture() are invalid from here on.
  g_texture = std::move(texture);
  ++g_texture_generation;
}

void paint_background(Canvas& canvas, const platform::Rect& client, int source_x, int source_y,
                      int first_row) {
  const int width = client.width();
  const int height = client.height();
  if (!g_texture) {
    // Only the first window to paint decides the size: a client of 800 x 300 makes 800 x 600, one
    // of 300 x 200 makes 640 x 480.
    make_background_texture(canvas, std::max(width, kLeastTextureWidth),
                            std::max(2 * height, kLeastTextureHeight));
  }
  // The inner max keeps the clamp's upper bound from falling below 0. Source and target both skip
  // the same rows, so the rest looks as in a full copy.
  const int top = std::clamp(first_row, 0, std::max(height, 0));
  canvas.copy_block(0, top, width, height - top, *g_texture, source_x, source_y + top);
}

const Canvas* background_texture() { return g_texture.get(); }

unsigned background_texture_generation() { return g_texture_generation; }

void free_background_texture() {
  g_texture.reset();
  ++g_texture_generation;
}
