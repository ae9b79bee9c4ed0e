/*
 * Checks a list's scroll bar in three stages: the arithmetic without a window, the pixels of one
 * box, and the whole bar driven by mouse events on a headless host. The arithmetic goes both ways:
 * scroll_sync derives the thumb from a position, scroll_drag derives the position from a thumb
 * offset, and each leaves the list's top_row equal to the position. Most tests share one geometry:
 * 20 items less 14 visible rows hide 6, so a 58-pixel thumb has 24 free pixels in the track.
 */
#include "ui/scroll_bar.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless_host.h"
#include "support/test_parent.h"
#include "ui/list_window.h"

namespace {

// A 114-pixel list (14 rows) with n items, no window.
void make_list(ListWindow& list, int items) {
  // ASSERT_EQ returns from the enclosing function, so the helper has to be void and fills the
  // caller's list instead of returning one.
  ASSERT_EQ(init_list(list, 200, 114, {}), 0);
  for (int i = 0; i < items; ++i) {
    const std::string text = "k" + std::to_string(i) + "\x01v";
    list_add(list, text.c_str(), kItemPlain);
  }
}

// One row of the table: the item count and requested position go in, the thumb and the clamped
// position come out.
struct SyncCase {
  const char* name;
  int items;
  int position;  // asked for
  int thumb_length;
  int thumb_offset;
  int want_position;
};

class ScrollSync : public testing::TestWithParam<SyncCase> {};

TEST_P(ScrollSync, ThumbFollowsTheHiddenRows) {
  const SyncCase& c = GetParam();
  ListWindow list;
  make_list(list, c.items);
  ScrollBar& bar = list.scroll;
  // 114 pixels less a 16-pixel arrow box at either end.
  EXPECT_EQ(scroll_track(bar), 82);
  bar.position = c.position;
  // The position is written raw, possibly out of range; this call clamps it and derives the thumb
  // and top_row from the result.
  scroll_sync(bar);
  EXPECT_EQ(bar.thumb_length, c.thumb_length);
  EXPECT_EQ(bar.thumb_offset, c.thumb_offset);
  EXPECT_EQ(bar.position, c.want_position);
  EXPECT_EQ(list.top_row, c.want_position);
}

// The offset is free pixels times position over range: 24 * 3 / 6 = 12 half way. With 1024 items
// the range is 1024 - 14 = 1010; the thumb stays at its least length of 8, which leaves 82 - 8 =
// 74 free pixels, the offset at the end.
const SyncCase kSyncs[] = {
    // Track 82, range 6: the thumb loses 24 pixels.
    {"TwentyItemsAtTheEnd", 20, 6, 58, 24, 6},
    {"TwentyItemsAtTheTop", 20, 0, 58, 0, 0},
    {"TwentyItemsHalfWay", 20, 3, 58, 12, 3},
    {"PastTheEndClampsToTheRange", 20, 9, 58, 24, 6},
    {"NegativeClampsToZero", 20, -3, 58, 0, 0},
    {"ThousandItemsLeastThumb", 1024, 0, 8, 0, 0},
    {"ThousandItemsAtTheEnd", 1024, 1010, 8, 74, 1010},
    // Fewer items than rows: the thumb fills the track, nothing scrolls.
    {"FewerItemsThanRows", 5, 2, 82, 0, 0},
    {"Empty", 0, 1, 82, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Cases, ScrollSync, testing::ValuesIn(kSyncs),
                         [](const testing::TestParamInfo<SyncCase>& info) {
                           // Becomes part of the test's name, so it must be unique in the table
                           // and free of spaces and dashes.
                           return info.param.name;
                         });

TEST(ScrollDrag, StopsAtBothEndsOfTheTrack) {
  ListWindow list;
  make_list(list, 20);
  ScrollBar& bar = list.scroll;
  bar.position = 0;
  scroll_sync(bar);
  struct {
    int offset, want_offset, want_position;
  } const moves[] = {
      {-40, 0, 0},   // past the top
      {12, 12, 3},   // free 24, range 6: 6 * 12 / 24
      {13, 13, 3},   // whole rows only
      {500, 24, 6},  // past the bottom
  };
  for (const auto& m : moves) {
    bar.thumb_offset = m.offset;
    // Clamps the offset to 0..24, then sets the position, rounding down. The thumb is not snapped
    // to a row: offset 13 stays 13 although 6 * 13 / 24 gives row 3, the same as offset 12.
    scroll_drag(bar);
    EXPECT_EQ(bar.thumb_offset, m.want_offset) << m.offset;
    EXPECT_EQ(bar.position, m.want_position) << m.offset;
    EXPECT_EQ(list.top_row, m.want_position) << m.offset;
  }
}

// ----------------------------------------------------------------- boxes

constexpr Colour kOuterLight = rgb(32, 32, 64);
constexpr Colour kInnerLight = rgb(64, 64, 96);
constexpr Colour kOuterDark = rgb(0, 0, 16);
constexpr Colour kInnerDark = rgb(0, 0, 5);
// Equal to kInnerDark, so only the place of a pixel tells the arrow from the inner edge.
constexpr Colour kArrow = rgb(0, 0, 5);
// The canvas background, unlike the edge and arrow colours, so that an untouched pixel can be
// recognised.
constexpr Colour kMarker = rgb(1, 2, 3);

struct BoxPixel {
  int x, y;
  Colour colour;
};

// The canvas is larger than the 16-pixel box, so drawing past the box's edge shows up as a lost
// marker, as at (16, 16).
void expect_pixels(ScrollArrow arrow, int pressed, std::initializer_list<BoxPixel> pixels) {
  MemoryCanvas canvas(20, 20, kMarker);
  draw_scroll_box(canvas, 0, 0, 16, 16, arrow, pressed);
  for (const BoxPixel& p : pixels) {
    EXPECT_EQ(canvas.pixel(p.x, p.y), p.colour)
        << "(" << p.x << ", " << p.y << ") pressed " << pressed;
  }
}

// The light edges own the corners they share with the dark ones: (15, 0) and (0, 15) are light,
// and the dark edges start one pixel further on.
TEST(ScrollBox, BevelAndArrowUp) {
  expect_pixels(ScrollArrow::up, 0,
                {{0, 0, kOuterLight}, {15, 0, kOuterLight}, {0, 15, kOuterLight},
                 {1, 1, kInnerLight}, {14, 1, kInnerLight}, {1, 14, kInnerLight},
                 {1, 15, kOuterDark}, {15, 15, kOuterDark}, {15, 1, kOuterDark},
                 {2, 14, kInnerDark}, {14, 14, kInnerDark}, {14, 2, kInnerDark},
                 {2, 2, kScrollBoxFace}, {13, 13, kScrollBoxFace},
                 // Rows of 7, 5, 3 and 1 pixels pointing up.
                 {4, 9, kArrow}, {10, 9, kArrow}, {3, 9, kScrollBoxFace}, {11, 9, kScrollBoxFace},
                 {5, 8, kArrow}, {9, 8, kArrow}, {4, 8, kScrollBoxFace},
                 {7, 6, kArrow}, {6, 6, kScrollBoxFace}, {8, 6, kScrollBoxFace},
                 {16, 16, kMarker}});
}

TEST(ScrollBox, PressedSinksAndArrowDownPoints) {
  expect_pixels(ScrollArrow::down, 0,
                {{4, 6, kArrow}, {10, 6, kArrow}, {7, 9, kArrow}, {6, 9, kScrollBoxFace}});
  expect_pixels(ScrollArrow::down, 1,
                {{0, 0, rgb(0, 0, 16)}, {0, 15, rgb(0, 0, 16)}, {15, 0, rgb(0, 0, 16)},
                 {1, 15, rgb(16, 16, 32)}, {15, 1, rgb(16, 16, 32)},
                 // The face covers where the inner edges were.
                 {1, 1, kScrollBoxFace}, {14, 14, kScrollBoxFace}, {2, 14, kScrollBoxFace},
                 // The arrow one pixel down and right.
                 {5, 7, kArrow}, {11, 7, kArrow}, {4, 7, kScrollBoxFace}, {8, 10, kArrow}});
}

// ----------------------------------------------------------------- window

class ScrollWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    parent_window = parent.open(host);
    ASSERT_NE(parent_window, nullptr);
    ASSERT_EQ(list_create(list, host, parent_window, 10, 20, 200, 114, {}), 0);
    for (int i = 0; i < 20; ++i) {
      const std::string text = "k" + std::to_string(i) + "\x01v";
      list_add(list, text.c_str(), kItemPlain);
    }
    bar = list.scroll.window;
  }
  // Runs before the fixture's members are destroyed, so the host and the parent window still exist
  // here.
  void TearDown() override { list_destroy(list); }

