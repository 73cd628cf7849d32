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

// --- Device capabilities
int GetDeviceCaps(HDC dc, int index);
// Draws at another resolution on the same pixels: from now on the context
// reports pixelsPerInch as LOGPIXELSX/LOGPIXELSY and converts points, inches
// and the metric mapping modes with it, as a page drawn at a zoom needs; its
// size in pixels stays. {0, 0} gives back the page's own. Gives the previous
// setting ({0, 0} when there was none); {0, 0} also for an unknown handle.
TSize SetLogicalResolution(HDC dc, TSize pixelsPerInch);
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
// Gives the previously selected object of the same kind; 0 on failure.
// A deleted object stays usable while it is selected (deletion is deferred).
HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj);
HGDIOBJ GetCurrentObject(HDC dc, int objType);

// --- State
int SaveDC(HDC dc);
// savedDC > 0: that level; < 0: relative to the current one. Undoes every
// attribute change (objects, colours, modes, mapping, clipping, position).
bool RestoreDC(HDC dc, int savedDC);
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
uint32_t SetTextAlign(HDC dc, uint32_t align);  // gives the previous alignment
uint32_t GetTextAlign(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
int SetROP2(HDC dc, int rop2);
int GetROP2(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
bool SetWindowExtEx(HDC dc, int32_t x, int32_t y, TSize* old);
bool SetViewportExtEx(HDC dc, int32_t x, int32_t y, TSize* old);
bool SetWindowOrgEx(HDC dc, int32_t x, int32_t y, TPoint* old);
bool SetViewportOrgEx(HDC dc, int32_t x, int32_t y, TPoint* old);
bool GetWindowExtEx(HDC dc, TSize* size);
bool GetViewportExtEx(HDC dc, TSize* size);
bool GetWindowOrgEx(HDC dc, TPoint* point);
bool GetViewportOrgEx(HDC dc, TPoint* point);
int SetGraphicsMode(HDC dc, int mode);
bool SetWorldTransform(HDC dc, const XFORM& xf);
bool ModifyWorldTransform(HDC dc, const XFORM* xf, int mode);
bool GetWorldTransform(HDC dc, XFORM* xf);
// Logical <-> device coordinates under the current mapping.
bool LPtoDP(HDC dc, TPoint* points, int count);
bool DPtoLP(HDC dc, TPoint* points, int count);

// --- Clipping (logical coordinates; restored by RestoreDC)
int IntersectClipRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
int ExcludeClipRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
// Removes every clip set since the context was made (SelectClipRgn with none).
int ResetClipRegion(HDC dc);
bool GetClipBox(HDC dc, TRect* rect);

// --- Text
bool TextOutW(HDC dc, int32_t x, int32_t y, const char16_t* text, int32_t count);
bool ExtTextOutW(HDC dc, int32_t x, int32_t y, uint32_t options, const TRect* rect, const char16_t* text,
                 uint32_t count, const int32_t* dx);
bool GetTextExtentPoint32W(HDC dc, const char16_t* text, int32_t count, TSize* size);
bool GetTextMetricsW(HDC dc, TEXTMETRICW* tm);
// Widths of each of the first count characters (logical units); they add up to
// the string's extent within one unit.
bool GetTextExtentExPointW(HDC dc, const char16_t* text, int32_t count, int32_t* widths);

// --- Lines and shapes (the selected pen outlines, the selected brush fills)
bool MoveToEx(HDC dc, int32_t x, int32_t y, TPoint* old);
bool GetCurrentPositionEx(HDC dc, TPoint* point);
bool LineTo(HDC dc, int32_t x, int32_t y);
bool Rectangle(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
bool RoundRect(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t width, int32_t height);
bool Ellipse(HDC dc, int32_t left, int32_t top, int32_t right, int32_t bottom);
bool Arc(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4);
bool Chord(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4);
bool Pie(HDC dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2, int32_t x3, int32_t y3, int32_t x4, int32_t y4);
bool Polygon(HDC dc, const TPoint* points, int32_t count);
bool Polyline(HDC dc, const TPoint* points, int32_t count);
bool PolylineTo(HDC dc, const TPoint* points, int32_t count);
bool PolyPolygon(HDC dc, const TPoint* points, const int32_t* counts, int32_t polygons);
bool PolyBezier(HDC dc, const TPoint* points, int32_t count);
bool PolyBezierTo(HDC dc, const TPoint* points, int32_t count);
// Right and bottom edges are not filled.
int FillRect(HDC dc, const TRect& rect, HBRUSH brush);
bool SetPixelV(HDC dc, int32_t x, int32_t y, COLORREF color);
// Rectangles (indices in pairs: upper left, lower right) shaded from side to
// side (GRADIENT_FILL_RECT_H) or top to bottom (_V), or triangles (indices
// in threes) shaded between their corners. Out-of-range indices draw
// nothing of their shape; false for an unknown mode.
bool GradientFill(HDC dc, std::span<const TRIVERTEX> vertices, std::span<const uint32_t> indices, uint32_t mode);

// --- Paths
bool BeginPath(HDC dc);
bool EndPath(HDC dc);
bool AbortPath(HDC dc);
bool CloseFigure(HDC dc);
bool FillPath(HDC dc);
bool StrokePath(HDC dc);
bool StrokeAndFillPath(HDC dc);
bool SelectClipPath(HDC dc, int mode);

// --- Bitmaps and palettes
// header: a BITMAPINFOHEADER (40 bytes or a larger version) or BITMAPCOREHEADER
// (12 bytes), followed by its colour table or bit-field masks, as stored in a
// BMP file. bits: the pixel data. Sizes that claim more than the spans hold,
// unsupported formats and empty rectangles draw nothing. Gives the number of
// scan lines drawn.
int StretchDIBits(HDC dc, int32_t xDest, int32_t yDest, int32_t wDest, int32_t hDest, int32_t xSrc, int32_t ySrc,
                  int32_t wSrc, int32_t hSrc, std::span<const uint8_t> bits, std::span<const uint8_t> header,
                  uint32_t usage, uint32_t rop);
// Premultiplied 32-bit ARGB pixels (cairo's ARGB32, native endian), stretched
// into the destination with their transparency honoured.
bool StretchArgbPixels(HDC dc, int32_t xDest, int32_t yDest, int32_t wDest, int32_t hDest, const uint32_t* pixels,
                       int32_t width, int32_t height, int32_t stridePixels);
// The same from a picture that is drawn again and again: the last one drawn
// keeps what the target made of it, so that repeating it costs no new copy
// (a document keeps one image however often it is drawn). identity names the
// picture's content (equal content, equal identity).
bool StretchArgbImage(HDC dc, int32_t xDest, int32_t yDest, int32_t wDest, int32_t hDest,
                      const std::shared_ptr<const TArgbImage>& image, const std::string& identity);
// How many pixels a picture drawn into the logical rectangle needs to look
// as it would whole: the device pixels it covers, or on a document (PDF,
// PostScript, SVG) as many as at kDocumentPictureDpi, where printers and
// zooming viewers still see detail. {0, 0}: the picture whole (a device that
// logs what it is given).
inline constexpr int kDocumentPictureDpi = 600;
TSize PictureDrawSize(HDC dc, const TRect& rect);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, bool forceBackground);
uint32_t RealizePalette(HDC dc);
uint32_t GetSystemPaletteEntries(HDC dc, uint32_t start, uint32_t count, PALETTEENTRY* entries);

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
