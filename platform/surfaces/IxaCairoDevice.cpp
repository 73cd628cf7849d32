// Cairo backend. Raster operations map onto cairo operators:
// R2_COPYPEN, R2_BLACK, R2_WHITE and R2_NOTCOPYPEN are exact (the colour is
// replaced); R2_NOP draws nothing; R2_NOT and R2_XORPEN use DIFFERENCE,
// R2_NOTXORPEN DIFFERENCE with the inverted colour, R2_MASKPEN MULTIPLY,
// R2_MASKNOTPEN MULTIPLY with the inverted colour, R2_MERGEPEN SCREEN and
// R2_MERGENOTPEN SCREEN with the inverted colour (exact for black and white,
// close for other colours); the remaining three draw as the plain copy.
// Vector targets (PDF, PostScript, SVG) honour these as blend modes where
// their format allows.
#include "platform/surfaces/IxaCairoDevice.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "platform/surfaces/IxaCairoHandles.h"

namespace ixa {

namespace {

void SetColor(cairo_t* cr, COLORREF c) {
  cairo_set_source_rgb(cr, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
}

uint32_t Premultiplied(COLORREF c) {
  return 0xFF000000u | (uint32_t(GetRValue(c)) << 16) | (uint32_t(GetGValue(c)) << 8) | GetBValue(c);
}

// The 8x8 cells of a hatch: which pixels carry the line.
bool HatchPixel(uint32_t hatch, int x, int y) {
  switch (hatch) {
    case HS_HORIZONTAL: return y == 4;
    case HS_VERTICAL: return x == 4;
    case HS_FDIAGONAL: return x == y;
    case HS_BDIAGONAL: return x + y == 7;
    case HS_CROSS: return x == 4 || y == 4;
    case HS_DIAGCROSS: return x == y || x + y == 7;
    default: return false;
  }
}

// A repeating 8x8 source in device pixels, anchored at the device origin.
TOwned<cairo_pattern_t> CellPattern(const TFillSpec& fill) {
  const TOwned<cairo_surface_t> owned(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8));
  cairo_surface_t* cells = owned.get();
  cairo_surface_flush(cells);
  unsigned char* data = cairo_image_surface_get_data(cells);
  const int stride = cairo_image_surface_get_stride(cells);
  for (int y = 0; y < 8; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + y * stride);
    for (int x = 0; x < 8; ++x) {
      bool fore;
      COLORREF foreColor;
      if (fill.Kind == TFillSpec::fkHatch) {
        fore = HatchPixel(fill.Hatch, x, y);
        foreColor = fill.Color;
      } else {
        fore = ((fill.Pattern[y] >> (7 - x)) & 1) == 0;  // 0 bits: the text colour
        foreColor = fill.Fore;
      }
      if (fore)
        row[x] = Premultiplied(foreColor);
      else
        row[x] = fill.OpaqueBack ? Premultiplied(fill.Back) : 0;
    }
  }
  cairo_surface_mark_dirty(cells);
  TOwned<cairo_pattern_t> pattern(cairo_pattern_create_for_surface(cells));
  cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_NEAREST);
  return pattern;
}

// Vector targets keep glyphs as text (searchable, placed exactly); every
// other target turns them into pixels.
bool KeepsGlyphs(cairo_surface_t* target) {
  switch (cairo_surface_get_type(target)) {
    case CAIRO_SURFACE_TYPE_PDF:
    case CAIRO_SURFACE_TYPE_PS:
    case CAIRO_SURFACE_TYPE_SVG:
    case CAIRO_SURFACE_TYPE_RECORDING:
    case CAIRO_SURFACE_TYPE_SCRIPT: return true;
    default: return false;
  }
}

}  // namespace

TIxaCairoDevice::TIxaCairoDevice(cairo_t* cr) : FCr(cr) {}
TIxaCairoDevice::~TIxaCairoDevice() = default;

