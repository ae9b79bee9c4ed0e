/*
 * Reads the help setting afresh at each call, so the content offset and the band that paint_panel
 * draws follow the same switch.
 */
#include "app/help_band.h"

#include "base/settings.h"
#include "ui/font.h"
#include "ui/texture.h"

// Any nonzero help_shown counts as on; paint_panel tests this result instead of the setting.
int help_band_offset() { return settings().help_shown != 0 ? kHelpBandHeight : 0; }

void draw_help_band(Canvas& canvas, int width, const char* text) {
  canvas.fill_rect(0, 0, width, kHelpBandHeight, kHelpBandColour);
  draw_text(canvas, 2, 2, text, kHelpTextColour);
}

void paint_panel(const StickyWindow& panel, Canvas& canvas, const char* help_text) {
  const platform::Rect client = panel.group->host->client_rect(panel.window);
  // The help band, when it shows, covers the texture's first rows whole.
  const bool band = help_band_offset() != 0;
  paint_background(canvas, client, 0, 0, band ? kHelpBandHeight : 0);
  if (band) draw_help_band(canvas, client.width(), help_text);
}
