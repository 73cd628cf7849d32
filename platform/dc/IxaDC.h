// The device context behind an HDC: the drawing state and the conversion of
// every call into device space for its backend (see IxaDCBackend.h). Internal to
// the platform layer; IxaGdi.h is its public face.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dc/IxaDCBackend.h"
#include "platform/dc/IxaDCObserver.h"
#include "platform/dc/IxaDevicePage.h"
#include "platform/dc/IxaGdiObjects.h"
#include "platform/pictures/IxaArgbImage.h"

namespace ixa {

class TIxaRealisedFont;

// Everything SaveDC keeps.
struct TDCState {
  std::shared_ptr<TFontObject> Font;
  std::shared_ptr<TPenObject> Pen;
  std::shared_ptr<TBrushObject> Brush;
  std::shared_ptr<TBitmapObject> Bitmap;  // memory contexts only
  std::shared_ptr<TPaletteObject> Palette;
  uint32_t TextAlign = TA_LEFT | TA_TOP | TA_NOUPDATECP;
  COLORREF TextColor = RGB(0, 0, 0);
  COLORREF BkColor = RGB(255, 255, 255);
  int BkMode = OPAQUE;
  int Rop2 = R2_COPYPEN;
  int StretchMode = BLACKONWHITE;
  int PolyFillMode = ALTERNATE;
  int MapMode = MM_TEXT;
  TPoint WindowOrg;
  TPoint ViewportOrg;
  TSize WindowExt{1, 1};
  TSize ViewportExt{1, 1};
  int GraphicsMode = GM_COMPATIBLE;
  XFORM World;
  TPoint CurrentPos;
  bool Clipped = false;
  std::vector<TDeviceRect> Clip;
  std::vector<TClipPath> ClipPaths;  // path-shaped clips, within Clip
};

class TIxaDC {
 public:
  // device: not owned (the surface owns it); memory: a compatible context.
  TIxaDC(TIxaDCBackend* device, const TDevicePage& page, bool memory);
  ~TIxaDC();
  TIxaDC(const TIxaDC&) = delete;
  TIxaDC& operator=(const TIxaDC&) = delete;

  void SetPage(const TDevicePage& page) { FPage = page; }
  const TDevicePage& Page() const { return FPage; }
  // The resolution the context reports and converts inches, points and the
  // metric mapping modes with: the page's own, unless a caller draws at a
  // zoom (SetLogicalResolution). The pixels of the page do not change.
  int LogPixelsX() const { return FLogicalResolution.cx > 0 ? FLogicalResolution.cx : FPage.DpiX; }
  int LogPixelsY() const { return FLogicalResolution.cy > 0 ? FLogicalResolution.cy : FPage.DpiY; }
  // {0, 0}: the page's own. Gives the previous setting.
  TSize SetLogicalResolution(TSize resolution);
  bool Memory() const { return FMemory; }
  TIxaDCBackend* Device() const { return FDevice; }
  // Contexts of a surface belong to it; DeleteDC refuses them.
  bool OwnedBySurface = false;
  // Told of every call that draws or changes the state (see IxaDCObserver.h).
  void SetObserver(std::shared_ptr<TIxaDCObserver> observer) { FObserver = std::move(observer); }

  int DeviceCaps(int index) const;

  // Objects
  HGDIOBJ Select(const std::shared_ptr<TGdiObject>& obj);
  HGDIOBJ CurrentObject(int kind) const;
  // Null (an unknown palette handle) selects nothing and gives 0. A
  // true-colour device has no foreground palette to choose, and no system
  // palette: it maps no entries and gives none.
  HPALETTE SelectPalette(const std::shared_ptr<TPaletteObject>& palette, bool forceBackground);
  uint32_t RealizePalette();
  uint32_t SystemPaletteEntries(uint32_t start, uint32_t count, PALETTEENTRY* entries) const;

  // State
  int Save();
  bool Restore(int level);
  TDCState& State() { return S; }
  const TDCState& State() const { return S; }
  uint32_t SetTextAlign(uint32_t align);
  int SetBkMode(int mode);
  COLORREF SetBkColor(COLORREF color);
  COLORREF SetTextColor(COLORREF color);
  int SetROP2(int rop2);
  int SetStretchBltMode(int mode);
  int SetPolyFillMode(int mode);
  int SetMapMode(int mode);
  bool SetWindowExt(int32_t x, int32_t y, TSize* old);
  bool SetViewportExt(int32_t x, int32_t y, TSize* old);
  bool SetWindowOrg(int32_t x, int32_t y, TPoint* old);
  bool SetViewportOrg(int32_t x, int32_t y, TPoint* old);
  int SetGraphicsMode(int mode);
  bool SetWorldTransform(const XFORM& xf);
  bool ModifyWorldTransform(const XFORM* xf, int mode);
  bool LPtoDP(TPoint* points, int count) const;
  bool DPtoLP(TPoint* points, int count) const;
  // Logical -> device pixels.
  TAffine Matrix() const;

  // Clipping
  int IntersectClip(int32_t left, int32_t top, int32_t right, int32_t bottom);
  int ExcludeClip(int32_t left, int32_t top, int32_t right, int32_t bottom);
  int ResetClip();
  bool ClipBox(TRect* rect) const;
  void IntersectDeviceClip(const TDeviceRect& r);
  void ExcludeDeviceClip(const TDeviceRect& r);
  void UniteDeviceClip(const TDeviceRect& r);

