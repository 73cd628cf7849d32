// The device-context calls: handle checks, object creation, and forwarding
// to the context behind the handle.
#include "platform/dc/IxaGdi.h"

#include <cairo.h>

#include <cstring>

#include "platform/base/IxaCairoHandles.h"
#include "platform/dc/IxaDC.h"

namespace ixa {

namespace {

// Largest bitmap a caller may create (pixels); more is refused, not allocated.
constexpr int64_t kMaxBitmapPixels = int64_t(1) << 27;
// Colour pattern brushes repeat at most this many pixels square of their bitmap.
constexpr int32_t kMaxPatternTile = 256;

TGdiHandleTable& Table() { return TGdiHandleTable::Instance(); }

}  // namespace

int GetDeviceCaps(HDC dc, int index) {
  TIxaDC* d = FindDC(dc);
  return d ? d->DeviceCaps(index) : 0;
}

TSize SetLogicalResolution(HDC dc, TSize pixelsPerInch) {
  TIxaDC* d = FindDC(dc);
  return d ? d->SetLogicalResolution(pixelsPerInch) : TSize{0, 0};
}

// --- Objects

HFONT CreateFontIndirectW(const LOGFONTW& lf) { return Table().Add(std::make_shared<TFontObject>(lf)); }

HPEN CreatePenIndirect(const LOGPEN& lp) {
  const uint32_t style = lp.lopnStyle & PS_STYLE_MASK;
  if (style > PS_ALTERNATE) return 0;
  LOGPEN pen = lp;
  pen.lopnWidth.Y = 0;
  if (pen.lopnWidth.X < 0) pen.lopnWidth.X = 0;
  return Table().Add(std::make_shared<TPenObject>(pen));
}

HPEN CreatePen(uint32_t style, int32_t width, COLORREF color) {
  LOGPEN lp;
  lp.lopnStyle = style;
  lp.lopnWidth.X = width;
  lp.lopnColor = color;
  return CreatePenIndirect(lp);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH& lb) {
  switch (lb.lbStyle) {
    case BS_SOLID:
    case BS_NULL: break;
    case BS_HATCHED:
      if (lb.lbHatch > HS_DIAGCROSS) return 0;
      break;
    case BS_PATTERN: return CreatePatternBrush(lb.lbHatch);
    default: return 0;
  }
  LOGBRUSH brush = lb;
  if (brush.lbStyle == BS_NULL) brush.lbColor = 0, brush.lbHatch = 0;
  if (brush.lbStyle == BS_SOLID) brush.lbHatch = 0;
  return Table().Add(std::make_shared<TBrushObject>(brush));
}

HBRUSH CreateSolidBrush(COLORREF color) {
  LOGBRUSH lb;
  lb.lbStyle = BS_SOLID;
  lb.lbColor = color;
  return CreateBrushIndirect(lb);
}

HBRUSH CreateHatchBrush(uint32_t hatch, COLORREF color) {
  LOGBRUSH lb;
  lb.lbStyle = BS_HATCHED;
  lb.lbColor = color;
  lb.lbHatch = hatch;
  return CreateBrushIndirect(lb);
}

HBITMAP CreateBitmap(int32_t width, int32_t height, uint32_t planes, uint32_t bitsPerPixel, const void* bits) {
  if (width <= 0 || height <= 0 || planes != 1 || bitsPerPixel == 0 || bitsPerPixel > 32 ||
      int64_t(width) * height > kMaxBitmapPixels)
    return 0;
  auto bitmap = std::make_shared<TBitmapObject>(width, height, bitsPerPixel);
  cairo_surface_t* surface = bitmap->Surface();
  if (!surface) return 0;
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const auto* in = static_cast<const uint8_t*>(bits);
  if (bitsPerPixel == 1) {
    const size_t rowBytes = ((size_t(width) + 15) / 16) * 2;  // rows are word aligned
    bitmap->MonoRows.assign(rowBytes * height, 0);
    if (in) std::memcpy(bitmap->MonoRows.data(), in, bitmap->MonoRows.size());
    for (int32_t y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
      for (int32_t x = 0; x < width; ++x) {
        const bool set = (bitmap->MonoRows[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
        row[x] = set ? 0xFFFFFFFFu : 0xFF000000u;
      }
    }
  } else {
    for (int32_t y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
      for (int32_t x = 0; x < width; ++x) {
        uint32_t v = 0;
        if (in) std::memcpy(&v, in + (size_t(y) * width + x) * 4, 4);
        row[x] = 0xFF000000u | (v & 0x00FFFFFFu);
      }
    }
  }
  cairo_surface_mark_dirty(surface);
  return Table().Add(std::move(bitmap));
}

HBRUSH CreatePatternBrush(HBITMAP bitmapHandle) {
  auto bitmap = Table().FindAs<TBitmapObject>(bitmapHandle, OBJ_BITMAP);
  if (!bitmap || !bitmap->Surface()) return 0;
  LOGBRUSH lb;
  lb.lbStyle = BS_PATTERN;
  lb.lbHatch = bitmapHandle;
  auto brush = std::make_shared<TBrushObject>(lb);
  // The brush keeps its own copy of the 8x8 cells; a smaller bitmap repeats.
  const int32_t w = bitmap->Width(), h = bitmap->Height();
  cairo_surface_t* surface = bitmap->Surface();
  cairo_surface_flush(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = 0; y < 8; ++y) {
    uint8_t row = 0;
    for (int x = 0; x < 8; ++x) {
      const uint32_t px = *reinterpret_cast<const uint32_t*>(data + size_t(y % h) * stride + size_t(x % w) * 4);
      const unsigned lum = ((px >> 16) & 0xFF) * 3 + ((px >> 8) & 0xFF) * 6 + (px & 0xFF);
      if (lum >= 128 * 10) row |= uint8_t(0x80 >> x);  // light pixels are the background bits
    }
    brush->Pattern[y] = row;
  }
  if (bitmap->BitsPerPixel() > 1) {
    // A colour bitmap paints its own colours; the whole bitmap repeats, up to
    // a tile no pattern brush of a report exceeds.
    auto tile = std::make_shared<TPatternTile>();
    tile->Width = std::min(w, kMaxPatternTile);
    tile->Height = std::min(h, kMaxPatternTile);
    tile->Pixels.resize(size_t(tile->Width) * tile->Height);
    for (int y = 0; y < tile->Height; ++y)
      for (int x = 0; x < tile->Width; ++x)
        tile->Pixels[size_t(y) * tile->Width + x] =
            *reinterpret_cast<const uint32_t*>(data + size_t(y) * stride + size_t(x) * 4) | 0xFF000000u;
    brush->Tile = std::move(tile);
  }
  return Table().Add(std::move(brush));
}

HPALETTE CreatePalette(uint16_t version, std::span<const PALETTEENTRY> entries) {
  if (version != 0x300 || entries.empty() || entries.size() > 0xFFFF) return 0;
  auto palette = std::make_shared<TPaletteObject>();
  palette->Entries.assign(entries.begin(), entries.end());
  return Table().Add(std::move(palette));
}

bool DeleteObject(HGDIOBJ obj) {
  auto object = Table().Find(obj);
  if (!object || object->Kind() == OBJ_DC || object->Kind() == OBJ_MEMDC) return false;
  return Table().Remove(obj);
}

int GetObjectW(HGDIOBJ obj, int size, void* buffer) {
  auto object = Table().Find(obj);
  if (!object) return 0;
  const void* source = nullptr;
  int full = 0;
  BITMAP bm;
  uint16_t count = 0;
  switch (object->Kind()) {
    case OBJ_FONT:
      source = &static_cast<TFontObject&>(*object).Log;
      full = sizeof(LOGFONTW);
      break;
    case OBJ_PEN:
      source = &static_cast<TPenObject&>(*object).Log;
      full = sizeof(LOGPEN);
      break;
    case OBJ_BRUSH:
      source = &static_cast<TBrushObject&>(*object).Log;
      full = sizeof(LOGBRUSH);
      break;
    case OBJ_BITMAP: {
      auto& b = static_cast<TBitmapObject&>(*object);
      bm.bmWidth = b.Width();
      bm.bmHeight = b.Height();
      bm.bmBitsPixel = static_cast<uint16_t>(b.BitsPerPixel());
      bm.bmWidthBytes = b.BitsPerPixel() == 1 ? ((b.Width() + 15) / 16) * 2 : b.Width() * 4;
      source = &bm;
      full = sizeof(BITMAP);
      break;
    }
    case OBJ_PAL:
      count = static_cast<uint16_t>(static_cast<TPaletteObject&>(*object).Entries.size());
      source = &count;
      full = sizeof count;
      break;
    default: return 0;
  }
  if (!buffer) return full;
  if (size <= 0) return 0;
  const int n = size < full ? size : full;
  std::memcpy(buffer, source, n);
  return n;
}

int GetObjectType(HGDIOBJ obj) {
  auto object = Table().Find(obj);
  return object ? object->Kind() : 0;
}

HGDIOBJ GetStockObject(int index) { return Table().Stock(index); }

HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj) {
  TIxaDC* d = FindDC(dc);
  if (!d) return 0;
  return d->Select(Table().Find(obj));
}

HGDIOBJ GetCurrentObject(HDC dc, int objType) {
  TIxaDC* d = FindDC(dc);
  return d ? d->CurrentObject(objType) : 0;
}

// --- State

#define IXA_DC_OR(fail)   \
  TIxaDC* d = FindDC(dc); \
  if (!d) return fail

int SaveDC(HDC dc) {
  IXA_DC_OR(0);
  return d->Save();
}
bool RestoreDC(HDC dc, int savedDC) {
  IXA_DC_OR(false);
  return d->Restore(savedDC);
}
uint32_t SetTextAlign(HDC dc, uint32_t align) {
  IXA_DC_OR(0);
  return d->SetTextAlign(align);
}
uint32_t GetTextAlign(HDC dc) {
  IXA_DC_OR(0);
  return d->State().TextAlign;
}
int SetBkMode(HDC dc, int mode) {
  IXA_DC_OR(0);
  return d->SetBkMode(mode);
}
int GetBkMode(HDC dc) {
  IXA_DC_OR(0);
  return d->State().BkMode;
}
COLORREF SetBkColor(HDC dc, COLORREF color) {
  IXA_DC_OR(0);
  return d->SetBkColor(color);
}
COLORREF GetBkColor(HDC dc) {
  IXA_DC_OR(0);
  return d->State().BkColor;
}
COLORREF SetTextColor(HDC dc, COLORREF color) {
  IXA_DC_OR(0);
  return d->SetTextColor(color);
}
COLORREF GetTextColor(HDC dc) {
  IXA_DC_OR(0);
  return d->State().TextColor;
}
int SetROP2(HDC dc, int rop2) {
  IXA_DC_OR(0);
  return d->SetROP2(rop2);
}
int GetROP2(HDC dc) {
  IXA_DC_OR(0);
  return d->State().Rop2;
}
int SetStretchBltMode(HDC dc, int mode) {
  IXA_DC_OR(0);
  return d->SetStretchBltMode(mode);
}
int GetStretchBltMode(HDC dc) {
  IXA_DC_OR(0);
  return d->State().StretchMode;
}
int SetPolyFillMode(HDC dc, int mode) {
  IXA_DC_OR(0);
  return d->SetPolyFillMode(mode);
}
int GetPolyFillMode(HDC dc) {
  IXA_DC_OR(0);
  return d->State().PolyFillMode;
}
int SetMapMode(HDC dc, int mode) {
  IXA_DC_OR(0);
  return d->SetMapMode(mode);
}
int GetMapMode(HDC dc) {
  IXA_DC_OR(0);
  return d->State().MapMode;
}
bool SetWindowExtEx(HDC dc, int32_t x, int32_t y, TSize* old) {
  IXA_DC_OR(false);
  return d->SetWindowExt(x, y, old);
}
bool SetViewportExtEx(HDC dc, int32_t x, int32_t y, TSize* old) {
  IXA_DC_OR(false);
  return d->SetViewportExt(x, y, old);
}
bool SetWindowOrgEx(HDC dc, int32_t x, int32_t y, TPoint* old) {
  IXA_DC_OR(false);
  return d->SetWindowOrg(x, y, old);
}
bool SetViewportOrgEx(HDC dc, int32_t x, int32_t y, TPoint* old) {
  IXA_DC_OR(false);
  return d->SetViewportOrg(x, y, old);
}
bool GetWindowExtEx(HDC dc, TSize* size) {
  IXA_DC_OR(false);
  if (!size) return false;
  *size = d->State().WindowExt;
  return true;
}
bool GetViewportExtEx(HDC dc, TSize* size) {
  IXA_DC_OR(false);
  if (!size) return false;
  *size = d->State().ViewportExt;
  return true;
}
bool GetWindowOrgEx(HDC dc, TPoint* point) {
  IXA_DC_OR(false);
  if (!point) return false;
  *point = d->State().WindowOrg;
  return true;
}
bool GetViewportOrgEx(HDC dc, TPoint* point) {
  IXA_DC_OR(false);
  if (!point) return false;
  *point = d->State().ViewportOrg;
  return true;
}
int SetGraphicsMode(HDC dc, int mode) {
  IXA_DC_OR(0);
  return d->SetGraphicsMode(mode);
}
bool SetWorldTransform(HDC dc, const XFORM& xf) {
  IXA_DC_OR(false);
  return d->SetWorldTransform(xf);
}
bool ModifyWorldTransform(HDC dc, const XFORM* xf, int mode) {
  IXA_DC_OR(false);
  return d->ModifyWorldTransform(xf, mode);
}
bool GetWorldTransform(HDC dc, XFORM* xf) {
  IXA_DC_OR(false);
  if (!xf) return false;
  *xf = d->State().World;
  return true;
}
bool LPtoDP(HDC dc, TPoint* points, int count) {
  IXA_DC_OR(false);
  return d->LPtoDP(points, count);
}
bool DPtoLP(HDC dc, TPoint* points, int count) {
  IXA_DC_OR(false);
  return d->DPtoLP(points, count);
}

// --- Clipping

int IntersectClipRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  IXA_DC_OR(0);
  return d->IntersectClip(left, top, right, bottom);
}
int ExcludeClipRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  IXA_DC_OR(0);
  return d->ExcludeClip(left, top, right, bottom);
}
int ResetClipRegion(HDC dc) {
  IXA_DC_OR(0);
  return d->ResetClip();
}
bool GetClipBox(HDC dc, TRect* rect) {
  IXA_DC_OR(false);
  return d->ClipBox(rect);
}