  // A new picture at each call; take another after any input whose effect is to be seen.
  MemoryCanvas bar_pixels() { return host.compose_client(bar); }

  // Declared first and therefore destroyed last, after the parent and the list that use it.
  platform::HeadlessHost host;
  TestParent parent;
  platform::Window parent_window = nullptr;
  ListWindow list;
  platform::Window bar = nullptr;
};

// With the view at the top, the thumb covers y 16 to 73 (16 + 58 - 1), the track shows from 74 to
// 97, and the down box starts at 114 - 16 = 98.
TEST_F(ScrollWindowTest, PaintsTrackBoxesAndThumb) {
  const MemoryCanvas canvas = bar_pixels();
  ASSERT_EQ(canvas.width(), 16);
  ASSERT_EQ(canvas.height(), 114);
  EXPECT_EQ(canvas.pixel(0, 0), kOuterLight);    // up box
  EXPECT_EQ(canvas.pixel(4, 9), kArrow);
  EXPECT_EQ(canvas.pixel(0, 16), kOuterLight);   // thumb from the top of the track
  EXPECT_EQ(canvas.pixel(5, 30), kScrollBoxFace);
  EXPECT_EQ(canvas.pixel(1, 73), kOuterDark);    // its bottom edge: 58 pixels
  EXPECT_EQ(canvas.pixel(5, 80), kScrollTrack);  // the track below it
  EXPECT_EQ(canvas.pixel(4, 104), kArrow);       // down box, 98 + 6
  EXPECT_EQ(canvas.pixel(7, 107), kArrow);
}

