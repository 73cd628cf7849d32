// Cairo backend. Raster operations map onto cairo operators:
// R2_COPYPEN, R2_BLACK, R2_WHITE and R2_NOTCOPYPEN are exact (the colour is
// replaced); R2_NOP never arrives (the context draws nothing under it, nor
// under an empty clip); R2_NOT and R2_XORPEN use DIFFERENCE,
// R2_NOTXORPEN DIFFERENCE with the inverted colour, R2_MASKPEN MULTIPLY,
// R2_MASKNOTPEN MULTIPLY with the inverted colour, R2_MERGEPEN SCREEN and
// R2_MERGENOTPEN SCREEN with the inverted colour (exact for black and white,
// close for other colours); the remaining three draw as the plain copy.
// Vector targets (PDF, PostScript, SVG) honour these as blend modes where
// their format allows.
//
// Ternary raster operations of block transfers (SRCAND, SRCPAINT,
// SRCINVERT, NOTSRCCOPY, PATINVERT, DSTINVERT and the others) are computed
// bit by bit on the destination's pixels wherever they can be read (raster
// pages, memory bitmaps), as GDI computes them. A vector target keeps no
// pixels to combine with, so there they become the blend mode that gives
// the same result for black and white: NOTSRCCOPY and DSTINVERT stay exact,
// SRCAND (multiply), SRCPAINT (screen) and the inversions (difference) are
// exact wherever either side is black or white in a channel, and any other
// operation draws as the plain copy.
#include "platform/dc/IxaCairoBackend.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <memory>
#include <set>
#include <string>

#include "platform/base/IxaCairoHandles.h"
#include "platform/dc/IxaGlyphMasks.h"
#include "platform/text/IxaGlyphRun.h"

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

void AddPathTo(cairo_t* cr, const TPath& path) {
  cairo_new_path(cr);
  for (const auto& s : path.Segs) {
    switch (s.Op) {
      case TPath::opMove: cairo_move_to(cr, s.X[0], s.Y[0]); break;
      case TPath::opLine: cairo_line_to(cr, s.X[0], s.Y[0]); break;
      case TPath::opCurve: cairo_curve_to(cr, s.X[0], s.Y[0], s.X[1], s.Y[1], s.X[2], s.Y[2]); break;
      case TPath::opClose: cairo_close_path(cr); break;
    }
  }
}

// The rectangles of the clip, then each path of it.
void ApplyClip(cairo_t* cr, const TDrawMode& mode) {
  if (mode.Clipped) {
    cairo_new_path(cr);
    for (const auto& r : mode.Clip)
      cairo_rectangle(cr, r.Left, r.Top, double(r.Right) - r.Left, double(r.Bottom) - r.Top);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_clip(cr);
  }
  for (const auto& shape : mode.ClipPaths) {
    if (shape.Outside) {
      // Outside the path: a frame around everything still drawable with the
      // path inside it, taken even-odd.
      double x0, y0, x1, y1;
      cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
      // Cairo's fixed-point coordinates end near 8 million.
      constexpr double kFar = double(1 << 22);
      x0 = std::max(x0, -kFar), y0 = std::max(y0, -kFar), x1 = std::min(x1, kFar), y1 = std::min(y1, kFar);
      AddPathTo(cr, shape.Path);
      cairo_rectangle(cr, x0 - 1, y0 - 1, x1 - x0 + 2, y1 - y0 + 2);
      cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    } else {
      AddPathTo(cr, shape.Path);
      cairo_set_fill_rule(cr, shape.EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    }
    cairo_clip(cr);
  }
  cairo_new_path(cr);
}

// A colour pattern brush's pixels, repeating from the device origin.
TOwned<cairo_pattern_t> TilePattern(const TPatternTile& tile) {
  const TOwned<cairo_surface_t> owned(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, tile.Width, tile.Height));
  cairo_surface_t* cells = owned.get();
  cairo_surface_flush(cells);
  unsigned char* data = cairo_image_surface_get_data(cells);
  const int stride = cairo_image_surface_get_stride(cells);
  if (data)
    for (int y = 0; y < tile.Height; ++y)
      std::memcpy(data + size_t(y) * stride, tile.Pixels.data() + size_t(y) * tile.Width, size_t(tile.Width) * 4);
  cairo_surface_mark_dirty(cells);
  TOwned<cairo_pattern_t> pattern(cairo_pattern_create_for_surface(cells));
  cairo_pattern_set_extend(pattern.get(), CAIRO_EXTEND_REPEAT);
  cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_NEAREST);
  return pattern;
}

