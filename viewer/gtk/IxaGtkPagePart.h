// A part of the page on view, played into an image of its own: at a high
// zoom a whole page would take hundreds of megabytes (Letter at 800 % is
// 6528 × 8448 pixels, 220 MB), while the window shows a small part of it.
#pragma once

#include <cairo.h>

#include <memory>

#include "viewer/IxaPreview.h"

namespace ixa {

class TIxaPagePart {
 public:
  // The rectangle of the paper, in screen pixels at the preview's zoom.
  int X = 0, Y = 0, Width = 0, Height = 0;
  explicit TIxaPagePart(cairo_surface_t* image) : FImage(image) {}
  ~TIxaPagePart() { cairo_surface_destroy(FImage); }
  TIxaPagePart(const TIxaPagePart&) = delete;
  TIxaPagePart& operator=(const TIxaPagePart&) = delete;
  cairo_surface_t* Image() const { return FImage; }
  size_t Bytes() const;
  // True when the part holds all of the rectangle.
  bool Covers(int x, int y, int width, int height) const {
    return x >= X && y >= Y && x + width <= X + Width && y + height <= Y + Height;
  }

 private:
  cairo_surface_t* FImage;
};

// Plays the page on view into the part (x, y, width, height) of its paper,
// scale pixels per screen pixel.
std::unique_ptr<TIxaPagePart> RenderPreviewPart(TIxaPreview& preview, int scale, int x, int y, int width, int height);

// The part on white paper of box's size at the top left.
void PaintKeptPart(cairo_t* cr, const TPaperPixels& box, const TIxaPagePart& part);

// The largest page a view plays whole: Letter at 200 % on a screen of 96
// pixels per inch (13.8 MB) is, Letter at 400 % is not.
inline constexpr size_t WholePageBytes = size_t{16} << 20;

// Whether a page of box's size at that scale is played in parts rather
// than whole: when it would take more than limit bytes.
bool PlayedInParts(const TPaperPixels& box, int scale, size_t limit);

}  // namespace ixa
