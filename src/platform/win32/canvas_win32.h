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
// window context).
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

 protected:
  HDC dc_;
  int width_;
  int height_;
};

// An off-screen canvas: a memory context with a bitmap compatible with
// another context (or the screen when that is nullptr).
class MemoryDcCanvas final : public DcCanvas {
 public:
  MemoryDcCanvas(HDC like, int width, int height);
  ~MemoryDcCanvas() override;
  // False when the system could not give the context or the bitmap.
  bool ok() const { return dc_ != nullptr && bitmap_ != nullptr; }

 private:
  HBITMAP bitmap_;
  std::optional<GdiSelection> selection_;  // the bitmap in the memory context
};

}  // namespace platform
