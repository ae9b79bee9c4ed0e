#include "ui/frame.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr FrameMetrics kMetrics{4, 4, 19, 16};
constexpr Colour kPurple = rgb(110, 60, 120);
constexpr Colour kYellow = rgb(255, 255, 16);

MemoryCanvas framed(int width, int height, int style, bool active) {
  MemoryCanvas canvas(width, height, rgb(1, 2, 3));
  draw_frame(canvas, {0, 0, width, height}, style, active, kMetrics);
  return canvas;
}

// The colour a band pixel must have: the band colour at the tube's
// intensity for row (or column) k of n.
Colour shaded(Colour colour, int k, int n, int divisor) {
  const double f = std::sin(3.141592 * k / (n - 1)) / divisor;
  return rgb(static_cast<int>(red_of(colour) * f), static_cast<int>(green_of(colour) * f),
             static_cast<int>(blue_of(colour) * f));
}

TEST(Frame, BandsAreBlackAtTheirEdges) {
  for (bool active : {true, false}) {
    const MemoryCanvas c = framed(500, 300, 0, active);
    for (int x = 0; x < 500; ++x) {
      EXPECT_EQ(c.pixel(x, 0), 0u) << x;      // title band, first row
      EXPECT_EQ(c.pixel(x, 18), 0u) << x;     // title band, last row
      EXPECT_EQ(c.pixel(x, 19), 0u) << x;     // band under the title
      EXPECT_EQ(c.pixel(x, 21), 0u) << x;
      EXPECT_EQ(c.pixel(x, 297), 0u) << x;    // bottom band
      EXPECT_EQ(c.pixel(x, 299), 0u) << x;
    }
    for (int y = 22; y < 297; ++y) {
      EXPECT_EQ(c.pixel(0, y), 0u) << y;      // left band
      EXPECT_EQ(c.pixel(3, y), 0u) << y;
      EXPECT_EQ(c.pixel(496, y), 0u) << y;    // right band
      EXPECT_EQ(c.pixel(499, y), 0u) << y;
    }
    // Inside the frame nothing is touched.
    EXPECT_EQ(c.pixel(4, 22), rgb(1, 2, 3));
    EXPECT_EQ(c.pixel(495, 296), rgb(1, 2, 3));
  }
}

TEST(Frame, RowsSplitPurpleYellowAlongASlant) {
  EXPECT_EQ(frame_split_column(0, 0, 500), 173);
  EXPECT_EQ(frame_split_column(9, 0, 500), 179);
  EXPECT_EQ(frame_split_column(298, 0, 500), 396);
  for (bool active : {true, false}) {
    const int d = active ? 1 : 3;
    const MemoryCanvas c = framed(500, 300, 0, active);
    // Title band row 9, the middle of 19 rows, split at 6 + 166 + 7.
    EXPECT_EQ(c.pixel(178, 9), shaded(kPurple, 9, 19, d));
    EXPECT_EQ(c.pixel(179, 9), shaded(kYellow, 9, 19, d));
    EXPECT_EQ(c.pixel(120, 5), shaded(kPurple, 5, 19, d));
    // The band under the title (rows 19 to 21) at its middle, split 15 + 173.
    EXPECT_EQ(c.pixel(187, 20), shaded(kPurple, 1, 3, d));
    EXPECT_EQ(c.pixel(188, 20), shaded(kYellow, 1, 3, d));
    // Bottom band, row 298 of 297..299, split 223 + 173.
    EXPECT_EQ(c.pixel(395, 298), shaded(kPurple, 1, 3, d));
    EXPECT_EQ(c.pixel(396, 298), shaded(kYellow, 1, 3, d));
    // Left band purple, right band yellow, column by column.
    EXPECT_EQ(c.pixel(1, 100), shaded(kPurple, 1, 4, d));
    EXPECT_EQ(c.pixel(2, 100), shaded(kPurple, 2, 4, d));
    EXPECT_EQ(c.pixel(497, 100), shaded(kYellow, 1, 4, d));
  }
  // The middle of the title band is (almost) full strength when active and
  // a third of it when not.
  EXPECT_EQ(framed(500, 300, 0, true).pixel(100, 9), rgb(109, 59, 119));
  EXPECT_EQ(framed(500, 300, 0, false).pixel(100, 9), rgb(36, 19, 39));
}

