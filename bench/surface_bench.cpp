// A typical report page drawn to PDF at 600 dpi, once through the drawing
// surface and once by a bare Cairo + Pango program written for the
// comparison; prints both times and their ratio (goal: at most 0.9).
//
// The page: 60 lines of text in two fonts, 40 rules, 30 filled rectangles,
// 5 pattern-filled rectangles, one 200 x 100 bitmap and a bar code of 60 bars.
#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/dc/IxaGdi.h"
#include "platform/surfaces/IxaSurface.h"

namespace {

using namespace ixa;

// Both drawers place everything in these device units, so 300 is half an inch. Coordinates and
// font heights are literals chosen for 600, and another value here rescales the page without
// adjusting them.
constexpr int kDpi = 600;
// Each timed run makes one document of this many pages, which spreads the cost of setting it up;
// main divides by it again.
constexpr int kPages = 10;

// The text must stay plain ASCII: it is widened to UTF-16 one char at a time, and DrawBare narrows
// it back the same way.
std::u16string LineText(int i) {
  std::string s = "Line " + std::to_string(i) + ": Invoice 2024-" + std::to_string(1000 + i * 7) +
                  "  Quantity 12  Unit price 4.95  Amount 59.40  Customer Example GmbH";
  return std::u16string(s.begin(), s.end());
}

// Eight rows of two bytes, because rows of a monochrome bitmap are padded to 16 bits; only the
// even bytes carry cells. 0x88 sets columns 0 and 4, 0x22 columns 2 and 6.
const uint8_t kShade[16] = {0x88, 0, 0x22, 0, 0x88, 0, 0x22, 0, 0x88, 0, 0x22, 0, 0x88, 0, 0x22, 0};

// A 40-byte BITMAPINFOHEADER written byte by byte, low byte first, so 200 becomes C8 00 00 00. The
// positive height of 100 means the rows run from the bottom up, and the fields left at zero mean
// uncompressed.
std::vector<uint8_t> DibHeader() {
  std::vector<uint8_t> h(40, 0);
  auto put = [&h](size_t at, uint32_t v, int n) {
    for (int i = 0; i < n; ++i) h[at + i] = uint8_t(v >> (8 * i));
  };
  put(0, 40, 4);
  put(4, 200, 4);
  put(8, 100, 4);
  put(12, 1, 2);
  put(14, 24, 2);
  return h;
}

// Pixels are stored blue, green, red. A row takes 200 * 3 = 600 bytes, already a multiple of 4, so
// no padding is needed. Red wraps past 255: 199 + 99 = 298 is stored as 42.
std::vector<uint8_t> DibBits() {
  std::vector<uint8_t> bits(600 * 100);
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x) {
      bits[y * 600 + x * 3] = uint8_t(x);
      bits[y * 600 + x * 3 + 1] = uint8_t(y * 2);
      bits[y * 600 + x * 3 + 2] = uint8_t(x + y);
    }
  return bits;
}

// Bars of a bar code: widths 1 or 3 units, alternating bar and gap.
int BarWidth(int i) { return (i * 7 % 5 < 2) ? 18 : 6; }

// --- Through the drawing surface

