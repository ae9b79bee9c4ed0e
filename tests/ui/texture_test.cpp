#include "ui/texture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <set>

namespace {

constexpr std::uint32_t kSeed = 0x1234ABCD;

class Texture : public ::testing::Test {
 protected:
  void SetUp() override {
    free_background_texture();
    fill_noise_values(kSeed, values);
  }
  void TearDown() override { free_background_texture(); }
  double values[256];
};

TEST_F(Texture, ValueTableFollowsTheSeed) {
  // 0x1234ABCD & 0x7FFF = 11213: 1 - 22426 / 32767. The next seed is
  // (0x1234ABCD ^ 0xA5A5A5A5) + 0x11111111 = 0xC8A21F79, & 0x7FFF = 8057.
  EXPECT_NEAR(values[0], 0.315591906, 1e-9);
  EXPECT_NEAR(values[1], 1.0 - 2.0 * 8057 / 32767, 1e-12);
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

TEST_F(Texture, CatmullRomAtChosenPoints) {
  struct Case {
    double p0, p1, p2, p3, t, expected;
  };
  // Worked out from p1 + t (a1 + t (a2 + t a3)).
  const Case cases[] = {
      {0, 1, 2, 3, 0.25, 1.25},         // a straight line stays one
      {1, 0, 0, 1, 0.5, -0.125},        // a1 = 0, a2 = 0.5, a3 = 0
      {-1, 0.3, 0.9, -0.2, 0.7, 0.867},
      {2, -1, 1, 0, 0.1, -0.989},
      {2, -1, 1, 0, 0.0, -1.0},         // the ends are p1 and p2
      {2, -1, 1, 0, 1.0, 1.0},
      {2, -1, 1, 0, -3.0, -1.0},        // t is clamped to [0, 1]
      {2, -1, 1, 0, 4.0, 1.0},
  };
  for (const Case& k : cases) {
    EXPECT_NEAR(catmull_rom(k.p0, k.p1, k.p2, k.p3, k.t), k.expected, 1e-12) << k.t;
  }
}

TEST_F(Texture, BlockColoursAtChosenBlocks) {
  // Totals of the four octaves for the seed, worked out from the noise's
  // definition, and the colours (36, 20, 40) x (1 + 0.2 total)^2 truncated.
  struct Case {
    int bx, by;
    Colour colour;
  };
  const Case cases[] = {
      {0, 0, rgb(57, 32, 64)},   // total 1.3448: every octave on lattice point (0, 0)
      {8, 0, rgb(43, 23, 47)},   // 0.4759: x = 1, 2, 4, 8 on the lattice
      {4, 0, rgb(49, 27, 54)},   // 0.8619: x = 0.5 between lattice points
      {0, 16, rgb(31, 17, 34)},  // -0.3339
      {3, 5, rgb(38, 21, 42)},   // 0.1511
      {17, 9, rgb(38, 21, 43)},  // 0.1915
  };
  for (const Case& k : cases) {
    EXPECT_EQ(texture_block_colour(values, k.bx, k.by), k.colour) << k.bx << "," << k.by;
  }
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
