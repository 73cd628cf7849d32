// The device-context drawing interface: what the report system draws through.
// Everything above the platform layer uses these calls only; which backend
// (PDF, PostScript, SVG, raster, a caller's cairo context, or the recording
// backend of the tests) sits behind a device context is not visible here.
//
// Semantics follow the classic device-context model the report format was
// recorded against: logical coordinates mapped by the mapping mode, objects
// selected into a context, SelectObject returning the previous object,
// FillRect leaving right and bottom edges unfilled, and so on. Calls with an
// unknown or deleted handle do nothing and return 0/false.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/base/IxaGdiTypes.h"

namespace ixa {

struct TArgbImage;

// The calls on a device context, each listed once as
// CALL(result, name, (parameters), result for an unknown handle, call on the
// context). The header declares them from the lists; IxaGdi.cpp defines each
// as: find the context behind dc (named d in the last column), give the
// unknown-handle result when there is none, else make the call. To add a
// call, add it to a list here; it needs no other line.

// Capabilities and objects.
// SetLogicalResolution draws at another resolution on the same pixels: from
// now on the context reports pixelsPerInch as LOGPIXELSX/LOGPIXELSY and
// converts points, inches and the metric mapping modes with it, as a page
// drawn at a zoom needs; its size in pixels stays. {0, 0} gives back the
// page's own. Gives the previous setting ({0, 0} when there was none).
// SelectObject gives the previously selected object of the same kind; 0 on
// failure. A deleted object stays usable while it is selected (deletion is
// deferred).
#define IXA_GDI_OBJECT_CALLS(CALL)                                                    \
  CALL(int, GetDeviceCaps, (HDC dc, int index), 0, d->DeviceCaps(index))              \
  CALL(TSize, SetLogicalResolution, (HDC dc, TSize pixelsPerInch), (TSize{0, 0}),     \
       d->SetLogicalResolution(pixelsPerInch))                                        \
  CALL(HGDIOBJ, SelectObject, (HDC dc, HGDIOBJ obj), 0, d->Select(Table().Find(obj))) \
  CALL(HGDIOBJ, GetCurrentObject, (HDC dc, int objType), 0, d->CurrentObject(objType))

// State. RestoreDC: savedDC > 0 is that level, < 0 relative to the current
// one; it undoes every attribute change (objects, colours, modes, mapping,
// clipping, position). The setters give the previous value. LPtoDP and DPtoLP
// convert under the current mapping.
#define IXA_GDI_STATE_CALLS(CALL)                                                                                 \
  CALL(int, SaveDC, (HDC dc), 0, d->Save())                                                                       \
  CALL(bool, RestoreDC, (HDC dc, int savedDC), false, d->Restore(savedDC))                                        \
  CALL(uint32_t, SetTextAlign, (HDC dc, uint32_t align), 0, d->SetTextAlign(align))                               \
  CALL(uint32_t, GetTextAlign, (HDC dc), 0, d->State().TextAlign)                                                 \
  CALL(int, SetBkMode, (HDC dc, int mode), 0, d->SetBkMode(mode))                                                 \
  CALL(int, GetBkMode, (HDC dc), 0, d->State().BkMode)                                                            \
  CALL(COLORREF, SetBkColor, (HDC dc, COLORREF color), 0, d->SetBkColor(color))                                   \
  CALL(COLORREF, GetBkColor, (HDC dc), 0, d->State().BkColor)                                                     \
  CALL(COLORREF, SetTextColor, (HDC dc, COLORREF color), 0, d->SetTextColor(color))                               \
  CALL(COLORREF, GetTextColor, (HDC dc), 0, d->State().TextColor)                                                 \
  CALL(int, SetROP2, (HDC dc, int rop2), 0, d->SetROP2(rop2))                                                     \
  CALL(int, GetROP2, (HDC dc), 0, d->State().Rop2)                                                                \
  CALL(int, SetStretchBltMode, (HDC dc, int mode), 0, d->SetStretchBltMode(mode))                                 \
  CALL(int, GetStretchBltMode, (HDC dc), 0, d->State().StretchMode)                                               \
  CALL(int, SetPolyFillMode, (HDC dc, int mode), 0, d->SetPolyFillMode(mode))                                     \
  CALL(int, GetPolyFillMode, (HDC dc), 0, d->State().PolyFillMode)                                                \
  CALL(int, SetMapMode, (HDC dc, int mode), 0, d->SetMapMode(mode))                                               \
  CALL(int, GetMapMode, (HDC dc), 0, d->State().MapMode)                                                          \
  CALL(bool, SetWindowExtEx, (HDC dc, int32_t x, int32_t y, TSize * old), false, d->SetWindowExt(x, y, old))      \
  CALL(bool, SetViewportExtEx, (HDC dc, int32_t x, int32_t y, TSize * old), false, d->SetViewportExt(x, y, old))  \
  CALL(bool, SetWindowOrgEx, (HDC dc, int32_t x, int32_t y, TPoint * old), false, d->SetWindowOrg(x, y, old))     \
  CALL(bool, SetViewportOrgEx, (HDC dc, int32_t x, int32_t y, TPoint * old), false, d->SetViewportOrg(x, y, old)) \
  CALL(bool, GetWindowExtEx, (HDC dc, TSize * size), false, Give(size, d->State().WindowExt))                     \
  CALL(bool, GetViewportExtEx, (HDC dc, TSize * size), false, Give(size, d->State().ViewportExt))                 \
  CALL(bool, GetWindowOrgEx, (HDC dc, TPoint * point), false, Give(point, d->State().WindowOrg))                  \
  CALL(bool, GetViewportOrgEx, (HDC dc, TPoint * point), false, Give(point, d->State().ViewportOrg))              \
  CALL(int, SetGraphicsMode, (HDC dc, int mode), 0, d->SetGraphicsMode(mode))                                     \
  CALL(bool, SetWorldTransform, (HDC dc, const XFORM& xf), false, d->SetWorldTransform(xf))                       \
  CALL(bool, ModifyWorldTransform, (HDC dc, const XFORM* xf, int mode), false, d->ModifyWorldTransform(xf, mode)) \
  CALL(bool, GetWorldTransform, (HDC dc, XFORM * xf), false, Give(xf, d->State().World))                          \
  CALL(bool, LPtoDP, (HDC dc, TPoint * points, int count), false, d->LPtoDP(points, count))                       \
  CALL(bool, DPtoLP, (HDC dc, TPoint * points, int count), false, d->DPtoLP(points, count))

// Clipping, in logical coordinates and restored by RestoreDC. ResetClipRegion
// removes every clip set since the context was made (SelectClipRgn with none).
#define IXA_GDI_CLIP_CALLS(CALL)                                                                      \
  CALL(int, IntersectClipRect, (HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom), 0, \
       d->IntersectClip(left, top, right, bottom))                                                    \
  CALL(int, ExcludeClipRect, (HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom), 0,   \
       d->ExcludeClip(left, top, right, bottom))                                                      \
  CALL(int, ResetClipRegion, (HDC dc), 0, d->ResetClip())                                             \
  CALL(bool, GetClipBox, (HDC dc, TRect * rect), false, d->ClipBox(rect))

// Text. GetTextExtentExPointW gives the widths of each of the first count
// characters (logical units); they add up to the string's extent within one
// unit.
#define IXA_GDI_TEXT_CALLS(CALL)                                                                                 \
  CALL(bool, TextOutW, (HDC dc, int32_t x, int32_t y, const char16_t* text, int32_t count), false,               \
       d->TextOut(x, y, text, count))                                                                            \
  CALL(bool, ExtTextOutW,                                                                                        \
       (HDC dc, int32_t x, int32_t y, uint32_t options, const TRect* rect, const char16_t* text, uint32_t count, \
        const int32_t* dx),                                                                                      \
       false, d->ExtTextOut(x, y, options, rect, text, count, dx))                                               \
  CALL(bool, GetTextExtentPoint32W, (HDC dc, const char16_t* text, int32_t count, TSize* size), false,           \
       d->TextExtent(text, count, size))                                                                         \
  CALL(bool, GetTextMetricsW, (HDC dc, TEXTMETRICW * tm), false, d->TextMetrics(tm))                             \
  CALL(bool, GetTextExtentExPointW, (HDC dc, const char16_t* text, int32_t count, int32_t* widths), false,       \
       d->TextExtentEx(text, count, widths))

// Lines and shapes: the selected pen outlines, the selected brush fills.
// FillRect leaves the right and bottom edges unfilled. GradientFill shades
// rectangles (indices in pairs: upper left, lower right) from side to side
// (GRADIENT_FILL_RECT_H) or top to bottom (_V), or triangles (indices in
// threes) between their corners; out-of-range indices draw nothing of their
// shape; false for an unknown mode.
#define IXA_GDI_SHAPE_CALLS(CALL)                                                                                      \
  CALL(bool, MoveToEx, (HDC dc, int32_t x, int32_t y, TPoint * old), false, d->MoveTo(x, y, old))                      \
  CALL(bool, GetCurrentPositionEx, (HDC dc, TPoint * point), false, Give(point, d->State().CurrentPos))                \
  CALL(bool, LineTo, (HDC dc, int32_t x, int32_t y), false, d->LineTo(x, y))                                           \
  CALL(bool, Rectangle, (HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom), false,                     \
       d->Shape(TIxaDC::shRectangle, left, top, right, bottom, 0, 0, 0, 0))                                            \
  CALL(bool, RoundRect,                                                                                                \
       (HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height), false,       \
       d->Shape(TIxaDC::shRoundRect, left, top, right, bottom, width, height, 0, 0))                                   \
  CALL(bool, Ellipse, (HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom), false,                       \
       d->Shape(TIxaDC::shEllipse, left, top, right, bottom, 0, 0, 0, 0))                                              \
  CALL(bool, Arc,                                                                                                      \
       (HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4),       \
       false, d->Shape(TIxaDC::shArc, x1, y1, x2, y2, x3, y3, x4, y4))                                                 \
  CALL(bool, Chord,                                                                                                    \
       (HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4),       \
       false, d->Shape(TIxaDC::shChord, x1, y1, x2, y2, x3, y3, x4, y4))                                               \
  CALL(bool, Pie,                                                                                                      \
       (HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4),       \
       false, d->Shape(TIxaDC::shPie, x1, y1, x2, y2, x3, y3, x4, y4))                                                 \
  CALL(bool, Polygon, (HDC dc, const TPoint* points, int32_t count), false, d->Poly(TIxaDC::pkPolygon, points, count)) \
  CALL(bool, Polyline, (HDC dc, const TPoint* points, int32_t count), false,                                           \
       d->Poly(TIxaDC::pkPolyline, points, count))                                                                     \
  CALL(bool, PolylineTo, (HDC dc, const TPoint* points, int32_t count), false,                                         \
       d->Poly(TIxaDC::pkPolylineTo, points, count))                                                                   \
  CALL(bool, PolyPolygon, (HDC dc, const TPoint* points, const int32_t* counts, int32_t polygons), false,              \
       d->PolyPolygon(points, counts, polygons))                                                                       \
  CALL(bool, PolyBezier, (HDC dc, const TPoint* points, int32_t count), false,                                         \
       d->Poly(TIxaDC::pkBezier, points, count))                                                                       \
  CALL(bool, PolyBezierTo, (HDC dc, const TPoint* points, int32_t count), false,                                       \
       d->Poly(TIxaDC::pkBezierTo, points, count))                                                                     \
  CALL(int, FillRect, (HDC dc, const TRect& rect, HBRUSH brush), 0,                                                    \
       d->FillRect(rect, Table().FindAs<TBrushObject>(brush, OBJ_BRUSH)))                                              \
  CALL(bool, SetPixelV, (HDC dc, int32_t x, int32_t y, COLORREF color), false, d->SetPixel(x, y, color))               \
  CALL(bool, GradientFill,                                                                                             \
       (HDC dc, std::span<const TRIVERTEX> vertices, std::span<const uint32_t> indices, uint32_t mode), false,         \
       d->GradientFill(vertices, indices, mode))

// Paths.
#define IXA_GDI_PATH_CALLS(CALL)                                          \
  CALL(bool, BeginPath, (HDC dc), false, d->BeginPath())                  \
  CALL(bool, EndPath, (HDC dc), false, d->EndPath())                      \
  CALL(bool, AbortPath, (HDC dc), false, d->AbortPath())                  \
  CALL(bool, CloseFigure, (HDC dc), false, d->CloseFigure())              \
  CALL(bool, FillPath, (HDC dc), false, d->DrawPath(true, false))         \
  CALL(bool, StrokePath, (HDC dc), false, d->DrawPath(false, true))       \
  CALL(bool, StrokeAndFillPath, (HDC dc), false, d->DrawPath(true, true)) \
  CALL(bool, SelectClipPath, (HDC dc, int mode), false, d->SelectClipPath(mode))

// Bitmaps and palettes.
// StretchDIBits: header is a BITMAPINFOHEADER (40 bytes or a larger version)
// or BITMAPCOREHEADER (12 bytes), followed by its colour table or bit-field
// masks, as stored in a BMP file; bits is the pixel data. Sizes that claim
// more than the spans hold, unsupported formats and empty rectangles draw
// nothing. Gives the number of scan lines drawn.
// StretchArgbPixels: premultiplied 32-bit ARGB pixels (cairo's ARGB32, native
// endian), stretched into the destination with their transparency honoured.
// StretchArgbImage: the same from a picture that is drawn again and again:
// the last one drawn keeps what the target made of it, so that repeating it
// costs no new copy (a document keeps one image however often it is drawn).
// identity names the picture's content (equal content, equal identity).
// PictureDrawSize: how many pixels a picture drawn into the logical rectangle
// needs to look as it would whole: the device pixels it covers, or on a
// document (PDF, PostScript, SVG) as many as at kDocumentPictureDpi, where
// printers and zooming viewers still see detail. {0, 0}: the picture whole (a
// device that logs what it is given).
// True-colour devices map no palette entries and have no system palette.
#define IXA_GDI_PICTURE_CALLS(CALL)                                                                                   \
  CALL(int, StretchDIBits,                                                                                            \
       (HDC dc, int32_t xDest, int32_t yDest, int32_t wDest, int32_t hDest, int32_t xSrc, int32_t ySrc, int32_t wSrc, \
        int32_t hSrc, std::span<const uint8_t> bits, std::span<const uint8_t> header, uint32_t usage, uint32_t rop),  \
       0, d->StretchDIBits(xDest, yDest, wDest, hDest, xSrc, ySrc, wSrc, hSrc, bits, header, usage, rop))             \
  CALL(bool, StretchArgbPixels,                                                                                       \
       (HDC dc, int32_t xDest, int32_t yDest, int32_t wDest, int32_t hDest, const uint32_t* pixels, int32_t width,    \
        int32_t height, int32_t stridePixels),                                                                        \
       false, d->StretchArgb(xDest, yDest, wDest, hDest, pixels, width, height, stridePixels))                        \
  CALL(bool, StretchArgbImage,                                                                                        \
       (HDC dc, int32_t xDest, int32_t yDest, int32_t wDest, int32_t hDest,                                           \
        const std::shared_ptr<const TArgbImage>& image, const std::string& identity),                                 \
       false, d->StretchArgbImage(xDest, yDest, wDest, hDest, image, identity))                                       \
  CALL(TSize, PictureDrawSize, (HDC dc, const TRect& rect), (TSize{0, 0}), d->PictureDrawSize(rect))                  \
  CALL(HPALETTE, SelectPalette, (HDC dc, HPALETTE palette, bool forceBackground), 0,                                  \
       d->SelectPalette(Table().FindAs<TPaletteObject>(palette, OBJ_PAL), forceBackground))                           \
  CALL(uint32_t, RealizePalette, (HDC dc), 0xFFFFFFFFu, d->RealizePalette())                                          \
  CALL(uint32_t, GetSystemPaletteEntries, (HDC dc, uint32_t start, uint32_t count, PALETTEENTRY * entries), 0,        \
       d->SystemPaletteEntries(start, count, entries))

// Every list above, in the order of this header.
#define IXA_GDI_CALLS(CALL)  \
  IXA_GDI_OBJECT_CALLS(CALL) \
  IXA_GDI_STATE_CALLS(CALL)  \
  IXA_GDI_CLIP_CALLS(CALL)   \
  IXA_GDI_TEXT_CALLS(CALL)   \
  IXA_GDI_SHAPE_CALLS(CALL)  \
  IXA_GDI_PATH_CALLS(CALL)   \
  IXA_GDI_PICTURE_CALLS(CALL)

#define IXA_GDI_DECLARE_CALL(result, name, params, unknown, call) result name params;
IXA_GDI_CALLS(IXA_GDI_DECLARE_CALL)
#undef IXA_GDI_DECLARE_CALL

inline constexpr int kDocumentPictureDpi = 600;

// Sets a logical resolution for the life of a scope and puts back the one
// before, an exception included. {0, 0} changes nothing.
class TIxaLogicalResolution {
 public:
  TIxaLogicalResolution(HDC dc, TSize pixelsPerInch) : FDC(dc) {
    if (pixelsPerInch.cx > 0 && pixelsPerInch.cy > 0) {
      FPrevious = SetLogicalResolution(dc, pixelsPerInch);
      FSet = true;
    }
  }
  ~TIxaLogicalResolution() noexcept {
    if (FSet) SetLogicalResolution(FDC, FPrevious);
  }
  TIxaLogicalResolution(const TIxaLogicalResolution&) = delete;
  TIxaLogicalResolution& operator=(const TIxaLogicalResolution&) = delete;