TEST(Frame, TitleWordAndMarksDimToAThirdWhenInactive) {
  struct Case {
    bool active;
    Colour letters, shadow, mark, mark_copy;
  };
  const Case cases[] = {
      {true, rgb(192, 192, 255), rgb(0, 0, 32), rgb(32, 32, 32), rgb(128, 128, 0)},
      {false, rgb(64, 64, 85), rgb(0, 0, 10), rgb(10, 10, 10), rgb(42, 42, 0)},
  };
  const InkArt* word = frame_title_artwork(kFrameMain);
  ASSERT_NE(word, nullptr);
  ASSERT_EQ(word->width, 101);
  ASSERT_EQ(word->height, 14);
  for (const Case& k : cases) {
    const MemoryCanvas c = framed(500, 300, kFrameMain, k.active);
    int letters = 0;
    int shadows = 0;
    for (int i = 0; i < word->height; ++i) {
      for (int j = 0; j < word->width; ++j) {
        auto ink = [&](int row, int column) {
          return row >= 0 && column >= 0 && row < word->height && column < word->width &&
                 word->bits[row * word->width + column] != 0;
        };
        if (ink(i, j)) {
          EXPECT_EQ(c.pixel(7 + j, 3 + i), k.letters) << i << "," << j;
          ++letters;
          // The shadow lies one pixel right and down, under later letters.
          if (!ink(i + 1, j + 1)) {
            EXPECT_EQ(c.pixel(8 + j, 4 + i), k.shadow) << i << "," << j;
            ++shadows;
          }
        }
      }
    }
    EXPECT_GT(letters, 100);
    EXPECT_GT(shadows, 20);
    // The dark minimise bar: columns W - 25 to W - 20, rows 11 and 12; its
    // olive copy one pixel right and lower.
    for (int x = 475; x <= 480; ++x) {
      EXPECT_EQ(c.pixel(x, 11), k.mark) << x;
      EXPECT_EQ(c.pixel(x, 12), k.mark) << x;
    }
    EXPECT_EQ(c.pixel(481, 13), k.mark_copy);
    // The dark cross from (W - 14, 5) to (W - 7, 11).
    EXPECT_EQ(c.pixel(486, 5), k.mark);
    EXPECT_EQ(c.pixel(493, 5), k.mark);
    EXPECT_EQ(c.pixel(489, 8), k.mark);
    EXPECT_EQ(c.pixel(494, 12), k.mark_copy);
  }
}

TEST(Frame, StylesPickTitleHeightAndWord) {
  struct Case {
    int style, width, height;
  };
  const Case words[] = {{1, 81, 11}, {2, 75, 11}, {3, 72, 13}, {4, 99, 16}, {5, 123, 15}};
  for (const Case& k : words) {
    const InkArt* word = frame_title_artwork(k.style);
    ASSERT_NE(word, nullptr);
    EXPECT_EQ(word->width, k.width);
    EXPECT_EQ(word->height, k.height);
    int ink = 0;
    for (int i = 0; i < word->width * word->height; ++i) ink += word->bits[i];
    EXPECT_GT(ink, 50) << k.style;
  }
  EXPECT_EQ(frame_title_artwork(6), nullptr);

  // Styles above 0 take the small caption (16 rows here) and have no marks.
  const MemoryCanvas c = framed(300, 200, 1, true);
  for (int x = 0; x < 300; ++x) {
    EXPECT_EQ(c.pixel(x, 15), 0u);
    EXPECT_EQ(c.pixel(x, 16), 0u);  // first row of the band under the title
  }
  EXPECT_EQ(c.pixel(290, 7), shaded(kYellow, 7, 16, 1));
  // A style without artwork leaves the bands bare.
  const MemoryCanvas bare = framed(300, 200, 7, true);
  for (int y = 1; y < 15; ++y) {
    EXPECT_EQ(bare.pixel(20, y), shaded(kPurple, y, 16, 1)) << y;
  }
}

TEST(Frame, AOnePixelBandIsBlack) {
  const FrameMetrics thin{1, 2, 19, 16};
  MemoryCanvas c(100, 60, rgb(1, 2, 3));
  draw_frame(c, {0, 0, 100, 60}, 7, true, thin);
  EXPECT_EQ(c.pixel(0, 30), 0u);   // left band, one column
  EXPECT_EQ(c.pixel(99, 30), 0u);  // right band
  EXPECT_EQ(c.pixel(50, 16), 0u);  // band under the title, one row
  EXPECT_EQ(c.pixel(50, 59), 0u);  // bottom band, one row
}

}  // namespace
