/*
 * Keeps one rectangle of a page as an image, for pages whose whole raster would pass a limit on
 * memory. The page is played through a shifted context, the image holds what falls inside it, and
 * painting puts it back at its place on white paper.
 */
#include "viewer/gtk/IxaGtkPagePart.h"

#include <stdexcept>

#include "platform/surfaces/IxaSurface.h"

namespace ixa {

size_t TIxaPagePart::Bytes() const {
  return size_t(cairo_image_surface_get_stride(FImage)) * size_t(cairo_image_surface_get_height(FImage));
}

std::unique_ptr<TIxaPagePart> RenderPreviewPart(TIxaPreview& preview, int scale, int x, int y, int width,
                                                int height) {
  scale = std::max(scale, 1);
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width * scale, height * scale);
  auto part = std::make_unique<TIxaPagePart>(image);
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("no memory for the page's image");
  part->X = x;
  part->Y = y;
  part->Width = width;
  part->Height = height;
  cairo_t* cr = cairo_create(image);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  // The page's device pixels, moved so that the part's corner is the image's.
  cairo_translate(cr, -double(x) * scale, -double(y) * scale);
  try {
    const std::unique_ptr<TIxaSurface> surface = CreateCairoContextSurface(cr, preview.DevicePage(scale));
    preview.PlayPageOn(surface->Handle());
  } catch (...) {
    // The surface drawing on cr is already gone here, as leaving the try block destroyed it.
    cairo_destroy(cr);
    throw;
  }
  cairo_destroy(cr);
  cairo_surface_flush(image);
  // Set only after playing, which works in device pixels; set before, it would enlarge the drawing
  // a second time.
  cairo_surface_set_device_scale(image, scale, scale);
  return part;
}

void PaintKeptPart(cairo_t* cr, const TPaperPixels& box, const TIxaPagePart& part) {
  cairo_save(cr);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, 0, 0, box.Width, box.Height);
  cairo_fill(cr);
  cairo_rectangle(cr, 0, 0, box.Width, box.Height);
  cairo_clip(cr);
  cairo_set_source_surface(cr, part.Image(), part.X, part.Y);
  cairo_paint(cr);
  cairo_restore(cr);
}

bool PlayedInParts(const TPaperPixels& box, int scale, size_t limit) {
  // Multiplied as size_t: 20000 by 20000 at scale 2 needs 6.4 billion bytes, too many for an int.
  // Negative sizes count as 0.
  return size_t(std::max(box.Width, 0)) * size_t(std::max(box.Height, 0)) * 4 * size_t(scale) * size_t(scale) > limit;
}

}  // namespace ixa
