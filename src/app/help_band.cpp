#include "app/help_band.h"

#include "base/settings.h"
#include "ui/font.h"

int help_band_offset() { return settings().help_shown != 0 ? kHelpBandHeight : 0; }

void draw_help_band(Canvas& canvas, int width, const char* text) {
  canvas.fill_rect(0, 0, width, kHelpBandHeight, kHelpBandColour);
  draw_text(canvas, 2, 2, text, kHelpTextColour);
}