TEST_F(ScrollWindowTest, ArrowsMoveTheViewOneRowAndShowPressedUntilRelease) {
  host.mouse_down(bar, 8, 110);
  EXPECT_EQ(list.top_row, 1);
  EXPECT_EQ(host.focus(), list.window);
  EXPECT_EQ(host.capture(), bar);
  host.mouse_up(bar, 8, 110);
  EXPECT_EQ(host.capture(), nullptr);

  list.scroll.position = 6;
  scroll_sync(list.scroll);
  // At the last position the down arrow moves nothing but still sinks.
  host.mouse_down(bar, 8, 100);
  EXPECT_EQ(list.top_row, 6);
  EXPECT_EQ(list.scroll.down_pressed, 1);
  EXPECT_EQ(bar_pixels().pixel(5, 105), kArrow);  // arrow moved down and right
  host.mouse_move(bar, 8, 300);  // a pressed arrow does not drag
  // The release arrives far outside the bar and must still end the press.
  host.mouse_up(bar, 8, 300);
  EXPECT_EQ(list.scroll.down_pressed, 0);
  // Column 4 of this row belongs to the arrow only when raised; sunk, its widest row starts at (5,
  // 105).
  EXPECT_EQ(bar_pixels().pixel(4, 104), kArrow);
  EXPECT_EQ(list.top_row, 6);

  host.mouse_down(bar, 8, 3);
  EXPECT_EQ(list.top_row, 5);
  EXPECT_EQ(list.scroll.up_pressed, 1);
  host.mouse_up(bar, 8, 3);
  EXPECT_EQ(list.scroll.up_pressed, 0);
}

TEST_F(ScrollWindowTest, DraggingTheThumbPastBothEnds) {
  // The thumb (58 pixels) starts at y 16; grab it at 30.
  host.mouse_down(bar, 8, 30);
  EXPECT_EQ(list.scroll.dragging, 1);
  // The anchor is the pointer's y in the bar, not its distance from the thumb's top, which would
  // be 14.
  EXPECT_EQ(list.scroll.drag_anchor, 30);
  host.mouse_move(bar, 8, 42);  // 12 pixels of 24 free: half way
  EXPECT_EQ(list.top_row, 3);
  EXPECT_FALSE(host.needs_paint(bar));  // redrawn at once
  host.mouse_move(bar, 8, 400);  // far below the bar
  EXPECT_EQ(list.scroll.thumb_offset, 24);
  EXPECT_EQ(list.top_row, 6);
  host.mouse_move(bar, 8, -400);
  EXPECT_EQ(list.scroll.thumb_offset, 0);
  EXPECT_EQ(list.top_row, 0);
  host.mouse_up(bar, 8, -400);
  EXPECT_EQ(list.scroll.dragging, 0);
  EXPECT_EQ(host.capture(), nullptr);
  // A thumb whose capture is taken away stops following the pointer.
  host.mouse_down(bar, 8, 30);
  host.release_capture();
  // Were the drag still on, these 20 pixels would give 6 * 20 / 24 = row 5, so a top_row of 0
  // shows that it ended.
  host.mouse_move(bar, 8, 50);
  EXPECT_EQ(list.top_row, 0);
  EXPECT_EQ(list.scroll.dragging, 0);
  // A press on the track below the thumb only captures until release.
  host.mouse_down(bar, 8, 90);
  EXPECT_EQ(list.scroll.dragging, 0);
  EXPECT_EQ(list.top_row, 0);
  EXPECT_EQ(host.capture(), bar);
  host.mouse_up(bar, 8, 90);
}

}  // namespace
