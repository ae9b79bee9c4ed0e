#include "platform/win32/canvas_win32.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/win32/display_scale.h"

namespace platform {

namespace {

// A top-down 32-bit device-independent bitmap header.
BITMAPINFO dib_info(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = width;
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

// Pixels no painter writes: a painter's pixels never set the top byte.
constexpr std::uint32_t kUnpainted = 0xFF000000u;

}  // namespace

// ------------------------------------------------------------ DcCanvas

void DcCanvas::set_pixel(int x, int y, Colour colour) { SetPixel(dc_, x, y, colour); }

void DcCanvas::line(int x0, int y0, int x1, int y1, Colour colour) {
  // The context's own pen, coloured: no pen made per line.
  GdiSelection selected(dc_, GetStockObject(DC_PEN));
  SetDCPenColor(dc_, colour);
  MoveToEx(dc_, x0, y0, nullptr);
  LineTo(dc_, x1, y1);
}

void DcCanvas::fill_rect(int left, int top, int right, int bottom, Colour colour) {
  const RECT r{left, top, right, bottom};
  SetDCBrushColor(dc_, colour);
  FillRect(dc_, &r, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

void DcCanvas::copy_block(int x, int y, int width, int height, const Canvas& source,
                          int source_x, int source_y) {
  if (width <= 0 || height <= 0) return;
  if (const auto* memory = dynamic_cast<const MemoryDcCanvas*>(&source)) {
    BitBlt(dc_, x, y, width, height, memory->dc(), source_x, source_y, SRCCOPY);
    return;
  }
  if (const auto* device = dynamic_cast<const DcCanvas*>(&source)) {
    BitBlt(dc_, x, y, width, height, device->dc(), source_x, source_y, SRCCOPY);
    return;
  }
  // Any other canvas: its pixels as one device-independent block.
  MemoryCanvas block(width, height);
  block.copy_block(0, 0, width, height, source, source_x, source_y);
  std::vector<DWORD> pixels(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = device_pixel(block.data()[i]);
  BITMAPINFO info = dib_info(width, height);
  SetDIBitsToDevice(dc_, x, y, width, height, 0, 0, 0, height, pixels.data(), &info,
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

// ------------------------------------------------------------ MemoryDcCanvas

MemoryDcCanvas::MemoryDcCanvas(HDC like, int width, int height) {
  width = std::max(width, 0);
  height = std::max(height, 0);
  dc_ = CreateCompatibleDC(like);
  // A bitmap of 0 x 0 cannot be made: one pixel stands in, and the canvas
  // keeps its nominal size.
  BITMAPINFO info = dib_info(std::max(width, 1), std::max(height, 1));
  void* bits = nullptr;
  bitmap_ = CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap_ == nullptr || bits == nullptr) {
    if (bitmap_ != nullptr) DeleteObject(bitmap_);
    bitmap_ = nullptr;
  }
  PixelRows rows;
  if (dc_ != nullptr && bitmap_ != nullptr) {
    bitmap_width_ = std::max(width, 1);
    bitmap_height_ = std::max(height, 1);
    selection_.emplace(dc_, bitmap_);
    rows.first = static_cast<std::uint32_t*>(bits);
    rows.stride = std::max(width, 1);
    rows.right = width;
    rows.bottom = height;
    rows.device_order = true;
    // Black, as a memory canvas starts.
    std::memset(bits, 0, static_cast<std::size_t>(rows.stride) * std::max(height, 1) * 4);
  }
  attach(rows, width, height);
}

MemoryDcCanvas::~MemoryDcCanvas() {
  selection_.reset();
  if (bitmap_ != nullptr) DeleteObject(bitmap_);
  if (dc_ != nullptr) DeleteDC(dc_);
}

std::unique_ptr<Canvas> MemoryDcCanvas::create_compatible(int width, int height) const {
  auto canvas = std::make_unique<MemoryDcCanvas>(dc_, width, height);
  if (!canvas->ok()) return std::make_unique<MemoryCanvas>(width, height);
  return canvas;
}

bool MemoryDcCanvas::use_area(int width, int height) {
  if (!ok() || width > bitmap_width_ || height > bitmap_height_) return false;
  PixelRows rows = pixel_rows();
  rows.right = width;
  rows.bottom = height;
  attach(rows, width, height);
  return true;
}

// ------------------------------------------------------------ WindowPaintBuffer

namespace {

// The bitmaps all windows paint through (GUI thread only).
struct PaintBitmaps {
  std::unique_ptr<MemoryDcCanvas> face;
  std::unique_ptr<MemoryDcCanvas> mask;  // made for the first paint that leaves pixels alone
  // The face and mask enlarged, above a scale of 1.
  std::unique_ptr<MemoryDcCanvas> big_face;
  std::unique_ptr<MemoryDcCanvas> big_mask;
  bool painting = false;  // between begin and finish
  bool whole = false;     // as told by begin
};

PaintBitmaps& paint_bitmaps() {
  static PaintBitmaps* bitmaps = new PaintBitmaps;  // kept to the end: no GDI call at exit
  return *bitmaps;
}

// Makes `kept` hold width x height: the bitmap it has when large enough,
// else a new one of at least the size it had (so that windows of other
// shapes do not make it anew each time). False when none can be had.
bool hold_area(std::unique_ptr<MemoryDcCanvas>& kept, HDC like, int width, int height) {
  if (kept && kept->use_area(width, height)) return true;
  const int w = kept ? std::max(width, kept->bitmap_width()) : width;
  const int h = kept ? std::max(height, kept->bitmap_height()) : height;
  kept.reset();
  GdiFlush();
  auto made = std::make_unique<MemoryDcCanvas>(like, w, h);
  if (!made->ok()) return false;
  kept = std::move(made);
  return kept->use_area(width, height);
}

// Blits a bitmap of the area at the display scale.
void put(HDC dc, int x, int y, const MemoryDcCanvas& source, std::unique_ptr<MemoryDcCanvas>& enlarged,
         DWORD operation) {
  const int width = source.width();
  const int height = source.height();
  const int k = display_scale();
  if (k == 1) {
    BitBlt(dc, x, y, width, height, source.dc(), 0, 0, operation);
    return;
  }
  if (!hold_area(enlarged, source.dc(), width * k, height * k)) return;
  GdiFlush();
  // Each pixel k times along its row, then the row k times: no smoothing.
  const PixelRows from = source.pixel_rows();
  const PixelRows to = enlarged->pixel_rows();
  for (int row = 0; row < height; ++row) {
    const std::uint32_t* in = from.first + row * from.stride;
    std::uint32_t* out = to.first + row * k * to.stride;
    std::uint32_t* cell = out;
    for (int column = 0; column < width; ++column) {
      for (int i = 0; i < k; ++i) *cell++ = in[column];
    }
    for (int i = 1; i < k; ++i) {
      std::memcpy(out + i * to.stride, out, static_cast<std::size_t>(width) * k * sizeof *out);
    }
  }
  BitBlt(dc, x, y, width * k, height * k, enlarged->dc(), 0, 0, operation);
}

}  // namespace


Canvas* WindowPaintBuffer::begin(HDC like, int width, int height, bool whole) {
  PaintBitmaps& b = paint_bitmaps();
  if (width <= 0 || height <= 0 || b.painting) return nullptr;
  // The last blit may still read the bitmap.
  GdiFlush();
  if (!hold_area(b.face, like, width, height)) return nullptr;
  b.painting = true;
  b.whole = whole;
  if (whole) return b.face.get();
  const PixelRows rows = b.face->pixel_rows();
  for (int row = 0; row < height; ++row) fill_pixels(rows.first + row * rows.stride, width, kUnpainted);
  return b.face.get();
}

void WindowPaintBuffer::abandon() { paint_bitmaps().painting = false; }

void WindowPaintBuffer::finish(HDC dc, int x, int y) {
  PaintBitmaps& b = paint_bitmaps();
  if (!b.painting) return;
  b.painting = false;
  MemoryDcCanvas& face = *b.face;
  if (b.whole) {
    put(dc, x, y, face, b.big_face, SRCCOPY);
    return;
  }
  const int width = face.width();
  const int height = face.height();
  const PixelRows rows = face.pixel_rows();
  std::size_t unpainted = 0;
  for (int row = 0; row < height; ++row) {
    const std::uint32_t* pixels = rows.first + row * rows.stride;
    for (int i = 0; i < width; ++i) unpainted += pixels[i] >> 24 != 0 ? 1 : 0;
  }
  if (unpainted == 0) {
    put(dc, x, y, face, b.big_face, SRCCOPY);
    return;
  }
  if (unpainted == static_cast<std::size_t>(width) * height) return;
  if (!hold_area(b.mask, face.dc(), width, height)) return;
  // Where nothing was painted: the mask keeps the window's pixel (white
  // for AND) and the face adds nothing (black for OR); elsewhere the other
  // way round.
  const PixelRows mask_rows = b.mask->pixel_rows();
  for (int row = 0; row < height; ++row) {
    std::uint32_t* pixels = rows.first + row * rows.stride;
    std::uint32_t* mask = mask_rows.first + row * mask_rows.stride;
    for (int i = 0; i < width; ++i) {
      const bool left_alone = pixels[i] >> 24 != 0;
      mask[i] = left_alone ? 0x00FFFFFFu : 0u;
      if (left_alone) pixels[i] = 0;
    }
  }
  put(dc, x, y, *b.mask, b.big_mask, SRCAND);
  put(dc, x, y, face, b.big_face, SRCPAINT);
}

}  // namespace platform
