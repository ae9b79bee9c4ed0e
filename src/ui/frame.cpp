/*
 * Paints a window's border and title as bands whose brightness follows a half sine across their
 * thickness. draw_frame lays the bands out from the system sizes, shades them by row or by column,
 * and then draws the title word and marks over them, so the shading has to come first.
 */
#include "ui/frame.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace {

constexpr Colour kPurple = rgb(110, 60, 120);
constexpr Colour kYellow = rgb(255, 255, 16);
constexpr double kPi = 3.141592;

// Indexed by the kFrame constants, so the order here must follow theirs.
const InkArt* const kTitles[] = {&kTitleMainWindow, &kTitleServers,       &kTitleContacts,
                                 &kTitleMessages,   &kTitleConfiguration, &kTitleGroups};

// Intensity of row (or column) k of a band n thick: a rounded tube, dark
// at both edges. A band one pixel thick has none and is drawn black.
double band_intensity(int k, int n, int divisor) {
  // Also keeps n - 1 from becoming a zero divisor below.
  if (n <= 1) return 0.0;
  // Bands are a few pixels thick and painted often: their sines once.
  constexpr int kTabled = 64;
  // Built on the first call and then kept. For m = 5 the entries rise from 0 to about 1 at index 2
  // and fall back to about 0 at index 4.
  static const auto sines = [] {
    std::array<std::array<double, kTabled>, kTabled + 1> table{};
    for (int m = 2; m <= kTabled; ++m) {
      for (int i = 0; i < m; ++i) table[m][i] = std::sin(kPi * i / (m - 1));
    }
    return table;
  }();
  const double sine = n <= kTabled && k >= 0 && k < n ? sines[n][k] : std::sin(kPi * k / (n - 1));
  return sine / divisor;
}

Colour at_intensity(Colour colour, double f) {
  return rgb(static_cast<int>(red_of(colour) * f), static_cast<int>(green_of(colour) * f),
             static_cast<int>(blue_of(colour) * f));
}

void shade_rows(Canvas& canvas, const platform::Rect& band, int divisor) {
  const int n = band.bottom - band.top;
  for (int y = band.top; y < band.bottom; ++y) {
    const double f = band_intensity(y - band.top, n, divisor);
    const int split = frame_split_column(y, band.left, band.right);
    canvas.line(band.left, y, split, y, at_intensity(kPurple, f));
    canvas.line(split, y, band.right, y, at_intensity(kYellow, f));
  }
}

void shade_columns(Canvas& canvas, const platform::Rect& band, Colour colour, int divisor) {
  const int n = band.right - band.left;
  const PixelRows surface = canvas.pixel_rows();
  // The shades array below has 64 entries, so a thicker band takes the line path, as does a canvas
  // that gives no pixel memory.
  if (surface.first == nullptr || n > 64) {
    for (int x = band.left; x < band.right; ++x) {
      canvas.line(x, band.top, x, band.bottom, at_intensity(colour, band_intensity(x - band.left, n, divisor)));
    }
    return;
  }
  // In memory: the band's row of shades once, then row after row.
  const PixelRows rows = clip_rows(surface, band.left, band.top, band.right, band.bottom);
  if (rows.empty()) return;
  std::uint32_t shades[64];
  for (int k = 0; k < n; ++k) shades[k] = rows.encode(at_intensity(colour, band_intensity(k, n, divisor)));
  for (int y = rows.top; y < rows.bottom; ++y) {
    std::uint32_t* out = rows.at(rows.left, y);
    // Shades count from the band's unclipped left edge: if a band starting at -2 is cut at 0, the
    // first pixel written takes shades[2].
    for (int x = rows.left; x < rows.right; ++x) out[x - rows.left] = shades[x - band.left];
  }
}

void draw_ink_art(Canvas& canvas, const InkArt& art, int x, int y, Colour colour) {
  draw_mask(canvas, x, y, art.width, art.height, art.bits, colour);
}

}  // namespace

FrameMetrics frame_metrics(const platform::WindowHost& host) {
  return {host.metric(platform::Metric::frame_width), host.metric(platform::Metric::frame_height),
          host.metric(platform::Metric::menu_height),
          host.metric(platform::Metric::small_caption_height)};
}

const InkArt* frame_title_artwork(int style) {
  // Keeps the index inside kTitles; on nullptr draw_frame leaves out the word but still paints the
  // bands.
  if (style < 0 || style > kFrameGroups) return nullptr;
  return kTitles[style];
}

int frame_title_height(int style, const FrameMetrics& metrics) {
  return style == kFrameMain ? metrics.menu_height : metrics.small_caption_height;
}

// The split moves right 3 columns every 4 rows: with left 0 and right 301, row 8 gives 6 + 100 + 7
// = 113 and row 12 gives 116. Only the band's width enters, so the result is a window column for
// bands that start at 0.
int frame_split_column(int y, int left, int right) {
  // floor(3y / 4) also for rows above the window's top.
  const int three_quarters = (3 * y) >= 0 ? (3 * y) / 4 : -((-3 * y + 3) / 4);
  const int span = right - left - 1;
  const int third = span >= 0 ? span / 3 : -((-span + 2) / 3);
  return three_quarters + third + 7;
}

void draw_frame(Canvas& canvas, const platform::Rect& rect, int style, bool active,
                const FrameMetrics& metrics) {
  const int L = rect.left, T = rect.top, R = rect.right, B = rect.bottom;
  const int cx = metrics.frame_width;
  const int cy = metrics.frame_height;
  const int c = frame_title_height(style, metrics);
  const int d = active ? 1 : 3;

  // The bands meet without overlapping: with T = 0, c = 19 and cy = 4, the title takes rows 0 to
  // 18, the band under it 19 to 21, and the sides start at 22.
  const platform::Rect title{L, T, R, T + c};
  const platform::Rect under_title{L, T + c, R, T + c + cy - 1};
  const platform::Rect bottom{L, B - cy + 1, R, B};
  const platform::Rect left{L, T + c + cy - 1, L + cx, B - cy + 1};
  const platform::Rect right{R - cx, T + c + cy - 1, R, B - cy + 1};

  shade_rows(canvas, title, d);
  shade_rows(canvas, under_title, d);
  shade_rows(canvas, bottom, d);
  shade_columns(canvas, left, kPurple, d);
  shade_columns(canvas, right, kYellow, d);

  // Window coordinates, whatever the rectangle's origin.
  if (const InkArt* word = frame_title_artwork(style)) {
    // The dark copy goes first, one pixel lower right, so that the light one leaves it visible as
    // a shadow.
    draw_ink_art(canvas, *word, 8, 4, rgb(0, 0, 32 / d));
    draw_ink_art(canvas, *word, 7, 3, rgb(192 / d, 192 / d, 255 / d));
  }
  if (style == kFrameMain) {
    const int W = title.right;
    draw_ink_art(canvas, kFrameCloseMinimize, W - 24, 5, rgb(128 / d, 128 / d, 0));
    draw_ink_art(canvas, kFrameCloseMinimize, W - 25, 4, rgb(32 / d, 32 / d, 32 / d));
  }
}