// --- Text

bool TextOutW(HDC dc, int32_t x, int32_t y, const char16_t* text, int32_t count) {
  IXA_DC_OR(false);
  return d->TextOut(x, y, text, count);
}
bool ExtTextOutW(HDC dc, int32_t x, int32_t y, uint32_t options, const TRect* rect, const char16_t* text,
                 uint32_t count, const int32_t* dx) {
  IXA_DC_OR(false);
  return d->ExtTextOut(x, y, options, rect, text, count, dx);
}
bool GetTextExtentPoint32W(HDC dc, const char16_t* text, int32_t count, TSize* size) {
  IXA_DC_OR(false);
  return d->TextExtent(text, count, size);
}
bool GetTextMetricsW(HDC dc, TEXTMETRICW* tm) {
  IXA_DC_OR(false);
  return d->TextMetrics(tm);
}
bool GetTextExtentExPointW(HDC dc, const char16_t* text, int32_t count, int32_t* widths) {
  IXA_DC_OR(false);
  return d->TextExtentEx(text, count, widths);
}

// --- Lines and shapes

bool MoveToEx(HDC dc, int32_t x, int32_t y, TPoint* old) {
  IXA_DC_OR(false);
  return d->MoveTo(x, y, old);
}
bool GetCurrentPositionEx(HDC dc, TPoint* point) {
  IXA_DC_OR(false);
  if (!point) return false;
  *point = d->State().CurrentPos;
  return true;
}
bool LineTo(HDC dc, int32_t x, int32_t y) {
  IXA_DC_OR(false);
  return d->LineTo(x, y);
}
bool Rectangle(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  IXA_DC_OR(false);
  return d->Shape(TIxaDC::shRectangle, left, top, right, bottom, 0, 0, 0, 0);
}
bool RoundRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height) {
  IXA_DC_OR(false);
  return d->Shape(TIxaDC::shRoundRect, left, top, right, bottom, width, height, 0, 0);
}
bool Ellipse(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  IXA_DC_OR(false);
  return d->Shape(TIxaDC::shEllipse, left, top, right, bottom, 0, 0, 0, 0);
}
bool Arc(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4) {
  IXA_DC_OR(false);
  return d->Shape(TIxaDC::shArc, x1, y1, x2, y2, x3, y3, x4, y4);
}
bool Chord(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4) {
  IXA_DC_OR(false);
  return d->Shape(TIxaDC::shChord, x1, y1, x2, y2, x3, y3, x4, y4);
}
bool Pie(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4) {
  IXA_DC_OR(false);
  return d->Shape(TIxaDC::shPie, x1, y1, x2, y2, x3, y3, x4, y4);
}
bool Polygon(HDC dc, const TPoint* points, int32_t count) {
  IXA_DC_OR(false);
  return d->Poly(TIxaDC::pkPolygon, points, count);
}
bool Polyline(HDC dc, const TPoint* points, int32_t count) {
  IXA_DC_OR(false);
  return d->Poly(TIxaDC::pkPolyline, points, count);
}
bool PolylineTo(HDC dc, const TPoint* points, int32_t count) {
  IXA_DC_OR(false);
  return d->Poly(TIxaDC::pkPolylineTo, points, count);
}
bool PolyPolygon(HDC dc, const TPoint* points, const int32_t* counts, int32_t polygons) {
  IXA_DC_OR(false);
  return d->PolyPolygon(points, counts, polygons);
}
bool PolyBezier(HDC dc, const TPoint* points, int32_t count) {
  IXA_DC_OR(false);
  return d->Poly(TIxaDC::pkBezier, points, count);
}
bool PolyBezierTo(HDC dc, const TPoint* points, int32_t count) {
  IXA_DC_OR(false);
  return d->Poly(TIxaDC::pkBezierTo, points, count);
}
int FillRect(HDC dc, const TRect& rect, HBRUSH brush) {
  IXA_DC_OR(0);
  return d->FillRect(rect, Table().FindAs<TBrushObject>(brush, OBJ_BRUSH));
}
bool SetPixelV(HDC dc, int32_t x, int32_t y, COLORREF color) {
  IXA_DC_OR(false);
  return d->SetPixel(x, y, color);
}

