// The help band: with the online helps on, the main window and the panels
// that have one draw a dark band across the top of their client area with a
// short help text, and place their contents below it.
#pragma once
#include "base/canvas.h"
#include "ui/sticky_window.h"

constexpr int kHelpBandHeight = 22;
constexpr Colour kHelpBandColour = rgb(22, 12, 24);
constexpr Colour kHelpTextColour = rgb(250, 250, 240);

// Where a window's contents start: kHelpBandHeight with the helps on, 0 off.
int help_band_offset();
// The band across a client area width wide, with the text at (2, 2).
void draw_help_band(Canvas& canvas, int width, const char* text);
// A panel's whole client area: the background texture from (0, 0), then,
// with the helps on, the band with the panel's text.
void paint_panel(const StickyWindow& panel, Canvas& canvas, const char* help_text);
