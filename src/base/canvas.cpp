#include "base/canvas.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// ------------------------------------------------------------ row helpers

void fill_pixels(std::uint32_t* p, std::size_t n, std::uint32_t value) {
  const unsigned char byte = static_cast<unsigned char>(value);
  if (value == byte * 0x01010101u) {
    std::memset(p, byte, n * sizeof *p);
    return;
  }
  // Eight pixels at a time from a block of them: a copy of a fixed size,
  // which the compiler makes a few vector stores.
  std::uint32_t block[8];
  for (std::uint32_t& b : block) b = value;
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) std::memcpy(p + i, block, sizeof block);
  for (; i < n; ++i) p[i] = value;
}

namespace {

// Fills rows [top, bottom) of columns [left, right), all inside the area:
// the first row by fill_pixels, the rest copied from it (narrow ones by stores).
void fill_area(const PixelRows& rows, int left, int top, int right, int bottom,
               std::uint32_t value) {
  const std::size_t n = static_cast<std::size_t>(right - left);
  if (n < 8) {
    // A narrow column (a frame's side, a vertical line): a store per pixel
    // costs less than a copy call per row.
    for (int y = top; y < bottom; ++y) {
      std::uint32_t* p = rows.at(left, y);
      for (std::size_t i = 0; i < n; ++i) p[i] = value;
    }
    return;
  }
  std::uint32_t* first = rows.at(left, top);
  fill_pixels(first, n, value);
  for (int y = top + 1; y < bottom; ++y) std::memcpy(rows.at(left, y), first, n * sizeof *first);
}

// Copies n pixels from one surface's row to another's, converting between
// the two pixel orders where they differ.
void copy_pixels(std::uint32_t* to, bool to_device, const std::uint32_t* from, bool from_device,
                 std::size_t n) {
  if (to_device == from_device) {
    std::memmove(to, from, n * sizeof *to);
  } else {
    // device_pixel is its own inverse on the colour bits.
    for (std::size_t i = 0; i < n; ++i) to[i] = device_pixel(from[i]);
  }
}

}  // namespace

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

// ------------------------------------------------------------ PixelCanvas

void PixelCanvas::attach(const PixelRows& rows, int width, int height) {
  rows_ = rows;
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
}

void PixelCanvas::set_pixel(int x, int y, Colour colour) {
  if (rows_.contains(x, y)) *rows_.at(x, y) = rows_.encode(colour);
}

Colour PixelCanvas::pixel(int x, int y) const {
  if (!rows_.contains(x, y) || rows_.first == nullptr) return 0;
  return rows_.decode(*rows_.at(x, y));
}

void PixelCanvas::line(int x0, int y0, int x1, int y1, Colour colour) {
  if (y0 == y1 && x0 != x1) {
    // The points from x0 towards x1, x1 left out.
    const int from = x0 < x1 ? x0 : x1 + 1;
    const int to = x0 < x1 ? x1 : x0 + 1;
    fill_rect(from, y0, to, y0 + 1, colour);
  } else if (x0 == x1 && y0 != y1) {
    const int from = y0 < y1 ? y0 : y1 + 1;
    const int to = y0 < y1 ? y1 : y0 + 1;
    fill_rect(x0, from, x0 + 1, to, colour);
  } else {
    plot_pen_line(*this, x0, y0, x1, y1, colour);
  }
}

void PixelCanvas::fill_rect(int left, int top, int right, int bottom, Colour colour) {
  left = std::max(left, rows_.left);
  top = std::max(top, rows_.top);
  right = std::min(right, rows_.right);
  bottom = std::min(bottom, rows_.bottom);
  // A rectangle wholly off the surface clips to nothing, never to a
  // reversed span.
  if (left >= right || top >= bottom || rows_.first == nullptr) return;
  fill_area(rows_, left, top, right, bottom, rows_.encode(colour));
}

