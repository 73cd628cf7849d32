// The text report as a bare Cairo and Pango program draws it: the same 48
// lines of 10-point Arial on each Letter page at 600 dots per inch, one
// layout set line by line, nothing of ours between the text and cairo. The
// yardstick of the PDF benchmarks; it includes no header of the library.
#pragma once

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <string>

namespace ixa::bench {

constexpr int kLines = 48;
constexpr int kPpi = 96;

inline std::string LineText(int page, int line) {
  return "Page " + std::to_string(page) + ", line " + std::to_string(line) +
         ": the quick brown fox jumps over the lazy dog, 0123456789 ABCDEFGHIJ.";
}

// Where a line is drawn, in report pixels (kPpi to the inch) from the page's top.
inline int LineY(int line) { return 72 + line * 20; }

// Writes pages of the report to fileName; false if cairo failed.
inline bool BareTextPdf(const char* fileName, int pages) {
  cairo_surface_t* surface = cairo_pdf_surface_create(fileName, 612, 792);
  cairo_t* cr = cairo_create(surface);
  cairo_scale(cr, 72.0 / 600, 72.0 / 600);
  PangoLayout* layout = pango_cairo_create_layout(cr);
  PangoFontDescription* desc = pango_font_description_from_string("Arial");
  pango_font_description_set_absolute_size(desc, 10.0 * 600 / 72 * PANGO_SCALE);
  pango_layout_set_font_description(layout, desc);
  for (int p = 1; p <= pages; ++p) {
    for (int l = 0; l < kLines; ++l) {
      const std::string text = LineText(p, l);
      pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
      cairo_move_to(cr, 72.0 * 600 / kPpi, LineY(l) * 600.0 / kPpi);
      pango_cairo_show_layout(cr, layout);
    }
    cairo_show_page(cr);
  }
  pango_font_description_free(desc);
  g_object_unref(layout);
  cairo_destroy(cr);
  cairo_surface_finish(surface);
  const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  return ok;
}

}  // namespace ixa::bench