  // Text
  bool TextOut(int32_t x, int32_t y, const char16_t* text, int32_t count);
  bool ExtTextOut(int32_t x, int32_t y, uint32_t options, const TRect* rect, const char16_t* text, uint32_t count,
                  const int32_t* dx);
  bool TextExtent(const char16_t* text, int32_t count, TSize* size);
  bool TextMetrics(TEXTMETRICW* tm);
  bool TextExtentEx(const char16_t* text, int32_t count, int32_t* widths);

  // Lines and shapes
  bool MoveTo(int32_t x, int32_t y, TPoint* old);
  bool LineTo(int32_t x, int32_t y);
  enum TShape { shRectangle, shRoundRect, shEllipse, shArc, shChord, shPie };
  bool Shape(TShape kind, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x3, int32_t y3, int32_t x4,
             int32_t y4);
  enum TPolyKind { pkPolygon, pkPolyline, pkPolylineTo, pkBezier, pkBezierTo };
  bool Poly(TPolyKind kind, const TPoint* points, int32_t count);
  bool PolyPolygon(const TPoint* points, const int32_t* counts, int32_t polygons);
  int FillRect(const TRect& rect, const std::shared_ptr<TBrushObject>& brush);
  bool SetPixel(int32_t x, int32_t y, COLORREF color);
  bool GradientFill(std::span<const TRIVERTEX> vertices, std::span<const uint32_t> indices, uint32_t mode);

  // Paths
  bool BeginPath();
  bool EndPath();
  bool AbortPath();
  bool CloseFigure();
  bool DrawPath(bool fill, bool stroke);
  bool SelectClipPath(int mode);

  // Pixels
  int StretchDIBits(int32_t xDest, int32_t yDest, int32_t wDest, int32_t hDest, int32_t xSrc, int32_t ySrc,
                    int32_t wSrc, int32_t hSrc, std::span<const uint8_t> bits, std::span<const uint8_t> header,
                    uint32_t usage, uint32_t rop);
  bool StretchArgb(int32_t xDest, int32_t yDest, int32_t wDest, int32_t hDest, const uint32_t* pixels, int32_t width,
                   int32_t height, int32_t stridePixels);
  bool StretchArgbImage(int32_t xDest, int32_t yDest, int32_t wDest, int32_t hDest,
                        const std::shared_ptr<const TArgbImage>& image, const std::string& identity);
  TSize PictureDrawSize(const TRect& rect) const;
  bool BitBltFrom(int32_t x, int32_t y, int32_t width, int32_t height, TIxaDC* src, int32_t xSrc, int32_t ySrc,
                  uint32_t rop);

 private:
  void Notify(const TIxaDCCall& call) const {
    if (FObserver) FObserver->Called(*this, call);
  }
  TDrawMode Mode() const;
  TDrawMode CopyMode() const;
  // The one way to the device: each says first whether the draw can leave
  // anything (see IxaDCBackend.h). Pen and brush drawing obeys the mix mode,
  // unless a ternary raster operation replaces it.
  static bool AllClipped(const TDrawMode& mode) { return mode.Clipped && mode.Clip.empty(); }
  bool TextShown(const TDrawMode& mode) const { return !AllClipped(mode) || FDevice->WantsInvisibleText(); }
  void DeviceFill(const TPath& path, const TFillSpec& fill, const TDrawMode& mode);
  void DeviceStroke(const TPath& path, const TStrokeSpec& stroke, const TDrawMode& mode);
  void DeviceText(const TTextSpec& text, const TDrawMode& mode);
  void DeviceImage(const TImageSpec& image, const TDrawMode& mode);
  void DeviceGradient(const TPath& path, const TGradientSpec& gradient, const TDrawMode& mode);
  // Device rectangle of a logical one (bounding box, rounded), unordered edges sorted.
  TDeviceRect DeviceRect(int32_t left, int32_t top, int32_t right, int32_t bottom) const;
  bool MakeFill(const TBrushObject* brush, TFillSpec& fill) const;
  bool MakeStroke(TStrokeSpec& stroke) const;
  bool PenVisible() const;
  bool InPath() const { return FPathOpen; }
  void AddToPath(const TPath& path, bool closedFigure);
  void DrawOutline(const TPath& path, bool fill);
  TIxaRealisedFont& Font();
  void DrawTextRun(std::u16string_view text, double x, double y, const int32_t* dx, bool opaqueCell,
                   const TDrawMode& mode);

  TIxaDCBackend* FDevice;
  std::unique_ptr<TIxaDCBackend> FOwnedDevice;  // memory contexts: the device over the selected bitmap
  TDevicePage FPage;
  TSize FLogicalResolution{0, 0};
  bool FMemory;
  TDCState S;
  std::vector<TDCState> FSaved;
  TPath FPath;  // the path under construction (device pixels)
  bool FPathOpen = false;
  bool FPathDone = false;  // EndPath ran; the path waits for a fill, stroke or clip
  std::shared_ptr<TIxaDCObserver> FObserver;
};

}  // namespace ixa