void PixelCanvas::copy_block(int x, int y, int width, int height, const Canvas& source,
                             int source_x, int source_y) {
  // The destination columns and rows that lie in the writable area.
  const int left = std::max(x, rows_.left);
  const int right = std::min(x + width, rows_.right);
  const int top = std::max(y, rows_.top);
  const int bottom = std::min(y + height, rows_.bottom);
  if (left >= right || top >= bottom || rows_.first == nullptr) return;
  const PixelRows from = source.pixel_rows();
  if (from.first == nullptr) {
    for (int dy = top; dy < bottom; ++dy) {
      std::uint32_t* out = rows_.at(left, dy);
      for (int dx = left; dx < right; ++dx) {
        *out++ = rows_.encode(source.pixel(source_x + dx - x, source_y + dy - y));
      }
    }
    return;
  }
  // Source columns that hold pixels; the rest copy as 0, which is black in
  // either pixel order.
  const int shift_x = source_x - x;
  const int inside_left = std::clamp(from.left - shift_x, left, right);
  const int inside_right = std::clamp(from.right - shift_x, inside_left, right);
  // Rows bottom-up when the block moves to higher addresses within the same
  // memory, so that no row is read after it was overwritten. (Addresses as
  // numbers: the source row may lie outside its area.)
  const auto address = [](const PixelRows& r, int px, int py) {
    return reinterpret_cast<std::intptr_t>(r.first) +
           (static_cast<std::intptr_t>(py - r.top) * r.stride + (px - r.left)) *
               static_cast<std::intptr_t>(sizeof *r.first);
  };
  const bool upwards = address(rows_, left, top) > address(from, left + shift_x, source_y + top - y);
  for (int i = 0; i < bottom - top; ++i) {
    const int dy = upwards ? bottom - 1 - i : top + i;
    const int sy = source_y + dy - y;
    std::uint32_t* out = rows_.at(left, dy);
    if (sy < from.top || sy >= from.bottom || inside_left >= inside_right) {
      std::fill(out, out + (right - left), 0u);
      continue;
    }
    if (inside_left > left) std::fill(out, out + (inside_left - left), 0u);
    copy_pixels(rows_.at(inside_left, dy), rows_.device_order,
                from.at(inside_left + shift_x, sy), from.device_order,
                static_cast<std::size_t>(inside_right - inside_left));
    if (right > inside_right) {
      std::fill(rows_.at(inside_right, dy), rows_.at(inside_right, dy) + (right - inside_right), 0u);
    }
  }
}

// ------------------------------------------------------------ MemoryCanvas

MemoryCanvas::MemoryCanvas(int width, int height, Colour fill) { resize(width, height, fill); }

MemoryCanvas::MemoryCanvas(const MemoryCanvas& other) : PixelCanvas(), pixels_(other.pixels_) {
  attach_pixels(other.width(), other.height());
}

MemoryCanvas::MemoryCanvas(MemoryCanvas&& other) noexcept
    : PixelCanvas(), pixels_(std::move(other.pixels_)) {
  attach_pixels(other.width(), other.height());
  other.resize(0, 0);
}

MemoryCanvas& MemoryCanvas::operator=(const MemoryCanvas& other) {
  if (this != &other) {
    pixels_ = other.pixels_;
    attach_pixels(other.width(), other.height());
  }
  return *this;
}

MemoryCanvas& MemoryCanvas::operator=(MemoryCanvas&& other) noexcept {
  if (this != &other) {
    pixels_ = std::move(other.pixels_);
    attach_pixels(other.width(), other.height());
    other.resize(0, 0);
  }
  return *this;
}

void MemoryCanvas::resize(int width, int height, Colour fill) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
  attach_pixels(width, height);
}

void MemoryCanvas::attach_pixels(int width, int height) {
  PixelRows rows;
  rows.first = pixels_.empty() ? nullptr : pixels_.data();
  rows.stride = width;
  rows.right = width;
  rows.bottom = height;
  attach(rows, width, height);
}

PixelRows clip_rows(const PixelRows& rows, int left, int top, int right, int bottom) {
  PixelRows clipped = rows;
  clipped.left = std::max(rows.left, left);
  clipped.top = std::max(rows.top, top);
  clipped.right = std::min(rows.right, right);
  clipped.bottom = std::min(rows.bottom, bottom);
  if (rows.first == nullptr || clipped.left >= clipped.right || clipped.top >= clipped.bottom) {
    // Still in memory, with nothing to draw on: the surface's first pixel
    // stands for an area that holds none.
    clipped.right = clipped.left;
    clipped.bottom = clipped.top;
    return clipped;
  }
  clipped.first = rows.at(clipped.left, clipped.top);
  return clipped;
}

// ------------------------------------------------------------ CanvasView

CanvasView::CanvasView(const PixelRows& surface, int x, int y, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  PixelRows rows;
  rows.stride = surface.stride;
  rows.device_order = surface.device_order;
  rows.left = std::max(0, surface.left - x);
  rows.top = std::max(0, surface.top - y);
  rows.right = std::min(width, surface.right - x);
  rows.bottom = std::min(height, surface.bottom - y);
  if (surface.first != nullptr && rows.left < rows.right && rows.top < rows.bottom) {
    rows.first = surface.at(x + rows.left, y + rows.top);
  } else {
    // Still in memory (when the surface is), with nothing to draw on.
    rows.first = surface.first;
    rows.right = rows.left;
    rows.bottom = rows.top;
  }
  attach(rows, width, height);
}

Canvas& offscreen_for(std::unique_ptr<Canvas>& kept, Canvas& target, int width, int height) {
  if (target.pixel_rows().first != nullptr) return target;
  if (!kept || kept->width() != width || kept->height() != height) {
    kept = target.create_compatible(width, height);
  }
  return *kept;
}
