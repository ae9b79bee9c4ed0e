// The drawing surface every painter draws on: single pixels, one-pixel
// lines, solid rectangles and block copies. Colours are COLORREF values
// 0x00BBGGRR.
#pragma once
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
  virtual void copy_block(int x, int y, int width, int height, const Canvas& source,
                          int source_x, int source_y) = 0;
  // Reads a pixel; 0 outside the surface. Memory canvases answer exactly;
  // device canvases as well as the device can.
  virtual Colour pixel(int x, int y) const = 0;
  virtual int width() const = 0;
  virtual int height() const = 0;
  // A new off-screen surface of the given size that block-copies fast to
  // and from this one (on a device: a memory context with a compatible
  // bitmap). Memory canvases make memory canvases.
  virtual std::unique_ptr<Canvas> create_compatible(int width, int height) const;
};

// The points a one-pixel pen sets from (x0, y0) to (x1, y1), the end point
// left out, each drawn with canvas.set_pixel: for canvases without a line
// primitive of their own.
void plot_pen_line(Canvas& canvas, int x0, int y0, int x1, int y1, Colour colour);

// A plain pixel array: what controls paint into off-screen and what tests read.
class MemoryCanvas final : public Canvas {
 public:
  MemoryCanvas(int width, int height, Colour fill = 0);
  void set_pixel(int x, int y, Colour colour) override;
  void line(int x0, int y0, int x1, int y1, Colour colour) override;
  void fill_rect(int left, int top, int right, int bottom, Colour colour) override;
  void copy_block(int x, int y, int width, int height, const Canvas& source, int source_x,
                  int source_y) override;
  Colour pixel(int x, int y) const override;
  int width() const override { return width_; }
  int height() const override { return height_; }
  void resize(int width, int height, Colour fill = 0);
  const Colour* data() const { return pixels_.data(); }

 private:
  int width_;
  int height_;
  std::vector<Colour> pixels_;  // row after row from the top
};

inline std::unique_ptr<Canvas> Canvas::create_compatible(int width, int height) const {
  return std::make_unique<MemoryCanvas>(width, height);
}