bool TIxaCairoDevice::Begin(const TDrawMode& mode, COLORREF& color) {
  if (!FCr || cairo_status(FCr) != CAIRO_STATUS_SUCCESS) return false;
  if (mode.Clipped && mode.Clip.empty()) return false;
  cairo_operator_t op = CAIRO_OPERATOR_OVER;
  const COLORREF inverted = ~color & 0x00FFFFFF;
  switch (mode.Rop2) {
    case R2_NOP: return false;
    case R2_BLACK: color = RGB(0, 0, 0); break;
    case R2_WHITE: color = RGB(255, 255, 255); break;
    case R2_NOTCOPYPEN: color = inverted; break;
    case R2_NOT: op = CAIRO_OPERATOR_DIFFERENCE, color = RGB(255, 255, 255); break;
    case R2_XORPEN: op = CAIRO_OPERATOR_DIFFERENCE; break;
    case R2_NOTXORPEN: op = CAIRO_OPERATOR_DIFFERENCE, color = inverted; break;
    case R2_MASKPEN: op = CAIRO_OPERATOR_MULTIPLY; break;
    case R2_MASKNOTPEN: op = CAIRO_OPERATOR_MULTIPLY, color = inverted; break;
    case R2_MERGEPEN: op = CAIRO_OPERATOR_SCREEN; break;
    case R2_MERGENOTPEN: op = CAIRO_OPERATOR_SCREEN, color = inverted; break;
    default: break;
  }
  cairo_save(FCr);
  cairo_set_operator(FCr, op);
  if (mode.Clipped) {
    cairo_new_path(FCr);
    for (const auto& r : mode.Clip)
      cairo_rectangle(FCr, r.Left, r.Top, double(r.Right) - r.Left, double(r.Bottom) - r.Top);
    cairo_set_fill_rule(FCr, CAIRO_FILL_RULE_WINDING);
    cairo_clip(FCr);
  }
  return true;
}

void TIxaCairoDevice::End() {
  cairo_new_path(FCr);
  cairo_restore(FCr);
}

void TIxaCairoDevice::AddPath(const TPath& path) {
  cairo_new_path(FCr);
  for (const auto& s : path.Segs) {
    switch (s.Op) {
      case TPath::opMove: cairo_move_to(FCr, s.X[0], s.Y[0]); break;
      case TPath::opLine: cairo_line_to(FCr, s.X[0], s.Y[0]); break;
      case TPath::opCurve: cairo_curve_to(FCr, s.X[0], s.Y[0], s.X[1], s.Y[1], s.X[2], s.Y[2]); break;
      case TPath::opClose: cairo_close_path(FCr); break;
    }
  }
}

