// The invoice pages of python_invoice_bench.py drawn by a bare cairo program
// straight to PDF: the same calls cairo gets from a conversion (a logo, 44
// strings, a filled and stroked rectangle, 20 rules, 114 bars filled one by
// one), with glyphs looked up by cairo itself, no layout, no recording and
// no Python. What cairo alone needs for those pages is the floor under any
// conversion that writes its PDF through cairo; the Python bench's ratio
// against reportlab cannot go below this program's time against reportlab's.
//
//   invoice_cairo_floor [PAGES] [FILE.pdf]
#include <cairo-pdf.h>
#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

namespace {

constexpr double kMm = 72 / 25.4;

// Text at x (left, or right with right set), its top at y, as the font's own
// glyphs.
void Text(cairo_t* cr, double x, double y, const std::string& s, bool right) {
  cairo_scaled_font_t* font = cairo_get_scaled_font(cr);
  cairo_font_extents_t extents;
  cairo_scaled_font_extents(font, &extents);
  cairo_glyph_t* glyphs = nullptr;
  cairo_text_cluster_t* clusters = nullptr;
  int glyphCount = 0, clusterCount = 0;
  cairo_text_cluster_flags_t flags;
  if (cairo_scaled_font_text_to_glyphs(font, x, y + extents.ascent, s.c_str(), -1, &glyphs, &glyphCount, &clusters,
                                       &clusterCount, &flags) != CAIRO_STATUS_SUCCESS)
    return;
  if (right) {
    cairo_text_extents_t e;
    cairo_glyph_extents(cr, glyphs, glyphCount, &e);
    for (int i = 0; i < glyphCount; ++i) glyphs[i].x -= e.x_advance;
  }
  cairo_show_text_glyphs(cr, s.c_str(), -1, glyphs, glyphCount, clusters, clusterCount, flags);
  cairo_glyph_free(glyphs);
  cairo_text_cluster_free(clusters);
}

void Font(cairo_t* cr, double points, bool bold) {
  cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, points);
}

void Page(cairo_t* cr, cairo_surface_t* logo, int page) {
  cairo_save(cr);
  cairo_rectangle(cr, 150 * kMm, 12 * kMm, 40 * kMm, 20 * kMm);
  cairo_clip(cr);
  cairo_translate(cr, 150 * kMm, 12 * kMm);
  cairo_scale(cr, 40 * kMm / cairo_image_surface_get_width(logo), 20 * kMm / cairo_image_surface_get_height(logo));
  cairo_set_source_surface(cr, logo, 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  Font(cr, 16, true);
  char number[16];
  std::snprintf(number, sizeof number, "%05d", page + 1);
  Text(cr, 20 * kMm, 20 * kMm, std::string("Invoice 2026-") + number + " \u2013 M\u00fcller & S\u00f8n", false);
  cairo_rectangle(cr, 20 * kMm, 45 * kMm, 170 * kMm, 8 * kMm);
  cairo_set_source_rgb(cr, 0xDD / 255.0, 0xEE / 255.0, 1);
  cairo_fill_preserve(cr);
  cairo_set_source_rgb(cr, 0x1F / 255.0, 0x4E / 255.0, 0x79 / 255.0);
  cairo_set_line_width(cr, 0.3 * kMm);
  cairo_stroke(cr);
  cairo_set_source_rgb(cr, 0, 0, 0);
  Font(cr, 10, true);
  Text(cr, 22 * kMm, 46.5 * kMm, "Item", false);
  Text(cr, 188 * kMm, 46.5 * kMm, "Amount (EUR)", true);
  Font(cr, 10, false);
  double y = 56;
  for (int row = 0; row < 20; ++row) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    Text(cr, 22 * kMm, y * kMm, "Item number " + std::to_string(row + 1) + " of invoice " + std::to_string(page + 1),
         false);
    Text(cr, 188 * kMm, y * kMm, std::to_string((page * 7 + row * 13) % 5000) + ".00", true);
    cairo_set_source_rgb(cr, 0x1F / 255.0, 0x4E / 255.0, 0x79 / 255.0);
    cairo_move_to(cr, 20 * kMm, (y + 6) * kMm);
    cairo_line_to(cr, 190 * kMm, (y + 6) * kMm);
    cairo_stroke(cr);
    y += 8;
  }
  cairo_set_source_rgb(cr, 0, 0, 0);
  Font(cr, 10, true);
  Text(cr, 188 * kMm, (y + 2) * kMm, "Total 1,565.50", true);
  // A Code 39 bar code of ten characters: 114 bars, each filled alone.
  double x = 20 * kMm;
  for (int bar = 0; bar < 114; ++bar) {
    const double width = (bar % 3 == 0 ? 2.5 : 1.0) * 0.465;
    cairo_rectangle(cr, x, 250 * kMm, width, 15 * kMm);
    cairo_fill(cr);
    x += width + 0.465 * (bar % 4 == 0 ? 2.5 : 1.0);
  }
  cairo_show_page(cr);
}

}  // namespace

int main(int argc, char** argv) {
  const int pages = argc > 1 ? std::atoi(argv[1]) : 1000;
  const char* file = argc > 2 ? argv[2] : "/dev/null";
  if (pages < 1) {
    std::fprintf(stderr, "usage: invoice_cairo_floor [PAGES] [FILE.pdf]\n");
    return 2;
  }
  const std::clock_t start = std::clock();
  cairo_surface_t* logo = cairo_image_surface_create_from_png(IXA_SOURCE_DIR "/examples/logo.png");
  // One picture object for every page, as a conversion gives it.
  static const unsigned char kId[] = "invoice-logo";
  cairo_surface_set_mime_data(logo, CAIRO_MIME_TYPE_UNIQUE_ID, kId, sizeof kId - 1, nullptr, nullptr);
  cairo_surface_t* pdf = cairo_pdf_surface_create(file, 595.28, 841.89);
  cairo_t* cr = cairo_create(pdf);
  for (int page = 0; page < pages; ++page) Page(cr, logo, page);
  cairo_destroy(cr);
  cairo_surface_finish(pdf);
  const bool ok =
      cairo_surface_status(pdf) == CAIRO_STATUS_SUCCESS && cairo_surface_status(logo) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(pdf);
  cairo_surface_destroy(logo);
  std::printf("%d pages, cairo alone: %.2f s CPU\n", pages, double(std::clock() - start) / CLOCKS_PER_SEC);
  return ok ? 0 : 1;
}
