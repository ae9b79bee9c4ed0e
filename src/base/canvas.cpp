#include "base/canvas.h"

#include <algorithm>
#include <cstdlib>

MemoryCanvas::MemoryCanvas(int width, int height, Colour fill) : width_(0), height_(0) {
  resize(width, height, fill);
}

void MemoryCanvas::resize(int width, int height, Colour fill) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
  pixels_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill);
}

void MemoryCanvas::set_pixel(int x, int y, Colour colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<std::size_t>(y) * width_ + x] = colour;
}

Colour MemoryCanvas::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return pixels_[static_cast<std::size_t>(y) * width_ + x];
}

void plot_pen_line(Canvas& canvas, int x0, int y0, int x1, int y1, Colour colour) {
  // Bresenham; the last point is left out, as a pen's line-to does.
  const int dx = std::abs(x1 - x0);
  const int dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1;
  const int sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  while (!(x0 == x1 && y0 == y1)) {
    canvas.set_pixel(x0, y0, colour);
    const int twice = 2 * error;
    if (twice >= dy) {
      error += dy;
      x0 += sx;
    }
    if (twice <= dx) {
      error += dx;
      y0 += sy;
    }
  }
}

void MemoryCanvas::line(int x0, int y0, int x1, int y1, Colour colour) {
  plot_pen_line(*this, x0, y0, x1, y1, colour);
}

void MemoryCanvas::fill_rect(int left, int top, int right, int bottom, Colour colour) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, width_);
  bottom = std::min(bottom, height_);
  // A rectangle wholly off the surface clips to nothing, never to a
  // reversed span.
  if (left >= right || top >= bottom) return;
  for (int y = top; y < bottom; ++y) {
    std::fill(pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + left,
              pixels_.begin() + static_cast<std::ptrdiff_t>(y) * width_ + right, colour);
  }
}

void MemoryCanvas::copy_block(int x, int y, int width, int height, const Canvas& source,
                              int source_x, int source_y) {
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      set_pixel(x + column, y + row, source.pixel(source_x + column, source_y + row));
    }
  }
}