 private:
  HDC FDC;
  TSize FPrevious{0, 0};
  bool FSet = false;
};

// Saves the context's state and restores it on every way out of a scope, an
// exception included. A failed save (0) restores nothing.
class TIxaSavedDC {
 public:
  explicit TIxaSavedDC(HDC dc) : FDC(dc), FSaved(SaveDC(dc)) {}
  ~TIxaSavedDC() noexcept { RestoreDC(FDC, FSaved); }
  TIxaSavedDC(const TIxaSavedDC&) = delete;
  TIxaSavedDC& operator=(const TIxaSavedDC&) = delete;

 private:
  HDC FDC;
  int FSaved;
};

// --- Objects
HFONT CreateFontIndirectW(const LOGFONTW& lf);
HPEN CreatePenIndirect(const LOGPEN& lp);
HPEN CreatePen(uint32_t style, int32_t width, COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH& lb);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(uint32_t hatch, COLORREF color);
// Monochrome bitmaps (planes 1, bitsPerPixel 1) with word-aligned rows are what
// pattern brushes need; other depths are accepted with 32-bit 0x00RRGGBB pixels.
HBITMAP CreateBitmap(int32_t width, int32_t height, uint32_t planes, uint32_t bitsPerPixel, const void* bits);
// 0 bits paint in the context's text colour, 1 bits in its background colour.
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HPALETTE CreatePalette(uint16_t version, std::span<const PALETTEENTRY> entries);
bool DeleteObject(HGDIOBJ obj);
// Copies the object's description (LOGFONTW 92, LOGPEN 16, LOGBRUSH 12 bytes;
// a palette gives its entry count as a uint16) into buffer, at most size
// bytes; gives the count copied, or the full size when buffer is null; 0 for
// an unknown handle.
int GetObjectW(HGDIOBJ obj, int size, void* buffer);
int GetObjectType(HGDIOBJ obj);
HGDIOBJ GetStockObject(int index);

// --- Off-screen drawing
HDC CreateCompatibleDC(HDC dc);
HBITMAP CreateCompatibleBitmap(HDC dc, int32_t width, int32_t height);
bool BitBlt(HDC dest, int32_t x, int32_t y, int32_t width, int32_t height, HDC src, int32_t xSrc, int32_t ySrc,
            uint32_t rop);
bool DeleteDC(HDC dc);

// --- System
// A framework colour resolved to RGB: system colours (0xFF0000nn) become their
// fixed RGB values; plain colours are returned as they are.
COLORREF ColorToRGB(TColor color);
// 96 when there is no display.
int ScreenPixelsPerInch();

}  // namespace ixa