bool GradientFill(HDC dc, std::span<const TRIVERTEX> vertices, std::span<const uint32_t> indices, uint32_t mode) {
  IXA_DC_OR(false);
  return d->GradientFill(vertices, indices, mode);
}

// --- Paths

bool BeginPath(HDC dc) {
  IXA_DC_OR(false);
  return d->BeginPath();
}
bool EndPath(HDC dc) {
  IXA_DC_OR(false);
  return d->EndPath();
}
bool AbortPath(HDC dc) {
  IXA_DC_OR(false);
  return d->AbortPath();
}
bool CloseFigure(HDC dc) {
  IXA_DC_OR(false);
  return d->CloseFigure();
}
bool FillPath(HDC dc) {
  IXA_DC_OR(false);
  return d->DrawPath(true, false);
}
bool StrokePath(HDC dc) {
  IXA_DC_OR(false);
  return d->DrawPath(false, true);
}
bool StrokeAndFillPath(HDC dc) {
  IXA_DC_OR(false);
  return d->DrawPath(true, true);
}
bool SelectClipPath(HDC dc, int mode) {
  IXA_DC_OR(false);
  return d->SelectClipPath(mode);
}

// --- Bitmaps and palettes

int StretchDIBits(HDC dc, int32_t xDest, int32_t yDest, int32_t wDest, int32_t hDest, int32_t xSrc, int32_t ySrc,
                  int32_t wSrc, int32_t hSrc, std::span<const uint8_t> bits, std::span<const uint8_t> header,
                  uint32_t usage, uint32_t rop) {
  IXA_DC_OR(0);
  return d->StretchDIBits(xDest, yDest, wDest, hDest, xSrc, ySrc, wSrc, hSrc, bits, header, usage, rop);
}
bool StretchArgbPixels(HDC dc, int32_t xDest, int32_t yDest, int32_t wDest, int32_t hDest, const uint32_t* pixels,
                       int32_t width, int32_t height, int32_t stridePixels) {
  IXA_DC_OR(false);
  return d->StretchArgb(xDest, yDest, wDest, hDest, pixels, width, height, stridePixels);
}
bool StretchArgbImage(HDC dc, int32_t xDest, int32_t yDest, int32_t wDest, int32_t hDest,
                      const std::shared_ptr<const TArgbImage>& image, const std::string& identity) {
  IXA_DC_OR(false);
  return d->StretchArgbImage(xDest, yDest, wDest, hDest, image, identity);
}
TSize PictureDrawSize(HDC dc, const TRect& rect) {
  IXA_DC_OR((TSize{0, 0}));
  return d->PictureDrawSize(rect);
}
HPALETTE SelectPalette(HDC dc, HPALETTE palette, bool forceBackground) {
  (void)forceBackground;
  IXA_DC_OR(0);
  auto pal = Table().FindAs<TPaletteObject>(palette, OBJ_PAL);
  if (!pal) return 0;
  return d->SelectPalette(pal);
}
uint32_t RealizePalette(HDC dc) {
  IXA_DC_OR(0xFFFFFFFFu);
  d->Log("RealizePalette()");
  return 0;  // true-colour devices map no palette entries
}
uint32_t GetSystemPaletteEntries(HDC dc, uint32_t start, uint32_t count, PALETTEENTRY* entries) {
  (void)start, (void)count, (void)entries;
  IXA_DC_OR(0);
  return 0;  // there is no system palette on a true-colour device
}

