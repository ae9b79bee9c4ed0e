// The drawing surface every painter draws on: single pixels, one-pixel
// lines, solid rectangles and block copies. Colours are COLORREF values
// 0x00BBGGRR.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

using Colour = std::uint32_t;

constexpr Colour rgb(int r, int g, int b) {
  return static_cast<Colour>((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
constexpr int red_of(Colour c) { return static_cast<int>(c & 0xFF); }
constexpr int green_of(Colour c) { return static_cast<int>((c >> 8) & 0xFF); }
constexpr int blue_of(Colour c) { return static_cast<int>((c >> 16) & 0xFF); }

// A colour as a device-independent bitmap stores it (0x00RRGGBB), and back.
constexpr std::uint32_t device_pixel(Colour c) {
  return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr Colour colour_of_device_pixel(std::uint32_t p) { return device_pixel(p & 0xFFFFFFu); }

// Where a canvas keeps its pixels in memory, for painters that write many
// of them without a call per pixel: 32-bit pixels row after row, and the
// area that may be written, in the canvas's own coordinates.
struct PixelRows {
  std::uint32_t* first = nullptr;  // pixel (left, top); nullptr: not in memory
  std::ptrdiff_t stride = 0;       // pixels from one row to the next
  int left = 0;                    // the writable area; right and bottom exclusive
  int top = 0;
  int right = 0;
  int bottom = 0;
  bool device_order = false;       // pixels are 0x00RRGGBB rather than COLORREF

  bool empty() const { return first == nullptr || left >= right || top >= bottom; }
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
  // Address of pixel (x, y), which must lie in the area.
  std::uint32_t* at(int x, int y) const {
    return first + static_cast<std::ptrdiff_t>(y - top) * stride + (x - left);
  }
  std::uint32_t encode(Colour c) const { return device_order ? device_pixel(c) : c; }
  Colour decode(std::uint32_t p) const { return device_order ? colour_of_device_pixel(p) : p; }
};

// The part of rows inside left <= x < right, top <= y < bottom (nothing
// when they do not meet).
PixelRows clip_rows(const PixelRows& rows, int left, int top, int right, int bottom);

class Canvas {
 public:
  virtual ~Canvas() = default;
  // Pixels outside the surface are clipped silently.
  virtual void set_pixel(int x, int y, Colour colour) = 0;
  // A one-pixel line from (x0, y0) to (x1, y1), the end point excluded, as a
  // one-pixel pen draws it.
  virtual void line(int x0, int y0, int x1, int y1, Colour colour) = 0;
  // Fills left <= x < right, top <= y < bottom.
  virtual void fill_rect(int left, int top, int right, int bottom, Colour colour) = 0;
  // Copies width x height pixels from (source_x, source_y) of source to (x, y).
  // Source pixels outside the source surface copy as 0.
  virtual void copy_block(int x, int y, int width, int height, const Canvas& source,
                          int source_x, int source_y) = 0;
  // Reads a pixel; 0 outside the surface. Memory canvases answer exactly;
  // device canvases as well as the device can.
  virtual Colour pixel(int x, int y) const = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // A new off-screen surface of the given size that block-copies fast to
  // and from this one (on a device: a memory context with a bitmap of the
  // device's kind). Memory canvases make memory canvases.
  virtual std::unique_ptr<Canvas> create_compatible(int width, int height) const;
  // The pixels in memory, when the canvas keeps them there (an empty record
  // otherwise). Writing through it is drawing on the canvas.
  virtual PixelRows pixel_rows() const { return {}; }
};

// The points a one-pixel pen sets from (x0, y0) to (x1, y1), the end point
// left out, each drawn with canvas.set_pixel: for canvases without a line
// primitive of their own.
void plot_pen_line(Canvas& canvas, int x0, int y0, int x1, int y1, Colour colour);

// Sets n 32-bit pixels from p to one value, at the speed of a memory fill.
void fill_pixels(std::uint32_t* p, std::size_t n, std::uint32_t value);

// The drawing of a surface held in memory (pixel_rows non-empty): fills
// are row fills, copies between such surfaces row copies.
class PixelCanvas : public Canvas {
 public:
  void set_pixel(int x, int y, Colour colour) override;
  void line(int x0, int y0, int x1, int y1, Colour colour) override;
  void fill_rect(int left, int top, int right, int bottom, Colour colour) override;
  void copy_block(int x, int y, int width, int height, const Canvas& source, int source_x,
                  int source_y) override;
  Colour pixel(int x, int y) const override;
  int width() const override { return width_; }
  int height() const override { return height_; }
  PixelRows pixel_rows() const override { return rows_; }

 protected:
  PixelCanvas() = default;
  PixelCanvas(const PixelCanvas&) = default;
  PixelCanvas& operator=(const PixelCanvas&) = default;
  // The memory drawn on, and the surface's nominal size (the writable area
  // may be smaller, as for a window partly outside its parent).
  void attach(const PixelRows& rows, int width, int height);

 private:
  PixelRows rows_;
  int width_ = 0;
  int height_ = 0;
};

// A plain pixel array: what controls paint into off-screen and what tests read.
class MemoryCanvas final : public PixelCanvas {
 public:
  MemoryCanvas(int width, int height, Colour fill = 0);
  MemoryCanvas(const MemoryCanvas& other);
  MemoryCanvas(MemoryCanvas&& other) noexcept;
  MemoryCanvas& operator=(const MemoryCanvas& other);
  MemoryCanvas& operator=(MemoryCanvas&& other) noexcept;
  void resize(int width, int height, Colour fill = 0);
  const Colour* data() const { return pixels_.data(); }

 private:
  void attach_pixels(int width, int height);
  std::vector<Colour> pixels_;  // row after row from the top
};

// A window onto part of a memory surface: (0, 0) is (x, y) of the surface,
// and drawing is clipped to width x height and to the surface, as a child
// window's device context is clipped to its parent.
class CanvasView final : public PixelCanvas {
 public:
  CanvasView(const PixelRows& surface, int x, int y, int width, int height);
};

inline std::unique_ptr<Canvas> Canvas::create_compatible(int width, int height) const {
  return std::make_unique<MemoryCanvas>(width, height);
}

// Where a control paints what must reach the screen in one block copy: the
// target itself when it is held in memory (what is drawn there shows only
// once the host puts it on screen), otherwise the off-screen surface the
// control keeps between paints, made like the target when there is none
// yet or its size differs. A caller given back another canvas than the
// target copies it over.
Canvas& offscreen_for(std::unique_ptr<Canvas>& kept, Canvas& target, int width, int height);
