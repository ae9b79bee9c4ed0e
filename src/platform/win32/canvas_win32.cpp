#include "platform/win32/canvas_win32.h"

#include <algorithm>
#include <vector>

namespace platform {

void DcCanvas::set_pixel(int x, int y, Colour colour) { SetPixel(dc_, x, y, colour); }

void DcCanvas::line(int x0, int y0, int x1, int y1, Colour colour) {
  GdiObject pen(CreatePen(PS_SOLID, 1, colour));
  if (pen.get() == nullptr) return;
  GdiSelection selected(dc_, pen.get());
  MoveToEx(dc_, x0, y0, nullptr);
  LineTo(dc_, x1, y1);
}

void DcCanvas::fill_rect(int left, int top, int right, int bottom, Colour colour) {
  GdiObject brush(CreateSolidBrush(colour));
  if (brush.get() == nullptr) return;
  const RECT r{left, top, right, bottom};
  FillRect(dc_, &r, static_cast<HBRUSH>(brush.get()));
}

void DcCanvas::copy_block(int x, int y, int width, int height, const Canvas& source,
                          int source_x, int source_y) {
  if (width <= 0 || height <= 0) return;
  if (const auto* device = dynamic_cast<const DcCanvas*>(&source)) {
    BitBlt(dc_, x, y, width, height, device->dc(), source_x, source_y, SRCCOPY);
    return;
  }
  // Any other canvas: its pixels as one top-down 32-bit block.
  std::vector<DWORD> block(static_cast<std::size_t>(width) * height);
  for (int row = 0; row < height; ++row) {
    for (int column = 0; column < width; ++column) {
      const Colour c = source.pixel(source_x + column, source_y + row);
      // Device-independent pixels are 0x00RRGGBB.
      block[static_cast<std::size_t>(row) * width + column] =
          static_cast<DWORD>(blue_of(c) | (green_of(c) << 8) | (red_of(c) << 16));
    }
  }
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  SetDIBitsToDevice(dc_, x, y, width, height, 0, 0, 0, height, block.data(), &info,
                    DIB_RGB_COLORS);
}

Colour DcCanvas::pixel(int x, int y) const {
  const COLORREF c = GetPixel(dc_, x, y);
  return c == CLR_INVALID ? 0 : static_cast<Colour>(c);
}

std::unique_ptr<Canvas> DcCanvas::create_compatible(int width, int height) const {
  auto canvas = std::make_unique<MemoryDcCanvas>(dc_, width, height);
  if (!canvas->ok()) return std::make_unique<MemoryCanvas>(width, height);
  return canvas;
}

MemoryDcCanvas::MemoryDcCanvas(HDC like, int width, int height)
    : DcCanvas(nullptr, std::max(width, 0), std::max(height, 0)),
      bitmap_(nullptr) {
  HDC screen = like != nullptr ? nullptr : GetDC(nullptr);
  HDC reference = like != nullptr ? like : screen;
  dc_ = CreateCompatibleDC(reference);
  // A compatible bitmap of 0 x 0 would be a monochrome 1 x 1 one.
  bitmap_ = CreateCompatibleBitmap(reference, std::max(width_, 1), std::max(height_, 1));
  if (screen != nullptr) ReleaseDC(nullptr, screen);
  if (dc_ != nullptr && bitmap_ != nullptr) selection_.emplace(dc_, bitmap_);
}

MemoryDcCanvas::~MemoryDcCanvas() {
  selection_.reset();
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
  if (dc_ != nullptr) DeleteDC(dc_);
}

}  // namespace platform
