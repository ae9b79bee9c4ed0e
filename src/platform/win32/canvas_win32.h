// Canvases over Windows device contexts: every drawing call is the GDI call
// the program's painters are written for (set-pixel, a one-pixel pen's
// line-to, a solid brush's rectangle fill, a block copy).
#pragma once
#include <windows.h>

#include <optional>

#include "base/canvas.h"

namespace platform {

// Selects a GDI object into a device context and puts the previous one
// back when it goes out of scope.
class GdiSelection {
 public:
  GdiSelection(HDC dc, HGDIOBJ object) : dc_(dc), previous_(SelectObject(dc, object)) {}
  ~GdiSelection() {
    if (previous_ != nullptr && previous_ != HGDI_ERROR) SelectObject(dc_, previous_);
  }
  GdiSelection(const GdiSelection&) = delete;
  GdiSelection& operator=(const GdiSelection&) = delete;
  bool ok() const { return previous_ != nullptr && previous_ != HGDI_ERROR; }

 private:
  HDC dc_;
  HGDIOBJ previous_;
};

// Owns a created GDI object (pen, brush, bitmap) and deletes it. Declare it
// before any GdiSelection of the same object so that the object is put out
// of the context before it is deleted.
class GdiObject {
 public:
  explicit GdiObject(HGDIOBJ object) : object_(object) {}
  ~GdiObject() {
    if (object_ != nullptr) DeleteObject(object_);
  }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  HGDIOBJ get() const { return object_; }

 private:
  HGDIOBJ object_;
};

// A canvas over a device context it does not own (a paint context, a
// window context): every call is one GDI call. What windows paint goes
// through a WindowPaintBuffer instead; this is what is left when no bitmap
// can be had.
class DcCanvas : public Canvas {
 public:
  DcCanvas(HDC dc, int width, int height) : dc_(dc), width_(width), height_(height) {}
  DcCanvas(const DcCanvas&) = delete;
  DcCanvas& operator=(const DcCanvas&) = delete;

  void set_pixel(int x, int y, Colour colour) override;
  void line(int x0, int y0, int x1, int y1, Colour colour) override;
  void fill_rect(int left, int top, int right, int bottom, Colour colour) override;
  void copy_block(int x, int y, int width, int height, const Canvas& source, int source_x,
                  int source_y) override;
  Colour pixel(int x, int y) const override;
  int width() const override { return width_; }
  int height() const override { return height_; }
  std::unique_ptr<Canvas> create_compatible(int width, int height) const override;
  HDC dc() const { return dc_; }

 private:
  HDC dc_;
  int width_;
  int height_;
};

// An off-screen canvas: a device-independent bitmap (32 bits a pixel, top
// row first) in a memory context. The program draws on its pixels in
// memory; the system reads them when the context is the source of a blit.
// Drawing on dc() with GDI asks for GdiFlush before the pixels are read.
class MemoryDcCanvas final : public PixelCanvas {
 public:
  MemoryDcCanvas(HDC like, int width, int height);
  ~MemoryDcCanvas() override;
  MemoryDcCanvas(const MemoryDcCanvas&) = delete;
  MemoryDcCanvas& operator=(const MemoryDcCanvas&) = delete;
  // False when the system could not give the context or the bitmap.
  bool ok() const { return dc_ != nullptr && bitmap_ != nullptr; }
  HDC dc() const { return dc_; }
  std::unique_ptr<Canvas> create_compatible(int width, int height) const override;
  // Whether the bitmap holds width x height; if so, the canvas becomes
  // that size (its top-left part, rows as long as the bitmap's).
  bool use_area(int width, int height);
  int bitmap_width() const { return bitmap_width_; }
  int bitmap_height() const { return bitmap_height_; }

 private:
  HDC dc_ = nullptr;
  HBITMAP bitmap_ = nullptr;
  int bitmap_width_ = 0;
  int bitmap_height_ = 0;
  std::optional<GdiSelection> selection_;  // the bitmap in the memory context
};

// Where a window paints: a bitmap of the area, put on the window in one
// blit (two where the painter left pixels alone, as a button's transparent
// corners: those keep what the window shows, masked out of the blit). The
// area is painted at 1:1 and put on screen at the display scale, each pixel
// a k x k block. Every window paints through the same bitmaps, grown to the
// largest area painted: paints come one after another on the GUI thread,
// and none needs what the last one left (a painter that sets every pixel
// sets them again; for any other they are marked first). A paint begun
// while another is under way gets no canvas.
class WindowPaintBuffer {
 public:
  // A canvas of width x height with every pixel marked unpainted; nullptr
  // when no bitmap can be had. A painter that sets every pixel (whole)
  // gets it unmarked, and finish looks for nothing.
  Canvas* begin(HDC like, int width, int height, bool whole = false);
  // Puts what was painted since begin at (x, y) of dc (scaled places).
  void finish(HDC dc, int x, int y);
  // Ends the paint begun without showing it (its window went).
  void abandon();
};

}  // namespace platform