void TIxaCairoDevice::Fill(const TPath& path, const TFillSpec& fill, const TDrawMode& mode) {
  COLORREF color = fill.Kind == TFillSpec::fkSolid ? fill.Color : 0;
  if (!Begin(mode, color)) return;
  if (fill.Kind == TFillSpec::fkSolid) {
    SetColor(FCr, color);
  } else {
    cairo_set_source(FCr, CellPattern(fill).get());
  }
  cairo_set_fill_rule(FCr, fill.EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  AddPath(path);
  cairo_fill(FCr);
  End();
}

void TIxaCairoDevice::Stroke(const TPath& path, const TStrokeSpec& stroke, const TDrawMode& mode) {
  COLORREF color = stroke.Color;
  if (!Begin(mode, color)) return;
  SetColor(FCr, color);
  cairo_set_line_width(FCr, stroke.Width);
  static const std::array<double, 2> kDash = {18, 6};
  static const std::array<double, 2> kDot = {3, 3};
  static const std::array<double, 4> kDashDot = {9, 6, 3, 6};
  static const std::array<double, 6> kDashDotDot = {9, 3, 3, 3, 3, 3};
  static const std::array<double, 2> kAlternate = {1, 1};
  const double* dashes = nullptr;
  int count = 0;
  switch (stroke.Style) {
    case PS_DASH: dashes = kDash.data(), count = 2; break;
    case PS_DOT: dashes = kDot.data(), count = 2; break;
    case PS_DASHDOT: dashes = kDashDot.data(), count = 4; break;
    case PS_DASHDOTDOT: dashes = kDashDotDot.data(), count = 6; break;
    case PS_ALTERNATE: dashes = kAlternate.data(), count = 2; break;
    default: break;
  }
  if (dashes) {
    double scaled[6];
    const double unit = stroke.Style == PS_ALTERNATE ? 1.0 : stroke.DashUnit;
    for (int i = 0; i < count; ++i) scaled[i] = dashes[i] * unit;
    cairo_set_dash(FCr, scaled, count, 0);
    cairo_set_line_cap(FCr, CAIRO_LINE_CAP_BUTT);
  } else {
    cairo_set_line_cap(FCr, stroke.Width <= 1.0                 ? CAIRO_LINE_CAP_BUTT
                            : stroke.EndCap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                            : stroke.EndCap == PS_ENDCAP_FLAT   ? CAIRO_LINE_CAP_BUTT
                                                                : CAIRO_LINE_CAP_ROUND);
  }
  cairo_set_line_join(FCr, stroke.Join == PS_JOIN_BEVEL   ? CAIRO_LINE_JOIN_BEVEL
                           : stroke.Join == PS_JOIN_MITER ? CAIRO_LINE_JOIN_MITER
                           : stroke.Width <= 1.0          ? CAIRO_LINE_JOIN_MITER
                                                          : CAIRO_LINE_JOIN_ROUND);
  AddPath(path);
  cairo_stroke(FCr);
  End();
}

void TIxaCairoDevice::DrawText(const TTextSpec& text, const TDrawMode& mode) {
  if (!text.Layout) return;
  TDrawMode textMode = mode;
  textMode.Rop2 = R2_COPYPEN;  // text ignores the raster operation
  COLORREF color = text.Color;
  if (!Begin(textMode, color)) return;
  const TAffine& p = text.Placement;
  cairo_matrix_t m;
  cairo_matrix_init(&m, p.xx, p.yx, p.xy, p.yy, p.x0, p.y0);
  cairo_transform(FCr, &m);
  SetColor(FCr, color);
  cairo_move_to(FCr, 0, 0);
  if (KeepsGlyphs(cairo_get_target(FCr))) {
    pango_cairo_show_layout(FCr, text.Layout);
  } else {
    // Cairo's pixel backends snap every glyph to a whole device pixel, which
    // at screen resolutions leaves gaps of one pixel more or less between
    // letters ("para graph"). Filling the outlines keeps each glyph where
    // the layout put it, as in the PDF.
    pango_cairo_layout_path(FCr, text.Layout);
    cairo_set_fill_rule(FCr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(FCr);
  }
  End();
}

void TIxaCairoDevice::DrawImage(const TImageSpec& image, const TDrawMode& mode) {
  if (!image.Source || image.SrcW == 0 || image.SrcH == 0 || image.DstW == 0 || image.DstH == 0) return;
  TDrawMode copy = mode;
  copy.Rop2 = R2_COPYPEN;
  COLORREF unused = 0;
  if (!Begin(copy, unused)) return;
  // Only the destination rectangle is painted, with the source rectangle
  // stretched onto it.
  const double x0 = std::min(image.DstX, image.DstX + image.DstW), y0 = std::min(image.DstY, image.DstY + image.DstH);
  cairo_rectangle(FCr, x0, y0, std::abs(image.DstW), std::abs(image.DstH));
  cairo_clip(FCr);
  cairo_translate(FCr, image.DstX, image.DstY);
  cairo_scale(FCr, image.DstW / image.SrcW, image.DstH / image.SrcH);
  cairo_set_source_surface(FCr, image.Source, -image.SrcX, -image.SrcY);
  cairo_pattern_t* source = cairo_get_source(FCr);
  cairo_pattern_set_filter(source, image.Smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  cairo_pattern_set_extend(source, CAIRO_EXTEND_PAD);
  cairo_paint(FCr);
  End();
}

namespace {

class TCairoImageDevice : public TIxaCairoDevice {
 public:
  explicit TCairoImageDevice(cairo_surface_t* surface) : TIxaCairoDevice(nullptr), FOwnContext(cairo_create(surface)) {
    SetContext(FOwnContext.get());
    SetPixels(surface);
  }

 private:
  TOwned<cairo_t> FOwnContext;
};

}  // namespace

std::unique_ptr<TIxaDevice> CreateCairoImageDevice(cairo_surface_t* surface) {
  return std::make_unique<TCairoImageDevice>(surface);
}

}  // namespace ixa
