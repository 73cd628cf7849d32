// The device-context calls: handle checks, object creation, and forwarding
// to the context behind the handle.
#include "platform/dc/IxaGdi.h"

#include <cairo.h>

#include <cstring>

#include "platform/base/IxaCairoHandles.h"
#include "platform/dc/IxaDC.h"
#include "platform/dc/IxaGdiHolders.h"

namespace ixa {

namespace {

// Largest bitmap a caller may create (pixels); more is refused, not allocated.
constexpr int64_t kMaxBitmapPixels = int64_t(1) << 27;
// Colour pattern brushes repeat at most this many pixels square of their bitmap.
constexpr int32_t kMaxPatternTile = 256;

// Fonts, pens, brushes, bitmaps, palettes and contexts all share this one table, so code that
// needs a particular kind has to check it after the lookup.
TGdiHandleTable& Table() { return TGdiHandleTable::Instance(); }

// What the Get...Ex calls do: copy a state value out, false without a place for it.
template <class T>
bool Give(T* out, const T& value) {
  if (!out) return false;
  *out = value;
  return true;
}

}  // namespace

// Each entry of the call list becomes one function. Its parameters must include a handle named dc,
// and its call expression reaches the context through d; an unresolved handle returns the entry's
// own "unknown" value.
#define IXA_GDI_DEFINE_CALL(result, name, params, unknown, call) \
  result name params {                                           \
    TIxaDC* d = FindDC(dc);                                      \
    if (!d) return unknown;                                      \
    return call;                                                 \
  }
IXA_GDI_CALLS(IXA_GDI_DEFINE_CALL)
#undef IXA_GDI_DEFINE_CALL

// --- Objects

HFONT CreateFontIndirectW(const LOGFONTW& lf) { return Table().Add(std::make_shared<TFontObject>(lf)); }

// Only the style bits under the mask are checked, while the full style value is stored. A negative
// width becomes 0 instead of failing, and the unused Y width is cleared so that GetObjectW returns
// a defined value.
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
  // Y of the width is left to CreatePenIndirect, which overwrites it.
  return CreatePenIndirect(lp);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH& lb) {
  switch (lb.lbStyle) {
    case BS_SOLID:
    case BS_NULL: break;
    case BS_HATCHED:
      if (lb.lbHatch > HS_DIAGCROSS) return 0;
      break;
    // For a pattern brush lbHatch carries a bitmap handle, not a hatch number.
    case BS_PATTERN: return CreatePatternBrush(lb.lbHatch);
    default: return 0;
  }
  LOGBRUSH brush = lb;
  // Fields that a style does not use are zeroed, so GetObjectW does not hand back leftovers from
  // the caller's structure.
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
  // Width is widened to 64 bits before multiplying, so a huge product cannot wrap around and pass
  // the limit. A bitmap of 16384 by 8192 is exactly at the limit and is accepted.
  if (width <= 0 || height <= 0 || planes != 1 || bitsPerPixel == 0 || bitsPerPixel > 32 ||
      int64_t(width) * height > kMaxBitmapPixels)
    return 0;
  auto bitmap = std::make_shared<TBitmapObject>(width, height, bitsPerPixel);
  cairo_surface_t* surface = bitmap->Surface();
  if (!surface) return 0;
  // Cairo requires a flush before its pixels are touched directly, and the mark_dirty call
  // afterwards so that it notices the change.
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const auto* in = static_cast<const uint8_t*>(bits);
  if (bitsPerPixel == 1) {
    // A row 16 pixels wide takes 2 bytes and one 17 pixels wide takes 4. The caller's bits must
    // follow the same layout, because they are copied in one block.
    const size_t rowBytes = ((size_t(width) + 15) / 16) * 2;  // rows are word aligned
    // The packed rows are kept beside the surface. Without input bits they stay zero, which the
    // loop below turns into black.
    bitmap->MonoRows.assign(rowBytes * height, 0);
    if (in) std::memcpy(bitmap->MonoRows.data(), in, bitmap->MonoRows.size());
    for (int32_t y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
      for (int32_t x = 0; x < width; ++x) {
        // The leftmost pixel is the highest bit of its byte. Pixel 9 is therefore in byte 1,
        // shifted down by 6.
        const bool set = (bitmap->MonoRows[y * rowBytes + x / 8] >> (7 - x % 8)) & 1;
        row[x] = set ? 0xFFFFFFFFu : 0xFF000000u;
      }
    }
  } else {
    for (int32_t y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<uint32_t*>(data + size_t(y) * stride);
      for (int32_t x = 0; x < width; ++x) {
        uint32_t v = 0;
        // Copying through memcpy puts no alignment demand on the caller's buffer. Without input
        // the pixel stays black.
        if (in) std::memcpy(&v, in + (size_t(y) * width + x) * 4, 4);
        // The top byte of the input is dropped and replaced by full opacity, so it never acts as
        // transparency.
        row[x] = 0xFF000000u | (v & 0x00FFFFFFu);
      }
    }
  }
  cairo_surface_mark_dirty(surface);
  return Table().Add(std::move(bitmap));
}

