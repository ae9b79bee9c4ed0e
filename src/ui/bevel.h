// The two-pixel bevel of the LCD displays (sunk) and the scroll bar's
// boxes (raised): an outer and an inner ring, each a top-left pair of lines
// and then a bottom-right pair over them. Lines leave out their end points,
// as a pen's line-to does.
#pragma once
#include "base/canvas.h"

struct BevelColours {
  Colour top_left_outer;
  Colour top_left_inner;
  Colour bottom_right_outer;
  Colour bottom_right_inner;
  bool inner = true;  // false: only the outer ring (a pressed box)
};

// The bevel inside (left, top)-(right, bottom). corner_gap 1 stops every
// line a pixel short of the corner it runs toward (the display's glass
// leaves those corners unpainted); 0 runs each to it.
void draw_bevel(Canvas& canvas, int left, int top, int right, int bottom,
                const BevelColours& colours, int corner_gap);
