#include "ui/frame.h"

#include <gtest/gtest.h>

namespace {

constexpr FrameMetrics kMetrics{4, 4, 19, 16};

MemoryCanvas framed(int width, int height, int style, bool active) {
  MemoryCanvas canvas(width, height, rgb(1, 2, 3));
  draw_frame(canvas, {0, 0, width, height}, style, active, kMetrics);
  return canvas;
}

// Band colours at the tube's intensity sin(pi k / (n - 1)) / d, worked out
// by hand for the rows and columns the tests look at (truncated).
struct Shade {
  Colour active, inactive;
  Colour at(int d) const { return d == 1 ? active : inactive; }
};
constexpr Shade kPurpleMiddleOf19{rgb(109, 59, 119), rgb(36, 19, 39)};  // k 9 of 19: sin = 1
constexpr Shade kYellowMiddleOf19{rgb(254, 254, 15), rgb(84, 84, 5)};
constexpr Shade kPurple5Of19{rgb(84, 45, 91), rgb(28, 15, 30)};         // sin(5 pi / 18) = 0.766
constexpr Shade kPurpleMiddleOf3{rgb(109, 59, 119), rgb(36, 19, 39)};   // k 1 of 3: sin = 1
constexpr Shade kYellowMiddleOf3{rgb(254, 254, 15), rgb(84, 84, 5)};
constexpr Shade kPurpleInnerOf4{rgb(95, 51, 103), rgb(31, 17, 34)};     // k 1 or 2 of 4: 0.866
constexpr Shade kYellowInnerOf4{rgb(220, 220, 13), rgb(73, 73, 4)};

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
    EXPECT_EQ(c.pixel(178, 9), kPurpleMiddleOf19.at(d));
    EXPECT_EQ(c.pixel(179, 9), kYellowMiddleOf19.at(d));
    EXPECT_EQ(c.pixel(120, 5), kPurple5Of19.at(d));
    // The band under the title (rows 19 to 21) at its middle, split 15 + 173.
    EXPECT_EQ(c.pixel(187, 20), kPurpleMiddleOf3.at(d));
    EXPECT_EQ(c.pixel(188, 20), kYellowMiddleOf3.at(d));
    // Bottom band, row 298 of 297..299, split 223 + 173.
    EXPECT_EQ(c.pixel(395, 298), kPurpleMiddleOf3.at(d));
    EXPECT_EQ(c.pixel(396, 298), kYellowMiddleOf3.at(d));
    // Left band purple, right band yellow, column by column.
    EXPECT_EQ(c.pixel(1, 100), kPurpleInnerOf4.at(d));
    EXPECT_EQ(c.pixel(2, 100), kPurpleInnerOf4.at(d));
    EXPECT_EQ(c.pixel(497, 100), kYellowInnerOf4.at(d));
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
  EXPECT_EQ(c.pixel(290, 7), rgb(253, 253, 15));  // row 7 of 16: sin(7 pi / 15) = 0.995
  // A style without artwork leaves the bands bare: the purple tube, row by
  // row, rising to its middle and falling again.
  const MemoryCanvas bare = framed(300, 200, 7, true);
  const Colour tube[14] = {rgb(22, 12, 24),   rgb(44, 24, 48),   rgb(64, 35, 70),
                           rgb(81, 44, 89),   rgb(95, 51, 103),  rgb(104, 57, 114),
                           rgb(109, 59, 119), rgb(109, 59, 119), rgb(104, 57, 114),
                           rgb(95, 51, 103),  rgb(81, 44, 89),   rgb(64, 35, 70),
                           rgb(44, 24, 48),   rgb(22, 12, 24)};
  for (int y = 1; y < 15; ++y) {
    EXPECT_EQ(bare.pixel(20, y), tube[y - 1]) << y;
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
