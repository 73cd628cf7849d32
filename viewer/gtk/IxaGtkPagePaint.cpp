/*
 * Plays a page into a raster once and afterwards copies that raster onto white paper, so a repaint
 * need not play the page again; both steps need the same scale.
 */
#include "viewer/gtk/IxaGtkPagePaint.h"

#include <cstdint>

namespace ixa {

std::unique_ptr<TIxaRasterSurface> RenderPreviewPage(TIxaPreview& preview, int scale,
                                                     std::unique_ptr<TIxaRasterSurface> recycled) {
  const TDevicePage page = preview.DevicePage(scale);
  // A raster of another size makes itself anew at the page's.
  auto raster = recycled ? std::move(recycled) : CreateRasterSurface(page);
  raster->StartPage(page);
  preview.PlayPageOn(raster->Handle());
  raster->EndPage();
  return raster;
}

void PaintKeptPage(cairo_t* cr, const TPaperPixels& box, const TIxaRasterSurface* page, int scale) {
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_rectangle(cr, 0, 0, box.Width, box.Height);
  cairo_fill(cr);
  if (page == nullptr) return;
  // Cairo borrows the pixels rather than copying them, and wants the stride in bytes, four to a
  // pixel.
  cairo_surface_t* image =
      cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(const_cast<uint32_t*>(page->Pixels())),
                                          CAIRO_FORMAT_ARGB32, page->Width(), page->Height(), page->StridePixels() * 4);
  // At scale 2 an image 1200 pixels wide covers 600 units, the width of the paper's box.
  cairo_surface_set_device_scale(image, scale, scale);
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, box.Width, box.Height);
  cairo_clip(cr);
  cairo_set_source_surface(cr, image, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_surface_destroy(image);
}

}  // namespace ixa
