/*
 * Draws a box's edge with canvas lines alone, the outer ring before the inner, and leaves the
 * middle as it was.
 */
#include "ui/bevel.h"

void draw_bevel(Canvas& canvas, int l, int t, int r, int b, const BevelColours& colours,
                int corner_gap) {
  const int e = corner_gap;
  canvas.line(l, t, r - e, t, colours.top_left_outer);
  canvas.line(l, t, l, b - e, colours.top_left_outer);
  if (colours.inner) {
    canvas.line(l + 1, t + 1, r - 1 - e, t + 1, colours.top_left_inner);
    canvas.line(l + 1, t + 1, l + 1, b - 1 - e, colours.top_left_inner);
  }
  // With a gap of 0, starting at l + 1 and stopping before t keeps (l, b - 1) and (r - 1, t) in
  // the top-left colour.
  canvas.line(l + 1, b - 1, r - e, b - 1, colours.bottom_right_outer);
  canvas.line(r - 1, b - 1, r - 1, t + e, colours.bottom_right_outer);
  if (colours.inner) {
    canvas.line(l + 2, b - 2, r - 2 - e, b - 2, colours.bottom_right_inner);
    canvas.line(r - 2, b - 2, r - 2, t + 1 + e, colours.bottom_right_inner);
  }
}