// The pixels are copied into the brush, so later drawing on the bitmap does not change the
// pattern. The bitmap's handle is only recorded in lbHatch.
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
      // The modulo repeats a bitmap smaller than 8x8; of a larger one only the top left 8x8 pixels
      // count here.
      const uint32_t px = *reinterpret_cast<const uint32_t*>(data + size_t(y % h) * stride + size_t(x % w) * 4);
      // The weights add up to 10, which is why the threshold is 128 * 10. Pure green scores 1530
      // and counts as light, while pure red scores 765 and counts as dark.
      const unsigned lum = ((px >> 16) & 0xFF) * 3 + ((px >> 8) & 0xFF) * 6 + (px & 0xFF);
      if (lum >= 128 * 10) row |= uint8_t(0x80 >> x);  // light pixels are the background bits
    }
    brush->Pattern[y] = row;
  }
  if (bitmap->BitsPerPixel() > 1) {
    // A colour bitmap paints its own colours; the whole bitmap repeats, up to
    // a tile no pattern brush of a report exceeds.
    auto tile = std::make_shared<TPatternTile>();
    // A larger bitmap is cropped to its top left corner, not scaled down.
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
  // The upper limit on entries lets GetObjectW report the count in 16 bits without losing any of
  // it.
  if (version != 0x300 || entries.empty() || entries.size() > 0xFFFF) return 0;
  auto palette = std::make_shared<TPaletteObject>();
  palette->Entries.assign(entries.begin(), entries.end());
  return Table().Add(std::move(palette));
}

bool DeleteObject(HGDIOBJ obj) {
  auto object = Table().Find(obj);
  // Contexts are refused here and have to go through DeleteDC, which also checks who owns them.
  if (!object || object->Kind() == OBJ_DC || object->Kind() == OBJ_MEMDC) return false;
  return Table().Remove(obj);
}

int GetObjectW(HGDIOBJ obj, int size, void* buffer) {
  auto object = Table().Find(obj);
  if (!object) return 0;
  const void* source = nullptr;
  int full = 0;
  // These two live outside the switch because source may point at them until the final copy.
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
      // This matches the row layout CreateBitmap uses for its input: a width of 17 gives 4 bytes
      // at 1 bit per pixel and 68 at 32 bits.
      bm.bmWidthBytes = b.BitsPerPixel() == 1 ? ((b.Width() + 15) / 16) * 2 : b.Width() * 4;
      source = &bm;
      full = sizeof(BITMAP);
      break;
    }
    case OBJ_PAL:
      // A palette reports only its number of entries, not the entries themselves.
      count = static_cast<uint16_t>(static_cast<TPaletteObject&>(*object).Entries.size());
      source = &count;
      full = sizeof count;
      break;
    default: return 0;
  }
  // A null buffer asks for the full size, whatever size was passed, so this test must come before
  // the one on size. Otherwise a short buffer gets a truncated copy, and the result is the number
  // of bytes written.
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

size_t GdiHandleCount() { return Table().Live(); }

// --- Off-screen drawing

HDC CreateCompatibleDC(HDC dc) {
  // Handle 0 asks for a context like the screen, and these values describe it. A handle that is
  // given but not found fails instead of falling back to them.
  TDevicePage page;
  page.Technology = DT_RASDISPLAY;
  page.DpiX = page.DpiY = ScreenPixelsPerInch();
  if (dc != 0) {
    TIxaDC* reference = FindDC(dc);
    if (!reference) return 0;
    page = reference->Page();
  }
  // Margins are cleared after the reference page is copied, since an off-screen bitmap has no
  // unprintable edge.
  page.MarginLeft = page.MarginTop = page.MarginRight = page.MarginBottom = 0;
  auto context = std::make_unique<TIxaDC>(nullptr, page, true);
  return Table().Add(std::make_shared<TDCObject>(OBJ_MEMDC, std::move(context)));
}

HBITMAP CreateCompatibleBitmap(HDC dc, int32_t width, int32_t height) {
  // The context only has to exist; the bitmap has 32 bits per pixel whatever device it belongs to.
  if (!FindDC(dc) || width <= 0 || height <= 0 || int64_t(width) * height > kMaxBitmapPixels) return 0;
  auto bitmap = std::make_shared<TBitmapObject>(width, height, 32);
  cairo_surface_t* surface = bitmap->Surface();
  if (!surface) return 0;
  // A new bitmap is black, as the classic calls make it.
  {
    // The inner block ends the drawing context before the bitmap is handed to the table.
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
  // A zero source handle is allowed and passed on as null, for raster operations that need no
  // source. A nonzero handle that is not found fails the call.
  TIxaDC* s = src ? FindDC(src) : nullptr;
  if (src && !s) return false;
  return d->BitBltFrom(x, y, width, height, s, xSrc, ySrc, rop);
}

bool DeleteDC(HDC dc) {
  TIxaDC* d = FindDC(dc);
  // A context owned by its surface cannot be deleted through its handle. For the others, d must
  // not be used once Remove has run.
  if (!d || d->OwnedBySurface) return false;
  return Table().Remove(dc);
}

}  // namespace ixa
