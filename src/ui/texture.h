// The shared background texture: a dark purple cloud of fractal value noise,
// built once at run time and copied by every window into its client area.
#pragma once
#include <cstdint>

#include "platform/window_host.h"
#include "base/canvas.h"

// The permutation of value noise the texture uses (Peachey's table).
extern const unsigned char kNoisePermutation[256];

// The value table for a seed: 256 values in [-1, 1].
void fill_noise_values(std::uint32_t seed, double values[256]);
// The Catmull-Rom spline between p1 (t = 0) and p2 (t = 1); t is clamped.
double catmull_rom(double p0, double p1, double p2, double p3, double t);
// Value noise at (x, y) over the lattice of values.
double value_noise(const double values[256], double x, double y);
// Colour of texture block (bx, by): four octaves of noise at (bx, by) / 8.
Colour texture_block_colour(const double values[256], int block_x, int block_y);

// Builds the texture, width x height, compatible with the canvas, with the
// value table seeded from the process clock; replaces any earlier one.
void make_background_texture(const Canvas& like, int width, int height);
// The same with a given seed.
void make_background_texture(const Canvas& like, int width, int height, std::uint32_t seed);
// Copies the client rectangle's size from (source_x, source_y) of the
// texture to (0, 0) of the canvas; builds the texture first if there is none.
// Rows above first_row are left alone, for a caller that covers them.
void paint_background(Canvas& canvas, const platform::Rect& client, int source_x, int source_y,
                      int first_row = 0);
// The texture, nullptr before the first build.
const Canvas* background_texture();
// Grows whenever the texture is built or freed: a painter that keeps what
// it drew over the texture compares it to know its pixels still stand.
unsigned background_texture_generation();
// Deletes the texture (once, at the end of the program).
void free_background_texture();