// One bit of the code for each combination of pattern (bit 2), source (bit 1)
// and destination (bit 0): the result of a ternary raster operation, for all
// 24 colour bits at once.
uint32_t Ternary(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
  uint32_t r = 0;
  for (int i = 0; i < 8; ++i)
    if ((code >> i) & 1) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  return r & 0x00FFFFFFu;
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

TIxaCairoBackend::TIxaCairoBackend(cairo_t* cr) : FCr(cr) {}
TIxaCairoBackend::~TIxaCairoBackend() = default;

void TIxaCairoBackend::SetContext(cairo_t* cr) {
  FCr = cr;
  FPicturesOnPage.clear();
}

void TIxaCairoBackend::ShowPage() {
  cairo_show_page(FCr);
  FPicturesOnPage.clear();
}

bool TIxaCairoBackend::Begin(const TDrawMode& mode, COLORREF& color) {
  if (!FCr || cairo_status(FCr) != CAIRO_STATUS_SUCCESS) return false;
  cairo_operator_t op = CAIRO_OPERATOR_OVER;
  const COLORREF inverted = ~color & 0x00FFFFFF;
  switch (mode.Rop2) {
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
  ApplyClip(FCr, mode);
  return true;
}

void TIxaCairoBackend::End() {
  cairo_new_path(FCr);
  cairo_restore(FCr);
}

void TIxaCairoBackend::AddPath(const TPath& path) { AddPathTo(FCr, path); }

namespace {

// A brush's cells, each fill.CellUnitX by fill.CellUnitY device pixels,
// repeating from fill.CellOriginX, fill.CellOriginY.
void SetCellSource(cairo_t* cr, cairo_pattern_t* pattern, const TFillSpec& fill) {
  if (fill.CellUnitX > 0 && fill.CellUnitY > 0) {
    cairo_matrix_t cells;
    cairo_matrix_init_scale(&cells, 1.0 / fill.CellUnitX, 1.0 / fill.CellUnitY);
    cairo_matrix_translate(&cells, -fill.CellOriginX, -fill.CellOriginY);
    cairo_pattern_set_matrix(pattern, &cells);
  }
  cairo_set_source(cr, pattern);
}

void SetFillSource(cairo_t* cr, const TFillSpec& fill, COLORREF color) {
  if (fill.Kind == TFillSpec::fkSolid)
    SetColor(cr, color);
  else if (fill.Kind == TFillSpec::fkPattern && fill.Tile && fill.Tile->Width > 0 && fill.Tile->Height > 0)
    SetCellSource(cr, TilePattern(*fill.Tile).get(), fill);
  else
    SetCellSource(cr, CellPattern(fill).get(), fill);
}

// PDF, PostScript and SVG: a picture painted there is written into the file.
bool DrawsOnDocument(cairo_t* cr) {
  switch (cairo_surface_get_type(cairo_get_target(cr))) {
    case CAIRO_SURFACE_TYPE_PDF:
    case CAIRO_SURFACE_TYPE_PS:
    case CAIRO_SURFACE_TYPE_SVG: return true;
    default: return false;
  }
}

// A document surface embeds a picture once however often it is drawn when
// the picture carries an identity; that identity is a digest of its pixels,
// so that the same picture drawn from separate copies (every page decodes
// its own) is one object. It lives only for the one paint: a bitmap that is
// drawn on later must not keep the identity of its old pixels.
class TPictureIdentity {
 public:
  TPictureIdentity(cairo_t* cr, cairo_surface_t* source) {
    if (!DrawsOnDocument(cr) || cairo_surface_get_type(source) != CAIRO_SURFACE_TYPE_IMAGE) return;
    const unsigned char* present = nullptr;
    unsigned long presentLength = 0;
    cairo_surface_get_mime_data(source, CAIRO_MIME_TYPE_UNIQUE_ID, &present, &presentLength);
    if (present) return;
    cairo_surface_flush(source);
    const int width = cairo_image_surface_get_width(source), height = cairo_image_surface_get_height(source);
    const int stride = cairo_image_surface_get_stride(source);
    const unsigned char* data = cairo_image_surface_get_data(source);
    if (!data || width <= 0 || height <= 0) return;
    const std::unique_ptr<GChecksum, decltype(&g_checksum_free)> sum(g_checksum_new(G_CHECKSUM_SHA256),
                                                                     &g_checksum_free);
    const int32_t shape[3] = {width, height, static_cast<int32_t>(cairo_image_surface_get_format(source))};
    g_checksum_update(sum.get(), reinterpret_cast<const guchar*>(shape), sizeof shape);
    const size_t rowBytes = size_t(width) * 4;
    for (int row = 0; row < height; ++row) g_checksum_update(sum.get(), data + size_t(row) * stride, rowBytes);
    std::string id = "ixa-picture-";
    id += g_checksum_get_string(sum.get());
    auto* held = static_cast<char*>(g_malloc(id.size()));
    std::memcpy(held, id.data(), id.size());
    if (cairo_surface_set_mime_data(source, CAIRO_MIME_TYPE_UNIQUE_ID, reinterpret_cast<unsigned char*>(held),
                                    id.size(), g_free, held) != CAIRO_STATUS_SUCCESS) {
      g_free(held);
      return;
    }
    FSource = source;
  }
  ~TPictureIdentity() {
    if (FSource) cairo_surface_set_mime_data(FSource, CAIRO_MIME_TYPE_UNIQUE_ID, nullptr, 0, nullptr, nullptr);
  }
  TPictureIdentity(const TPictureIdentity&) = delete;
  TPictureIdentity& operator=(const TPictureIdentity&) = delete;

 private:
  cairo_surface_t* FSource = nullptr;
};

bool DrawsOnPdf(cairo_t* cr) { return cairo_surface_get_type(cairo_get_target(cr)) == CAIRO_SURFACE_TYPE_PDF; }

// One paint of the picture (see PaintImage).
void PaintImageOnce(cairo_t* cr, const TImageSpec& image) {
  cairo_save(cr);
  const double x0 = std::min(image.DstX, image.DstX + image.DstW), y0 = std::min(image.DstY, image.DstY + image.DstH);
  cairo_rectangle(cr, x0, y0, std::abs(image.DstW), std::abs(image.DstH));
  cairo_clip(cr);
  cairo_translate(cr, image.DstX, image.DstY);
  cairo_scale(cr, image.DstW / image.SrcW, image.DstH / image.SrcH);
  cairo_set_source_surface(cr, image.Source, -image.SrcX, -image.SrcY);
  cairo_pattern_t* source = cairo_get_source(cr);
  cairo_pattern_set_filter(source, image.Smooth ? CAIRO_FILTER_GOOD : CAIRO_FILTER_NEAREST);
  // Padding keeps a smoothed picture's edge pixels from fading into the
  // transparency around it. A document leaves smoothing to its viewer, and
  // cairo writes a padded picture anew for every paint, so there it would
  // undo the identity PaintImage gives the picture.
  if (!DrawsOnDocument(cr)) cairo_pattern_set_extend(source, CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_restore(cr);
}

// The identity cairo knows a picture by in a document (see
// TPictureIdentity); empty when it has none.
std::string PictureId(cairo_surface_t* source) {
  const unsigned char* id = nullptr;
  unsigned long length = 0;
  cairo_surface_get_mime_data(source, CAIRO_MIME_TYPE_UNIQUE_ID, &id, &length);
  return id ? std::string(reinterpret_cast<const char*>(id), length) : std::string();
}

// Source onto an image, stretched from its source rectangle to its
// destination, nothing outside the destination. named holds the pictures the
// resources of the page being drawn name already (null: not known).
void PaintImage(cairo_t* cr, const TImageSpec& image, std::set<std::string>* named) {
  const TPictureIdentity identity(cr, image.Source);
  if (!DrawsOnPdf(cr)) {
    PaintImageOnce(cr, image);
    return;
  }
  // Cairo names a picture in the resources of the page for every paint, so
  // the same picture painted twice on one page would give the page's
  // resources the same name twice, which PDF readers reject. The first paint
  // of a picture on a page goes straight onto the page; any further one goes
  // into a group of its own, which names the picture once, and the picture
  // stays one object however often it is drawn. A group for every paint
  // would cost the page a second stream: most of the time cairo takes to
  // write a page with a picture.
  if (named && cairo_get_operator(cr) == CAIRO_OPERATOR_OVER && cairo_get_group_target(cr) == cairo_get_target(cr)) {
    const std::string id = PictureId(image.Source);
    if (!id.empty() && named->insert(id).second) {
      PaintImageOnce(cr, image);
      return;
    }
  }
  cairo_push_group(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  PaintImageOnce(cr, image);
  cairo_pop_group_to_source(cr);  // and the operator the caller chose
  cairo_paint(cr);
}

TPath RectPath(double x, double y, double w, double h) {
  TPath path;
  path.MoveTo(x, y);
  path.LineTo(x + w, y);
  path.LineTo(x + w, y + h);
  path.LineTo(x, y + h);
  path.Close();
  return path;
}

}  // namespace

bool TIxaCairoBackend::RopOnPixels(const TPath& area, const TDrawMode& mode, bool fromPattern,
                                   const std::function<void(cairo_t*)>& paint) {
  cairo_surface_t* target = cairo_get_target(FCr);
  if (cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE) return false;
  const cairo_format_t format = cairo_image_surface_get_format(target);
  if (format != CAIRO_FORMAT_ARGB32 && format != CAIRO_FORMAT_RGB24) return false;
  const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
  // The target's pixels the operation may touch.
  cairo_save(FCr);
  ApplyClip(FCr, mode);
  AddPathTo(FCr, area);
  cairo_identity_matrix(FCr);
  double x0, y0, x1, y1, cx0, cy0, cx1, cy1;
  cairo_fill_extents(FCr, &x0, &y0, &x1, &y1);
  cairo_clip_extents(FCr, &cx0, &cy0, &cx1, &cy1);
  cairo_matrix_t ctm;
  cairo_restore(FCr);
  cairo_get_matrix(FCr, &ctm);
  const int left = std::max({0, int(std::floor(std::max(x0, cx0)))});
  const int top = std::max({0, int(std::floor(std::max(y0, cy0)))});
  const int right = std::min(width, int(std::ceil(std::min(x1, cx1))));
  const int bottom = std::min(height, int(std::ceil(std::min(y1, cy1))));
  if (right <= left || bottom <= top) return true;
  // What the operation brings, drawn on its own without smoothing; its
  // alpha says which pixels it covers.
  const TOwned<cairo_surface_t> brought(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, right - left, bottom - top));
  if (cairo_surface_status(brought.get()) != CAIRO_STATUS_SUCCESS) return true;
  {
    const TOwned<cairo_t> cr(cairo_create(brought.get()));
    cairo_matrix_t shifted = ctm;
    shifted.x0 -= left;
    shifted.y0 -= top;
    cairo_set_matrix(cr.get(), &shifted);
    cairo_set_antialias(cr.get(), CAIRO_ANTIALIAS_NONE);
    ApplyClip(cr.get(), mode);
    paint(cr.get());
  }
  cairo_surface_flush(brought.get());
  cairo_surface_flush(target);
  const unsigned char* from = cairo_image_surface_get_data(brought.get());
  const int fromStride = cairo_image_surface_get_stride(brought.get());
  unsigned char* to = cairo_image_surface_get_data(target);
  const int toStride = cairo_image_surface_get_stride(target);
  const auto code = static_cast<uint8_t>(mode.Rop3 >> 16);
  for (int y = top; y < bottom; ++y) {
    const auto* in = reinterpret_cast<const uint32_t*>(from + size_t(y - top) * fromStride);
    auto* out = reinterpret_cast<uint32_t*>(to + size_t(y) * toStride);
    for (int x = left; x < right; ++x) {
      const uint32_t b = in[x - left];
      if ((b >> 24) < 128) continue;
      const uint32_t colour = b & 0x00FFFFFFu;
      out[x] = 0xFF000000u | Ternary(code, fromPattern ? colour : 0, fromPattern ? 0 : colour, out[x]);
    }
  }
  cairo_surface_mark_dirty_rectangle(target, left, top, right - left, bottom - top);
  return true;
}

// The blend mode that stands in for a ternary raster operation where no
// pixels can be read (see the top of the file); SATURATE: none fits.
cairo_operator_t TIxaCairoBackend::RopBlend(uint32_t rop) {
  switch (rop) {
    case SRCAND: return CAIRO_OPERATOR_MULTIPLY;
    case SRCPAINT: return CAIRO_OPERATOR_SCREEN;
    case SRCINVERT:
    case PATINVERT:
    case DSTINVERT:
    case NOTSRCCOPY: return CAIRO_OPERATOR_DIFFERENCE;
    default: return CAIRO_OPERATOR_SATURATE;
  }
}

void TIxaCairoBackend::Fill(const TPath& path, const TFillSpec& fill, const TDrawMode& mode) {
  if (mode.Rop3 != 0) {
    TDrawMode copy = mode;
    copy.Rop2 = R2_COPYPEN;
    COLORREF unused = 0;
    if (!Begin(copy, unused)) return;
    End();
    const bool done = RopOnPixels(path, copy, true, [&](cairo_t* cr) {
      SetFillSource(cr, fill, fill.Color);
      cairo_set_fill_rule(cr, fill.EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
      AddPathTo(cr, path);
      cairo_fill(cr);
    });
    if (done) return;
    const cairo_operator_t blend = RopBlend(mode.Rop3);
    Begin(copy, unused);
    cairo_set_operator(FCr, blend == CAIRO_OPERATOR_SATURATE ? CAIRO_OPERATOR_OVER : blend);
    if (mode.Rop3 == DSTINVERT)
      SetColor(FCr, RGB(255, 255, 255));
    else
      SetFillSource(FCr, fill, fill.Color);
    cairo_set_fill_rule(FCr, fill.EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    AddPath(path);
    cairo_fill(FCr);
    End();
    return;
  }
  COLORREF color = fill.Kind == TFillSpec::fkSolid ? fill.Color : 0;
  if (!Begin(mode, color)) return;
  SetFillSource(FCr, fill, color);
  cairo_set_fill_rule(FCr, fill.EvenOdd ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
  AddPath(path);
  cairo_fill(FCr);
  End();
}

void TIxaCairoBackend::Stroke(const TPath& path, const TStrokeSpec& stroke, const TDrawMode& mode) {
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
  static const std::array<double, 2> kGeometricDash = {3, 1};
  static const std::array<double, 2> kGeometricDot = {1, 1};
  static const std::array<double, 4> kGeometricDashDot = {3, 1, 1, 1};
  static const std::array<double, 6> kGeometricDashDotDot = {3, 1, 1, 1, 1, 1};
  if (dashes && stroke.Geometric && stroke.Style != PS_ALTERNATE) {
    // Geometric pens measure their dashes in pen widths and cap every dash
    // with the pen's own ends.
    switch (stroke.Style) {
      case PS_DASH: dashes = kGeometricDash.data(); break;
      case PS_DOT: dashes = kGeometricDot.data(); break;
      case PS_DASHDOT: dashes = kGeometricDashDot.data(); break;
      default: dashes = kGeometricDashDotDot.data(); break;
    }
    double scaled[6];
    for (int i = 0; i < count; ++i) scaled[i] = dashes[i] * stroke.Width;
    cairo_set_dash(FCr, scaled, count, 0);
    cairo_set_line_cap(FCr, stroke.EndCap == PS_ENDCAP_SQUARE ? CAIRO_LINE_CAP_SQUARE
                            : stroke.EndCap == PS_ENDCAP_FLAT ? CAIRO_LINE_CAP_BUTT
                                                              : CAIRO_LINE_CAP_ROUND);
  } else if (dashes) {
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

void TIxaCairoBackend::DrawText(const TTextSpec& text, const TDrawMode& mode) {
  if (!text.Layout && !text.Glyphs) return;
  TDrawMode textMode = mode;
  textMode.Rop2 = R2_COPYPEN;  // text ignores the raster operation
  COLORREF color = text.Color;
  if (!Begin(textMode, color)) return;
  const TAffine& p = text.Placement;
  cairo_matrix_t m;
  cairo_matrix_init(&m, p.xx, p.yx, p.xy, p.yy, p.x0, p.y0);
  cairo_transform(FCr, &m);
  SetColor(FCr, color);
  if (text.Glyphs) {
    const TIxaGlyphRun& run = *text.Glyphs;
    const int count = static_cast<int>(run.Glyphs.size());
    cairo_set_scaled_font(FCr, run.Font);
    cairo_surface_t* target = cairo_get_target(FCr);
    if (!KeepsGlyphs(target)) {
      if (DrawGlyphMasks(FCr, run)) {
        End();
        return;
      }
      cairo_new_path(FCr);
      cairo_glyph_path(FCr, run.Glyphs.data(), count);
      cairo_set_fill_rule(FCr, CAIRO_FILL_RULE_WINDING);
      cairo_fill(FCr);
    } else if (cairo_surface_has_show_text_glyphs(target)) {
      cairo_show_text_glyphs(FCr, run.Utf8.data(), static_cast<int>(run.Utf8.size()), run.Glyphs.data(), count,
                             run.Clusters.data(), static_cast<int>(run.Clusters.size()), cairo_text_cluster_flags_t(0));
    } else {
      cairo_show_glyphs(FCr, run.Glyphs.data(), count);
    }
    End();
    return;
  }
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

void TIxaCairoBackend::FillGradient(const TPath& path, const TGradientSpec& gradient, const TDrawMode& mode) {
  COLORREF unused = 0;
  TDrawMode copy = mode;
  copy.Rop2 = R2_COPYPEN;
  if (!Begin(copy, unused)) return;
  auto stop = [](cairo_pattern_t* p, double at, COLORREF c) {
    cairo_pattern_add_color_stop_rgb(p, at, GetRValue(c) / 255.0, GetGValue(c) / 255.0, GetBValue(c) / 255.0);
  };
  TOwned<cairo_pattern_t> shading;
  if (gradient.Kind == TGradientSpec::gkLinear) {
    shading.reset(cairo_pattern_create_linear(gradient.X[0], gradient.Y[0], gradient.X[1], gradient.Y[1]));
    stop(shading.get(), 0, gradient.Color[0]);
    stop(shading.get(), 1, gradient.Color[1]);
    cairo_pattern_set_extend(shading.get(), CAIRO_EXTEND_PAD);
  } else {
    // A patch of three sides: the fourth corner falls on the first and takes
    // its colour, which leaves the triangle shaded between its corners.
    shading.reset(cairo_pattern_create_mesh());
    cairo_pattern_t* mesh = shading.get();
    cairo_mesh_pattern_begin_patch(mesh);
    cairo_mesh_pattern_move_to(mesh, gradient.X[0], gradient.Y[0]);
    cairo_mesh_pattern_line_to(mesh, gradient.X[1], gradient.Y[1]);
    cairo_mesh_pattern_line_to(mesh, gradient.X[2], gradient.Y[2]);
    for (unsigned k = 0; k < 4; ++k) {
      const COLORREF c = gradient.Color[k % 3];
      cairo_mesh_pattern_set_corner_color_rgb(mesh, k, GetRValue(c) / 255.0, GetGValue(c) / 255.0,
                                              GetBValue(c) / 255.0);
    }
    cairo_mesh_pattern_end_patch(mesh);
  }
  cairo_set_source(FCr, shading.get());
  cairo_set_fill_rule(FCr, CAIRO_FILL_RULE_WINDING);
  AddPath(path);
  cairo_fill(FCr);
  End();
}

void TIxaCairoBackend::DrawImage(const TImageSpec& image, const TDrawMode& mode) {
  if (!image.Source || image.SrcW == 0 || image.SrcH == 0 || image.DstW == 0 || image.DstH == 0) return;
  TDrawMode copy = mode;
  copy.Rop2 = R2_COPYPEN;
  COLORREF unused = 0;
  if (!Begin(copy, unused)) return;
  if (mode.Rop3 == 0 || mode.Rop3 == SRCCOPY) {
    PaintImage(FCr, image, &FPicturesOnPage);
    End();
    return;
  }
  End();
  const TPath area =
      RectPath(std::min(image.DstX, image.DstX + image.DstW), std::min(image.DstY, image.DstY + image.DstH),
               std::abs(image.DstW), std::abs(image.DstH));
  if (RopOnPixels(area, copy, false, [&](cairo_t* cr) { PaintImage(cr, image, nullptr); })) return;
  const cairo_operator_t blend = RopBlend(mode.Rop3);
  Begin(copy, unused);
  if (mode.Rop3 == NOTSRCCOPY) {
    // White, then the source's difference with it: the inverted source.
    AddPath(area);
    SetColor(FCr, RGB(255, 255, 255));
    cairo_fill(FCr);
  }
  cairo_set_operator(FCr, blend == CAIRO_OPERATOR_SATURATE ? CAIRO_OPERATOR_OVER : blend);
  PaintImage(FCr, image, &FPicturesOnPage);
  End();
}

TIxaDCBackend::TPictureTarget TIxaCairoBackend::PictureTarget() const {
  if (!FCr) return TPictureTarget::Exact;
  return DrawsOnDocument(FCr) ? TPictureTarget::Document : TPictureTarget::Pixels;
}

namespace {

class TCairoImageDevice : public TIxaCairoBackend {
 public:
  explicit TCairoImageDevice(cairo_surface_t* surface) : TIxaCairoBackend(nullptr), FOwnContext(cairo_create(surface)) {
    SetContext(FOwnContext.get());
    SetPixels(surface);
  }

 private:
  TOwned<cairo_t> FOwnContext;
};

}  // namespace

std::unique_ptr<TIxaDCBackend> CreateCairoImageBackend(cairo_surface_t* surface) {
  return std::make_unique<TCairoImageDevice>(surface);
}

}  // namespace ixa
