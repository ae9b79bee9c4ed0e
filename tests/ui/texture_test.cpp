#include "ui/texture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>

namespace {

constexpr std::uint32_t kSeed = 0x1234ABCD;

// The spline written out as the cubic through its four points, t in [0, 1].
double spline(double p0, double p1, double p2, double p3, double t) {
  return 0.5 * ((2 * p1) + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t * t +
                (-p0 + 3 * p1 - 3 * p2 + p3) * t * t * t);
}

Colour colour_of_total(double total) {
  const double v = (1.0 + 0.2 * total) * (1.0 + 0.2 * total);
  return rgb(static_cast<int>(36 * v), static_cast<int>(20 * v), static_cast<int>(40 * v));
}

class Texture : public ::testing::Test {
 protected:
  void SetUp() override {
    free_background_texture();
    fill_noise_values(kSeed, values);
  }
  void TearDown() override { free_background_texture(); }
  // The lattice value at integer (x, y): row hash, then column.
  double lattice(int x, int y) const {
    return values[kNoisePermutation[(kNoisePermutation[y & 255] + x) & 255]];
  }
  double values[256];
};

TEST_F(Texture, ValueTableFollowsTheSeed) {
  // s, then (s XOR A5A5A5A5) + 11111111 for the next value.
  EXPECT_DOUBLE_EQ(values[0], 1.0 - 2.0 * (kSeed & 0x7FFF) / 32767.0);
  const std::uint32_t second = (kSeed ^ 0xA5A5A5A5u) + 0x11111111u;
  EXPECT_DOUBLE_EQ(values[1], 1.0 - 2.0 * (second & 0x7FFF) / 32767.0);
  double zero_seed[256];
  fill_noise_values(0, zero_seed);
  EXPECT_DOUBLE_EQ(zero_seed[0], 1.0);
  for (double v : values) {
    EXPECT_GE(v, -1.0);
    EXPECT_LE(v, 1.0);
  }
}

TEST_F(Texture, PermutationIsPeacheysTable) {
  std::set<int> seen(std::begin(kNoisePermutation), std::end(kNoisePermutation));
  EXPECT_EQ(seen.size(), 256u);
  EXPECT_EQ(kNoisePermutation[0], 225);
  EXPECT_EQ(kNoisePermutation[31], 191);
  EXPECT_EQ(kNoisePermutation[100], 124);
  EXPECT_EQ(kNoisePermutation[128], 18);
  EXPECT_EQ(kNoisePermutation[200], 146);
  EXPECT_EQ(kNoisePermutation[255], 52);
}

TEST_F(Texture, CatmullRomPassesThroughItsInnerPoints) {
  struct Case {
    double p0, p1, p2, p3, t;
  };
  const Case cases[] = {{0, 0, 1, 1, 0.5},  {0, 1, 2, 3, 0.25}, {1, 0, 0, 1, 0.5},
                        {-1, 0.3, 0.9, -0.2, 0.7}, {2, -1, 1, 0, 0.1}};
  for (const Case& k : cases) {
    EXPECT_NEAR(catmull_rom(k.p0, k.p1, k.p2, k.p3, k.t), spline(k.p0, k.p1, k.p2, k.p3, k.t), 1e-12);
    EXPECT_DOUBLE_EQ(catmull_rom(k.p0, k.p1, k.p2, k.p3, 0.0), k.p1);
    EXPECT_NEAR(catmull_rom(k.p0, k.p1, k.p2, k.p3, 1.0), k.p2, 1e-12);
    // t is clamped to [0, 1].
    EXPECT_DOUBLE_EQ(catmull_rom(k.p0, k.p1, k.p2, k.p3, -3.0), k.p1);
    EXPECT_NEAR(catmull_rom(k.p0, k.p1, k.p2, k.p3, 4.0), k.p2, 1e-12);
  }
  EXPECT_DOUBLE_EQ(catmull_rom(1, 0, 0, 1, 0.5), -0.125);
}

TEST_F(Texture, NoiseHitsTheLatticeAndInterpolatesBetween) {
  EXPECT_DOUBLE_EQ(value_noise(values, 0, 0), lattice(0, 0));
  EXPECT_DOUBLE_EQ(value_noise(values, 1, 0), lattice(1, 0));
  EXPECT_DOUBLE_EQ(value_noise(values, 0, 1), lattice(0, 1));
  EXPECT_DOUBLE_EQ(value_noise(values, 7, 3), lattice(7, 3));
  // Half way along x on row 0: the spline over columns -1 to 2.
  EXPECT_NEAR(value_noise(values, 0.5, 0),
              spline(lattice(-1, 0), lattice(0, 0), lattice(1, 0), lattice(2, 0), 0.5), 1e-12);
  // Half way along y on column 2: the spline over rows 2 to 5.
  EXPECT_NEAR(value_noise(values, 2, 3.5),
              spline(lattice(2, 2), lattice(2, 3), lattice(2, 4), lattice(2, 5), 0.5), 1e-12);
}

TEST_F(Texture, BlocksSumFourOctaves) {
  // Block (0, 0): every octave at the lattice point (0, 0).
  EXPECT_EQ(texture_block_colour(values, 0, 0), colour_of_total(lattice(0, 0) + lattice(0, 0) / 2 + lattice(0, 0) / 4 + lattice(0, 0) / 8));
  // Block (8, 0) is at x = 1: octaves at x = 1, 2, 4 and 8.
  EXPECT_EQ(texture_block_colour(values, 8, 0),
            colour_of_total(lattice(1, 0) + lattice(2, 0) / 2 + lattice(4, 0) / 4 +
                            lattice(8, 0) / 8));
  // Block (0, 16) is at y = 2.
  EXPECT_EQ(texture_block_colour(values, 0, 16),
            colour_of_total(lattice(0, 2) + lattice(0, 4) / 2 + lattice(0, 8) / 4 +
                            lattice(0, 16) / 8));
  // Block (4, 0): x = 0.5 for the first octave, lattice points after.
  const double half = spline(lattice(-1, 0), lattice(0, 0), lattice(1, 0), lattice(2, 0), 0.5);
  EXPECT_EQ(texture_block_colour(values, 4, 0),
            colour_of_total(half + lattice(1, 0) / 2 + lattice(2, 0) / 4 + lattice(4, 0) / 8));
}

TEST_F(Texture, SmallTextureIsThreeByThreeBlocks) {
  const MemoryCanvas like(1, 1);
  make_background_texture(like, 10, 10, kSeed);
  const Canvas* texture = background_texture();
  ASSERT_NE(texture, nullptr);
  EXPECT_EQ(texture->width(), 10);
  EXPECT_EQ(texture->height(), 10);
  std::set<Colour> colours;
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      EXPECT_EQ(texture->pixel(x, y), texture_block_colour(values, x / 4, y / 4)) << x << "," << y;
      colours.insert(texture->pixel(x, y));
    }
  }
  EXPECT_GT(colours.size(), 3u);  // the blocks differ
  EXPECT_EQ(texture->pixel(0, 0), colour_of_total(lattice(0, 0) + lattice(0, 0) / 2 + lattice(0, 0) / 4 + lattice(0, 0) / 8));
}

TEST_F(Texture, WindowsShareOnePattern) {
  MemoryCanvas first(50, 40);
  paint_background(first, {0, 0, 50, 40}, 0, 0);
  const Canvas* texture = background_texture();
  ASSERT_NE(texture, nullptr);
  // Built by the first paint, large enough for every window of the program.
  EXPECT_GE(texture->width(), 512);
  EXPECT_GE(texture->height(), 256 + 22);
  MemoryCanvas second(30, 60);
  paint_background(second, {0, 0, 30, 60}, 0, 0);
  MemoryCanvas shifted(30, 30);
  paint_background(shifted, {0, 0, 30, 30}, 0, 22);
  EXPECT_EQ(background_texture(), texture);  // not built again
  for (int y = 0; y < 30; ++y) {
    for (int x = 0; x < 30; ++x) {
      ASSERT_EQ(first.pixel(x, y), second.pixel(x, y));
      ASSERT_EQ(shifted.pixel(x, y), second.pixel(x, y + 22));
    }
  }
  free_background_texture();
  EXPECT_EQ(background_texture(), nullptr);
}

}  // namespace