double DrawWithSurface(size_t& bytes) {
  const auto start = std::chrono::steady_clock::now();
  TDevicePage page;
  page.DpiX = page.DpiY = kDpi;
  page.MarginLeft = page.MarginTop = page.MarginRight = page.MarginBottom = 0.25;
  // The output is only counted, not kept. The count adds to what the caller passes in, so a fresh
  // figure needs a zeroed variable.
  auto surface = CreatePdfSurface([&bytes](const uint8_t*, size_t n) { bytes += n; }, page);
  const HDC dc = surface->Handle();
  LOGFONTW body, bold;
  // A negative height asks for the character height without internal leading: 10 * 600 / 72 is
  // about 83.
  body.lfHeight = -83;  // 10 points
  body.lfWeight = FW_NORMAL;
  std::u16string arial = u"Arial", times = u"Times New Roman";
  std::copy(arial.begin(), arial.end(), body.lfFaceName);
  bold.lfHeight = -100;
  bold.lfWeight = FW_BOLD;
  std::copy(times.begin(), times.end(), bold.lfFaceName);
  const std::vector<uint8_t> header = DibHeader(), bits = DibBits();
  for (int p = 0; p < kPages; ++p) {
    surface->StartPage(page);
    // Style objects are realised afresh for every page, as playback does.
    const HFONT f1 = CreateFontIndirectW(body), f2 = CreateFontIndirectW(bold);
    const HPEN pen = CreatePen(PS_SOLID, 4, RGB(0, 0, 0));
    const HBRUSH fill = CreateSolidBrush(RGB(230, 230, 230));
    const HBRUSH black = CreateSolidBrush(RGB(0, 0, 0));
    SetBkMode(dc, TRANSPARENT);
    for (int i = 0; i < 60; ++i) {
      SelectObject(dc, i % 5 == 0 ? f2 : f1);
      const std::u16string text = LineText(i);
      TextOutW(dc, 300, 300 + i * 100, text.data(), static_cast<int32_t>(text.size()));
    }
    SelectObject(dc, pen);
    for (int i = 0; i < 40; ++i) {
      MoveToEx(dc, 250, 380 + i * 150, nullptr);
      LineTo(dc, 4700, 380 + i * 150);
    }
    for (int i = 0; i < 30; ++i) {
      // Six columns and five rows, counted upwards from y = 6400. For i = 7, x is 1000 and y is
      // 6200, so the rectangle spans 6050 to 6200.
      const int x = 300 + (i % 6) * 700, y = 6400 - (i / 6) * 200;
      FillRect(dc, TRect{x, y - 150, x + 600, y}, fill);
    }
    for (int i = 0; i < 5; ++i) {
      // As the shading routine does: a monochrome pattern brush per rectangle.
      const HBITMAP cells = CreateBitmap(8, 8, 1, 1, kShade);
      const HBRUSH shade = CreatePatternBrush(cells);
      FillRect(dc, TRect{300 + i * 900, 5200, 1100 + i * 900, 5400}, shade);
      DeleteObject(shade);
      DeleteObject(cells);
    }
    StretchDIBits(dc, 3500, 100, 1000, 500, 0, 0, 200, 100, bits, header, DIB_RGB_COLORS, SRCCOPY);
    int x = 300;
    // Even elements are bars and odd ones gaps, which only move x on. The first five widths are
    // 18, 6, 6, 18 and 6.
    for (int i = 0; i < 60; ++i) {
      const int w = BarWidth(i);
      if (i % 2 == 0) FillRect(dc, TRect{x, 6500, x + w, 6700}, black);
      x += w;
    }
    // Stock objects go back into the context first, since a font or pen must not be deleted while
    // it is selected.
    SelectObject(dc, GetStockObject(SYSTEM_FONT));
    SelectObject(dc, GetStockObject(BLACK_PEN));
    SelectObject(dc, GetStockObject(NULL_BRUSH));
    for (HGDIOBJ h : {f1, f2, pen, fill, black}) DeleteObject(h);
    surface->EndPage();
  }
  surface->Finish();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// --- The bare Cairo + Pango program

cairo_status_t Count(void* closure, const unsigned char*, unsigned int length) {
  *static_cast<size_t*>(closure) += length;
  // Any other status would put the PDF surface into an error state and end its output.
  return CAIRO_STATUS_SUCCESS;
}

// Repeats the page of DrawWithSurface with the same coordinates and data; a change to one drawing
// must be made in the other, or the ratio compares different work.
double DrawBare(size_t& bytes) {
  const auto start = std::chrono::steady_clock::now();
  cairo_surface_t* pdf = cairo_pdf_surface_create_for_stream(Count, &bytes, 612, 792);
  cairo_t* cr = cairo_create(pdf);
  // One unit is 0.12 points and the margin is 150 units, so a drawing position of 300 lands at 450
  // * 0.12 = 54 points.
  const double scale = 72.0 / kDpi, offset = 0.25 * kDpi;
  PangoLayout* body = pango_cairo_create_layout(cr);
  PangoLayout* bold = pango_cairo_create_layout(cr);
  PangoFontDescription* d1 = pango_font_description_from_string("Liberation Sans");
  // An absolute size is in device units rather than points, matching the 83 of the other drawing.
  pango_font_description_set_absolute_size(d1, 83 * PANGO_SCALE);
  PangoFontDescription* d2 = pango_font_description_from_string("Liberation Serif Bold");
  pango_font_description_set_absolute_size(d2, 100 * PANGO_SCALE);
  pango_layout_set_font_description(body, d1);
  pango_layout_set_font_description(bold, d2);
  const std::vector<uint8_t> bits = DibBits();
  for (int p = 0; p < kPages; ++p) {
    // The context outlives the page, so without this reset each page would scale and shift the one
    // before's matrix further.
    cairo_identity_matrix(cr);
    cairo_scale(cr, scale, scale);
    cairo_translate(cr, offset, offset);
    cairo_set_source_rgb(cr, 0, 0, 0);
    for (int i = 0; i < 60; ++i) {
      PangoLayout* layout = i % 5 == 0 ? bold : body;
      const std::u16string t = LineText(i);
      const std::string text(t.begin(), t.end());
      pango_layout_set_text(layout, text.c_str(), -1);
      cairo_move_to(cr, 300, 300 + i * 100);
      pango_cairo_show_layout(cr, layout);
    }
    cairo_set_line_width(cr, 4);
    for (int i = 0; i < 40; ++i) {
      cairo_move_to(cr, 250, 380 + i * 150 + 0.5);
      cairo_line_to(cr, 4700, 380 + i * 150 + 0.5);
      cairo_stroke(cr);
    }
    cairo_set_source_rgb(cr, 230 / 255.0, 230 / 255.0, 230 / 255.0);
    for (int i = 0; i < 30; ++i) {
      const int x = 300 + (i % 6) * 700, y = 6400 - (i / 6) * 200;
      cairo_rectangle(cr, x, y - 150, 600, 150);
      cairo_fill(cr);
    }
    for (int i = 0; i < 5; ++i) {
      cairo_surface_t* cells = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
      uint32_t* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(cells));
      const int stride = cairo_image_surface_get_stride(cells) / 4;
      // The highest bit is the leftmost cell. Set bits become transparent and clear bits opaque
      // black, so the paper shows through at columns 0 and 4 of the first row.
      for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) px[y * stride + x] = ((kShade[y * 2] >> (7 - x)) & 1) ? 0 : 0xFF000000u;
      // Cairo must be told of pixels written directly into its image memory.
      cairo_surface_mark_dirty(cells);
      cairo_pattern_t* pattern = cairo_pattern_create_for_surface(cells);
      cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
      cairo_pattern_set_filter(pattern, CAIRO_FILTER_NEAREST);
      cairo_set_source(cr, pattern);
      cairo_rectangle(cr, 300 + i * 900, 5200, 800, 200);
      cairo_fill(cr);
      // The context still holds the pattern as its source, and the pattern holds the image, so
      // both references can be dropped here.
      cairo_pattern_destroy(pattern);
      cairo_surface_destroy(cells);
    }
    cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 200, 100);
    uint32_t* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(image));
    const int stride = cairo_image_surface_get_stride(image) / 4;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x) {
        // Flips the bottom-up rows: image row 0 reads stored row 99.
        const uint8_t* b = &bits[(99 - y) * 600 + x * 3];
        px[y * stride + x] = (uint32_t(b[2]) << 16) | (uint32_t(b[1]) << 8) | b[0];
      }
    cairo_surface_mark_dirty(image);
    cairo_save(cr);
    cairo_translate(cr, 3500, 100);
    cairo_scale(cr, 5, 5);
    cairo_set_source_surface(cr, image, 0, 0);
    // The filter belongs to the pattern that the previous call made, so it has to be set after it.
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    cairo_surface_destroy(image);
    // The restore brought back the last shading pattern as source; the bars need solid black.
    cairo_set_source_rgb(cr, 0, 0, 0);
    int x = 300;
    for (int i = 0; i < 60; ++i) {
      const int w = BarWidth(i);
      if (i % 2 == 0) {
        cairo_rectangle(cr, x, 6500, w, 200);
        cairo_fill(cr);
      }
      x += w;
    }
    cairo_show_page(cr);
  }
  g_object_unref(body);
  g_object_unref(bold);
  pango_font_description_free(d1);
  pango_font_description_free(d2);
  cairo_destroy(cr);
  // Finishing writes the rest of the PDF through Count, so it belongs inside the timed span, as
  // Finish does above.
  cairo_surface_finish(pdf);
  cairo_surface_destroy(pdf);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  // An argument that is not a number reads as 0 and is raised to one round.
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  size_t bytes = 0;
  DrawWithSurface(bytes);  // warm the font caches of both
  DrawBare(bytes);
  double ours = 1e9, bare = 1e9;
  size_t oursBytes = 0, bareBytes = 0;
  for (int r = 0; r < rounds; ++r) {
    // Both drawers add to their count, so it restarts here and the figures printed are those of
    // the last round.
    oursBytes = bareBytes = 0;
    // The two take turns and the fastest run of each is kept, as other load on the machine can
    // only add time.
    ours = std::min(ours, DrawWithSurface(oursBytes));
    bare = std::min(bare, DrawBare(bareBytes));
  }
  std::printf("surface:    %.1f ms per page (%zu bytes of PDF for %d pages)\n", ours * 1000 / kPages, oursBytes,
              kPages);
  std::printf("bare cairo: %.1f ms per page (%zu bytes of PDF for %d pages)\n", bare * 1000 / kPages, bareBytes,
              kPages);
  // A missed goal shows only in this figure; the exit code stays 0.
  std::printf("ratio: %.2f (goal: at most 0.9)\n", ours / bare);
  return 0;
}