// --- Off-screen drawing

HDC CreateCompatibleDC(HDC dc) {
  TPageSpec page;
  page.Technology = DT_RASDISPLAY;
  page.DpiX = page.DpiY = ScreenPixelsPerInch();
  if (dc != 0) {
    TIxaDC* reference = FindDC(dc);
    if (!reference) return 0;
    page = reference->Page();
  }
  page.MarginLeft = page.MarginTop = page.MarginRight = page.MarginBottom = 0;
  auto context = std::make_unique<TIxaDC>(nullptr, page, true);
  return Table().Add(std::make_shared<TDCObject>(OBJ_MEMDC, std::move(context)));
}

HBITMAP CreateCompatibleBitmap(HDC dc, int32_t width, int32_t height) {
  if (!FindDC(dc) || width <= 0 || height <= 0 || int64_t(width) * height > kMaxBitmapPixels) return 0;
  auto bitmap = std::make_shared<TBitmapObject>(width, height, 32);
  cairo_surface_t* surface = bitmap->Surface();
  if (!surface) return 0;
  // A new bitmap is black, as the classic calls make it.
  {
    const TOwned<cairo_t> cr(cairo_create(surface));
    cairo_set_source_rgb(cr.get(), 0, 0, 0);
    cairo_paint(cr.get());
  }
  return Table().Add(std::move(bitmap));
}

bool BitBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t xSrc, int32_t ySrc,
            uint32_t rop) {
  TIxaDC* d = FindDC(dest);
  if (!d) return false;
  TIxaDC* s = src ? FindDC(src) : nullptr;
  if (src && !s) return false;
  return d->BitBltFrom(x, y, width, height, s, xSrc, ySrc, rop);
}

bool DeleteDC(HDC dc) {
  TIxaDC* d = FindDC(dc);
  if (!d || d->OwnedBySurface) return false;
  return Table().Remove(dc);
}

}  // namespace ixa
