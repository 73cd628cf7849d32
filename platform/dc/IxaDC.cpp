// State, mapping, objects and clipping of a device context.
#include "platform/dc/IxaDC.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/dc/IxaCairoBackend.h"
#include "platform/text/IxaFontEngine.h"

namespace ixa {

namespace {

// A SaveDC loop without RestoreDC stops growing here.
constexpr size_t kMaxSaveDepth = 4096;
// Clip regions built from many exclusions stop splitting here.
constexpr size_t kMaxClipRects = 4096;
// Stands for the edge of an unlimited plane when a hole has to be cut out of an unclipped context.
// The value is 1,073,741,824, so both signs fit int32_t, but the width from -kUnbounded to
// kUnbounded is 2^31 and needs a wider type.
constexpr int32_t kUnbounded = 1 << 30;

// The clip calls return these codes to their callers, so the numbers must stay as GDI defines
// them.
enum { ERROR_REGION = 0, NULLREGION = 1, SIMPLEREGION = 2, COMPLEXREGION = 3 };

// Logical units per inch of the fixed mapping modes.
double UnitsPerInch(int mode) {
  // An inch is 25.4 mm, so tenths of a millimetre give 254 units. Modes without a fixed scale
  // (MM_TEXT, isotropic, anisotropic) give 0, and callers test for > 0 before dividing by the
  // result.
  switch (mode) {
    case MM_LOMETRIC: return 254.0;
    case MM_HIMETRIC: return 2540.0;
    case MM_LOENGLISH: return 100.0;
    case MM_HIENGLISH: return 1000.0;
    case MM_TWIPS: return 1440.0;
    default: return 0;
  }
}

// Counts rectangles only: two that together form one larger rectangle still report COMPLEXREGION,
// and ClipPaths play no part. Clipped with an empty list means that nothing can be drawn, which is
// the opposite of not clipped.
int RegionKind(const TDCState& s) {
  if (!s.Clipped) return SIMPLEREGION;
  if (s.Clip.empty()) return NULLREGION;
  return s.Clip.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

// Disjoint input gives crossed edges rather than a zero rectangle: spans 0..10 and 20..30 yield
// left 20, right 10. Callers therefore test Empty() before they use the result.
TDeviceRect Intersect(const TDeviceRect& a, const TDeviceRect& b) {
  return TDeviceRect{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
                     std::min(a.Bottom, b.Bottom)};
}

int32_t ClampToInt(double v) {
  // Written as a negated comparison so that NaN, which fails every comparison, also lands here and
  // never reaches lround. The limits lie inside the int32_t range, so the cast cannot overflow.
  // Halves round away from zero: 2.5 becomes 3 and -2.5 becomes -3.
  if (!(v > -2e9)) return -2000000000;
  if (v > 2e9) return 2000000000;
  return static_cast<int32_t>(std::lround(v));
}

}  // namespace

TIxaDC::TIxaDC(TIxaDCBackend* device, const TDevicePage& page, bool memory)
    : FDevice(device), FPage(page), FMemory(memory) {
  auto& table = TGdiHandleTable::Instance();
  // The starting objects come from the stock table, so text, lines and fills work before the
  // caller selects anything. Bitmap stays null, which in a memory context stands for the default
  // bitmap.
  S.Font = table.FindAs<TFontObject>(table.Stock(SYSTEM_FONT), OBJ_FONT);
  S.Pen = table.FindAs<TPenObject>(table.Stock(BLACK_PEN), OBJ_PEN);
  S.Brush = table.FindAs<TBrushObject>(table.Stock(WHITE_BRUSH), OBJ_BRUSH);
  S.Palette = table.FindAs<TPaletteObject>(table.Stock(DEFAULT_PALETTE), OBJ_PAL);
  // Drawing calls use FDevice without a null check, so a context without a device gets a null
  // backend of its own.
  if (!FDevice) {
    FOwnedDevice = std::make_unique<TIxaNullBackend>();
    FDevice = FOwnedDevice.get();
  }
}

TIxaDC::~TIxaDC() = default;

TSize TIxaDC::SetLogicalResolution(TSize resolution) {
  const TSize previous = FLogicalResolution;
  // Negative values become 0, and 0 on an axis makes LogPixelsX or LogPixelsY fall back to the
  // page's DPI. The axes are independent: {192, 0} overrides only the horizontal one. Observers
  // hear only of a real change.
  FLogicalResolution = TSize{std::max(0, resolution.cx), std::max(0, resolution.cy)};
  if (FLogicalResolution.cx != previous.cx || FLogicalResolution.cy != previous.cy)
    Notify({.Kind = TIxaDCCall::ckSetLogicalResolution, .Values = {FLogicalResolution.cx, FLogicalResolution.cy}});
  return previous;
}

int TIxaDC::DeviceCaps(int index) const {
  const TDevicePage& p = FPage;
  auto px = [](double inches, int dpi) { return static_cast<int>(std::lround(inches * dpi)); };
  // Margins wider than the page give 0 instead of a negative size. For example, 8.5 inches less
  // two margins of 0.25 leaves 8 inches, which HORZRES reports as 4800 at 600 dpi.
  const double printableW = std::max(0.0, p.WidthInches - p.MarginLeft - p.MarginRight);
  const double printableH = std::max(0.0, p.HeightInches - p.MarginTop - p.MarginBottom);
  switch (index) {
    case DRIVERVERSION: return 0x0400;
    case TECHNOLOGY: return p.Technology;
    case HORZSIZE: return static_cast<int>(std::lround(printableW * 25.4));
    case VERTSIZE: return static_cast<int>(std::lround(printableH * 25.4));
    case HORZRES:
      // A memory context is as large as its selected bitmap. With the default bitmap (null here)
      // it falls back to the size of the page.
      if (FMemory && S.Bitmap) return S.Bitmap->Width();
      return px(printableW, p.DpiX);
    case VERTRES:
      if (FMemory && S.Bitmap) return S.Bitmap->Height();
      return px(printableH, p.DpiY);
    case BITSPIXEL: return 32;
    case PLANES: return 1;
    case NUMCOLORS: return -1;
    case RASTERCAPS: return 0x0001 | 0x0008 | 0x0080 | 0x0800 | 0x2000;  // bitblt, scaling, DI bitmaps, stretch
    // These two follow the logical resolution, while the pixel sizes and offsets use the page's
    // own DPI. A caller drawing at a zoom thus sees another scale on an unchanged page.
    case LOGPIXELSX: return LogPixelsX();
    case LOGPIXELSY: return LogPixelsY();
    case SIZEPALETTE: return 0;
    case PHYSICALWIDTH: return px(p.WidthInches, p.DpiX);
    case PHYSICALHEIGHT: return px(p.HeightInches, p.DpiY);
    case PHYSICALOFFSETX: return px(p.MarginLeft, p.DpiX);
    case PHYSICALOFFSETY: return px(p.MarginTop, p.DpiY);
    default: return 0;
  }
}

// --- Objects

HGDIOBJ TIxaDC::Select(const std::shared_ptr<TGdiObject>& obj) {
  if (!obj) return 0;
  HGDIOBJ previous = 0;
  std::string what;
  switch (obj->Kind()) {
    case OBJ_FONT: {
      previous = S.Font ? S.Font->Handle() : 0;
      S.Font = std::static_pointer_cast<TFontObject>(obj);
      break;
    }
    case OBJ_PEN:
      previous = S.Pen ? S.Pen->Handle() : 0;
      S.Pen = std::static_pointer_cast<TPenObject>(obj);
      break;
    case OBJ_BRUSH:
      previous = S.Brush ? S.Brush->Handle() : 0;
      S.Brush = std::static_pointer_cast<TBrushObject>(obj);
      break;
    case OBJ_BITMAP: {
      // Bitmaps can be selected only into memory contexts. The early return leaves the state alone
      // and tells the observer nothing.
      if (!FMemory) return 0;
      auto bitmap = std::static_pointer_cast<TBitmapObject>(obj);
      previous = S.Bitmap ? S.Bitmap->Handle() : TGdiHandleTable::Instance().DefaultBitmap();
      // The default bitmap is stored as null, and the previous handle is translated back the other
      // way above. Code that reads S.Bitmap can then take non-null to mean a bitmap the caller
      // chose.
      if (bitmap->Handle() == TGdiHandleTable::Instance().DefaultBitmap()) bitmap = nullptr;
      S.Bitmap = bitmap;
      if (bitmap && bitmap->Surface()) {
        // The backend does not own the surface it draws into, so S.Bitmap has to keep holding the
        // bitmap object for as long as this device is in use.
        FOwnedDevice = CreateCairoImageBackend(bitmap->Surface());
      } else {
        FOwnedDevice = std::make_unique<TIxaNullBackend>();
      }
      // The assignment above destroyed the former owned device, which FDevice may still point to,
      // so the pointer must be renewed before anything draws.
      FDevice = FOwnedDevice.get();
      break;
    }
    // Palettes end up here too and give 0; they go through SelectPalette instead.
    default: return 0;
  }
  Notify({.Kind = TIxaDCCall::ckSelectObject, .Which = obj->Kind()});
  return previous;
}

HGDIOBJ TIxaDC::CurrentObject(int kind) const {
  switch (kind) {
    case OBJ_FONT: return S.Font ? S.Font->Handle() : 0;
    case OBJ_PEN: return S.Pen ? S.Pen->Handle() : 0;
    case OBJ_BRUSH: return S.Brush ? S.Brush->Handle() : 0;
    case OBJ_PAL: return S.Palette ? S.Palette->Handle() : 0;
    case OBJ_BITMAP: return S.Bitmap ? S.Bitmap->Handle() : TGdiHandleTable::Instance().DefaultBitmap();
    default: return 0;
  }
}

HPALETTE TIxaDC::SelectPalette(const std::shared_ptr<TPaletteObject>& palette, bool /*forceBackground*/) {
  if (!palette) return 0;
  const HPALETTE previous = S.Palette ? S.Palette->Handle() : 0;
  S.Palette = palette;
  Notify({.Kind = TIxaDCCall::ckSelectPalette, .Values = {int64_t(palette->Entries.size())}});
  return previous;
}

uint32_t TIxaDC::RealizePalette() {
  Notify({.Kind = TIxaDCCall::ckRealizePalette});
  return 0;  // true-colour devices map no palette entries
}

uint32_t TIxaDC::SystemPaletteEntries(uint32_t /*start*/, uint32_t /*count*/, PALETTEENTRY* /*entries*/) const {
  return 0;
}

// --- State

int TIxaDC::Save() {
  // Levels count from 1, so 0 is free to mean failure. The saved copy shares ownership of the
  // selected objects and so keeps them alive while it is on the stack.
  if (FSaved.size() >= kMaxSaveDepth) return 0;
  FSaved.push_back(S);
  const int level = static_cast<int>(FSaved.size());
  Notify({.Kind = TIxaDCCall::ckSaveDC, .Values = {level}});
  return level;
}

bool TIxaDC::Restore(int level) {
  const int depth = static_cast<int>(FSaved.size());
  // A negative level counts back from the newest save. With three saves, -1 gives 3 + (-1) + 1 =
  // 3, the newest, and -3 gives 1, the oldest. Level 0 and anything outside 1..depth is refused
  // with the state untouched.
  const int target = level < 0 ? depth + level + 1 : level;
  if (level == 0 || target < 1 || target > depth) return false;
  // Must be worked out before S is overwritten, since it compares the bitmap in use with the saved
  // one. An unchanged bitmap keeps its device.
  const bool bitmapChanges = FMemory && S.Bitmap != FSaved[target - 1].Bitmap;
  S = std::move(FSaved[target - 1]);
  // Drops the restored level together with every newer one. After Restore(1) the stack is empty,
  // and the next Save gives 1 again.
  FSaved.resize(target - 1);
  if (bitmapChanges) {
    if (S.Bitmap && S.Bitmap->Surface())
      FOwnedDevice = CreateCairoImageBackend(S.Bitmap->Surface());
    else
      FOwnedDevice = std::make_unique<TIxaNullBackend>();
    FDevice = FOwnedDevice.get();
  }
  Notify({.Kind = TIxaDCCall::ckRestoreDC, .Values = {level}});
  return true;
}

uint32_t TIxaDC::SetTextAlign(uint32_t align) {
  const uint32_t old = S.TextAlign;
  S.TextAlign = align;
  Notify({.Kind = TIxaDCCall::ckSetTextAlign, .Values = {align}});
  return old;
}

int TIxaDC::SetBkMode(int mode) {
  // The mode setters refuse unknown values with 0, which is no valid mode, so callers can tell
  // failure from a previous setting. An observer is told only after the state has changed, so it
  // reads the new value from the context.
  if (mode != TRANSPARENT && mode != OPAQUE) return 0;
  const int old = S.BkMode;
  S.BkMode = mode;
  Notify({.Kind = TIxaDCCall::ckSetBkMode, .Values = {mode}});
  return old;
}

COLORREF TIxaDC::SetBkColor(COLORREF color) {
  const COLORREF old = S.BkColor;
  // Only the three colour bytes are kept; the top byte of a COLORREF is dropped, here and in
  // SetTextColor.
  S.BkColor = color & 0x00FFFFFF;
  Notify({.Kind = TIxaDCCall::ckSetBkColor, .Values = {color}});
  return old;
}

COLORREF TIxaDC::SetTextColor(COLORREF color) {
  const COLORREF old = S.TextColor;
  S.TextColor = color & 0x00FFFFFF;
  Notify({.Kind = TIxaDCCall::ckSetTextColor, .Values = {color}});
  return old;
}

int TIxaDC::SetROP2(int rop2) {
  if (rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  const int old = S.Rop2;
  S.Rop2 = rop2;
  Notify({.Kind = TIxaDCCall::ckSetROP2, .Values = {rop2}});
  return old;
}

int TIxaDC::SetStretchBltMode(int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return 0;
  const int old = S.StretchMode;
  S.StretchMode = mode;
  Notify({.Kind = TIxaDCCall::ckSetStretchBltMode, .Values = {mode}});
  return old;
}

int TIxaDC::SetPolyFillMode(int mode) {
  if (mode != ALTERNATE && mode != WINDING) return 0;
  const int old = S.PolyFillMode;
  S.PolyFillMode = mode;
  Notify({.Kind = TIxaDCCall::ckSetPolyFillMode, .Values = {mode}});
  return old;
}

int TIxaDC::SetMapMode(int mode) {
  if (mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
  const int old = S.MapMode;
  // Moving between the isotropic and anisotropic modes keeps the extents. Only arrival from
  // another mode sets them anew.
  if ((mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC) && old != MM_ISOTROPIC && old != MM_ANISOTROPIC) {
    // The new mode starts from the scale of the old one.
    const double units = UnitsPerInch(old);
    if (units > 0) {
      // Reproduces the scale Matrix used for the old mode. From MM_LOMETRIC at 96 dpi the window
      // becomes 254 x 254 and the viewport 96 x -96, so x still scales by 96/254 and y still
      // points up. The resolution is fixed into the extents here, whereas the fixed modes read it
      // afresh on each call.
      S.WindowExt = TSize{static_cast<int32_t>(units), static_cast<int32_t>(units)};
      S.ViewportExt = TSize{LogPixelsX(), -LogPixelsY()};
    } else {
      S.WindowExt = TSize{1, 1};
      S.ViewportExt = TSize{1, 1};
    }
  }
  S.MapMode = mode;
  Notify({.Kind = TIxaDCCall::ckSetMapMode, .Values = {mode}});
  return old;
}

namespace {

// Isotropic mapping: the viewport shrinks along the axis that would scale more.
void MakeIsotropic(TDCState& s, int dpiX, int dpiY) {
  if (s.MapMode != MM_ISOTROPIC || s.WindowExt.cx == 0 || s.WindowExt.cy == 0) return;
  // Compares physical scales, pixels per unit divided by dpi on each axis, cross-multiplied so
  // that neither side is divided by its dpi.
  const double sx = double(s.ViewportExt.cx) / s.WindowExt.cx * dpiY;
  const double sy = double(s.ViewportExt.cy) / s.WindowExt.cy * dpiX;
  if (std::abs(sx) > std::abs(sy)) {
    // With 96 dpi on both axes, a window of 100 x 100 and a viewport of 200 x 100, sx is 192 and
    // sy is 96, so the width becomes 96 / 96 * 100 = 100. copysign keeps the direction of the
    // axis, which the absolute values would lose.
    const double v = std::copysign(std::abs(sy) / dpiY * s.WindowExt.cx, s.ViewportExt.cx);
    s.ViewportExt.cx = ClampToInt(v);
  } else if (std::abs(sy) > std::abs(sx)) {
    const double v = std::copysign(std::abs(sx) / dpiX * s.WindowExt.cy, s.ViewportExt.cy);
    s.ViewportExt.cy = ClampToInt(v);
  }
}

}  // namespace

bool TIxaDC::SetWindowExt(int32_t x, int32_t y, TSize* old) {
  if (old) *old = S.WindowExt;
  // The other modes have fixed extents: the call succeeds without effect or notice, though old has
  // been filled in.
  if (S.MapMode != MM_ISOTROPIC && S.MapMode != MM_ANISOTROPIC) return true;
  // Matrix divides by the window extent, so a zero must never get into the state.
  if (x == 0 || y == 0) return false;
  S.WindowExt = TSize{x, y};
  MakeIsotropic(S, LogPixelsX(), LogPixelsY());
  Notify({.Kind = TIxaDCCall::ckSetWindowExt, .Values = {x, y}});
  return true;
}

// Shares its rules with SetWindowExt. In isotropic mode the stored extent can be smaller than the
// one asked for, because MakeIsotropic runs after the assignment; the observer gets the values as
// passed.
bool TIxaDC::SetViewportExt(int32_t x, int32_t y, TSize* old) {
  if (old) *old = S.ViewportExt;
  if (S.MapMode != MM_ISOTROPIC && S.MapMode != MM_ANISOTROPIC) return true;
  if (x == 0 || y == 0) return false;
  S.ViewportExt = TSize{x, y};
  MakeIsotropic(S, LogPixelsX(), LogPixelsY());
  Notify({.Kind = TIxaDCCall::ckSetViewportExt, .Values = {x, y}});
  return true;
}

bool TIxaDC::SetWindowOrg(int32_t x, int32_t y, TPoint* old) {
  if (old) *old = S.WindowOrg;
  S.WindowOrg = TPoint{x, y};
  Notify({.Kind = TIxaDCCall::ckSetWindowOrg, .Values = {x, y}});
  return true;
}

bool TIxaDC::SetViewportOrg(int32_t x, int32_t y, TPoint* old) {
  if (old) *old = S.ViewportOrg;
  S.ViewportOrg = TPoint{x, y};
  Notify({.Kind = TIxaDCCall::ckSetViewportOrg, .Values = {x, y}});
  return true;
}

int TIxaDC::SetGraphicsMode(int mode) {
  if (mode != GM_COMPATIBLE && mode != GM_ADVANCED) return 0;
  const int old = S.GraphicsMode;
  // Leaving the advanced mode needs the identity transform, as on Windows.
  if (mode == GM_COMPATIBLE && old == GM_ADVANCED) {
    const XFORM& w = S.World;
    // The comparison is exact, so a transform that is merely close to the identity, such as a
    // rotation there and back with rounding left over, also keeps the context in advanced mode.
    if (w.eM11 != 1 || w.eM12 != 0 || w.eM21 != 0 || w.eM22 != 1 || w.eDx != 0 || w.eDy != 0) return 0;
  }
  S.GraphicsMode = mode;
  Notify({.Kind = TIxaDCCall::ckSetGraphicsMode, .Values = {mode}});
  return old;
}

namespace {

// Beyond finite values this demands a determinant other than zero, so that the transform can be
// inverted. The matrix 2, 4, 1, 2 gives 2 * 2 - 4 * 1 = 0 and is refused. The products are taken
// in double to limit overflow and rounding.
bool Finite(const XFORM& x) {
  return std::isfinite(x.eM11) && std::isfinite(x.eM12) && std::isfinite(x.eM21) && std::isfinite(x.eM22) &&
         std::isfinite(x.eDx) && std::isfinite(x.eDy) && (double(x.eM11) * x.eM22 - double(x.eM12) * x.eM21) != 0;
}

}  // namespace

bool TIxaDC::SetWorldTransform(const XFORM& xf) {
  if (S.GraphicsMode != GM_ADVANCED || !Finite(xf)) return false;
  S.World = xf;
  // The observer receives a pointer to the live transform, not a copy, so it must copy whatever it
  // wants to keep after the call.
  Notify({.Kind = TIxaDCCall::ckSetWorldTransform, .Transform = &S.World});
  return true;
}

bool TIxaDC::ModifyWorldTransform(const XFORM* xf, int mode) {
  if (S.GraphicsMode != GM_ADVANCED) return false;
  XFORM result;
  if (mode == MWT_IDENTITY) {
    // Relies on a default XFORM being the identity; an all-zero one would be refused by the Finite
    // test below.
    result = XFORM{};
  } else {
    if (!xf || !Finite(*xf)) return false;
    const TAffine given = ToAffine(*xf), current = ToAffine(S.World);
    if (mode == MWT_LEFTMULTIPLY)
      result = ToXform(current * given);  // the given transform applies first
    else if (mode == MWT_RIGHTMULTIPLY)
      result = ToXform(given * current);
    else
      return false;
  }
  // Two valid transforms can still multiply to one that overflows or collapses to zero, so the
  // result is tested again before it replaces the current one.
  if (!Finite(result)) return false;
  S.World = result;
  Notify({.Kind = TIxaDCCall::ckModifyWorldTransform, .Values = {mode}, .Transform = &S.World});
  return true;
}

// Computed on each call from the current state, so changes of mode, origin or resolution take
// effect at once without a cache to refresh.
TAffine TIxaDC::Matrix() const {
  double sx = 1, sy = 1;
  if (S.MapMode == MM_ISOTROPIC || S.MapMode == MM_ANISOTROPIC) {
    sx = double(S.ViewportExt.cx) / S.WindowExt.cx;
    sy = double(S.ViewportExt.cy) / S.WindowExt.cy;
  } else if (const double units = UnitsPerInch(S.MapMode); units > 0) {
    sx = LogPixelsX() / units;
    // The fixed modes have y pointing up while device rows run down, hence the minus. In
    // MM_LOENGLISH at 96 dpi, with both origins at 0, the point (100, 100) maps to (96, -96).
    sy = -LogPixelsY() / units;
  }
  // The offsets place the window origin on the viewport origin. With scale 2, window origin 10 and
  // viewport origin 50 the offset is 50 - 10 * 2 = 30, and x = 10 maps to 20 + 30 = 50.
  const TAffine page{sx, 0, 0, sy, S.ViewportOrg.X - S.WindowOrg.X * sx, S.ViewportOrg.Y - S.WindowOrg.Y * sy};
  // The right-hand factor applies first: the world transform works on logical units, and the page
  // mapping then takes them to pixels.
  if (S.GraphicsMode == GM_ADVANCED) return page * ToAffine(S.World);
  return page;
}

bool TIxaDC::LPtoDP(TPoint* points, int count) const {
  // A null array is accepted only with a count of 0.
  if (count < 0 || (count > 0 && !points)) return false;
  const TAffine m = Matrix();
  for (int i = 0; i < count; ++i) {
    double x = points[i].X, y = points[i].Y;
    m.Apply(x, y);
    points[i] = TPoint{ClampToInt(x), ClampToInt(y)};
  }
  return true;
}

bool TIxaDC::DPtoLP(TPoint* points, int count) const {
  if (count < 0 || (count > 0 && !points)) return false;
  const TAffine m = Matrix();
  // Tested before any point is written, so a failed call leaves the caller's array as it was.
  if (!m.Invertible()) return false;
  const TAffine inv = m.Inverse();
  for (int i = 0; i < count; ++i) {
    double x = points[i].X, y = points[i].Y;
    inv.Apply(x, y);
    points[i] = TPoint{ClampToInt(x), ClampToInt(y)};
  }
  return true;
}

// --- Clipping

TDeviceRect TIxaDC::DeviceRect(int32_t left, int32_t top, int32_t right, int32_t bottom) const {
  const TAffine m = Matrix();
  // All four corners are mapped because a rotated or sheared world transform can put the extremes
  // at any of them. Taking the minimum and maximum also sorts edges that were swapped by the
  // caller or by a y axis pointing up.
  double xs[4] = {double(left), double(right), double(left), double(right)};
  double ys[4] = {double(top), double(top), double(bottom), double(bottom)};
  for (int i = 0; i < 4; ++i) m.Apply(xs[i], ys[i]);
  return TDeviceRect{ClampToInt(*std::min_element(xs, xs + 4)), ClampToInt(*std::min_element(ys, ys + 4)),
                     ClampToInt(*std::max_element(xs, xs + 4)), ClampToInt(*std::max_element(ys, ys + 4))};
}

int TIxaDC::IntersectClip(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  // The clip is kept in device pixels, so later changes of the mapping do not move it. The
  // observer still gets the logical coordinates of the call.
  IntersectDeviceClip(DeviceRect(left, top, right, bottom));
  Notify({.Kind = TIxaDCCall::ckIntersectClipRect, .Values = {left, top, right, bottom}});
  return RegionKind(S);
}

void TIxaDC::IntersectDeviceClip(const TDeviceRect& r) {
  if (!S.Clipped) {
    S.Clipped = true;
    S.Clip.clear();
    // An empty rectangle leaves Clipped set with no rectangles, so nothing may be drawn. Leaving
    // Clipped false here would allow drawing everywhere.
    if (!r.Empty()) S.Clip.push_back(r);
  } else {
    // Each rectangle is cut down separately; if none survives, the list is empty and the context
    // is fully clipped.
    std::vector<TDeviceRect> out;
    for (const auto& c : S.Clip) {
      const TDeviceRect i = Intersect(c, r);
      if (!i.Empty()) out.push_back(i);
    }
    S.Clip = std::move(out);
  }
}

int TIxaDC::ExcludeClip(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  ExcludeDeviceClip(DeviceRect(left, top, right, bottom));
  Notify({.Kind = TIxaDCCall::ckExcludeClipRect, .Values = {left, top, right, bottom}});
  return RegionKind(S);
}

void TIxaDC::ExcludeDeviceClip(const TDeviceRect& r) {
  if (!S.Clipped) {
    S.Clipped = true;
    // A hole can only be cut from rectangles, so the unlimited plane first becomes one very large
    // rectangle.
    S.Clip = {TDeviceRect{-kUnbounded, -kUnbounded, kUnbounded, kUnbounded}};
  }
  if (!r.Empty()) {
    std::vector<TDeviceRect> out;
    for (const auto& c : S.Clip) {
      // Using the overlap instead of r keeps the pieces within c. A hole of 4..6 on both axes in a
      // 10 x 10 square leaves (0,0,10,4), (0,6,10,10), (0,4,4,6) and (6,4,10,6), which do not
      // overlap. A rectangle wholly covered by r leaves no piece.
      const TDeviceRect i = Intersect(c, r);
      if (i.Empty()) {
        out.push_back(c);
        continue;
      }
      // The parts of c above, below, left and right of the hole.
      if (c.Top < i.Top) out.push_back({c.Left, c.Top, c.Right, i.Top});
      if (i.Bottom < c.Bottom) out.push_back({c.Left, i.Bottom, c.Right, c.Bottom});
      if (c.Left < i.Left) out.push_back({c.Left, i.Top, i.Left, i.Bottom});
      if (i.Right < c.Right) out.push_back({i.Right, i.Top, c.Right, i.Bottom});
    }
    // The new list is taken whole or not at all: past the limit the clip stays as it was before
    // the call.
    if (out.size() <= kMaxClipRects) S.Clip = std::move(out);
  }
}

void TIxaDC::UniteDeviceClip(const TDeviceRect& r) {
  // An unclipped context already includes everything, and adding a rectangle to it would wrongly
  // suggest a limit.
  if (!S.Clipped || r.Empty()) return;
  // Rectangles added here may overlap existing ones. Intersecting and excluding still work, as
  // they treat each rectangle on its own.
  if (S.Clip.size() < kMaxClipRects) S.Clip.push_back(r);
}

int TIxaDC::ResetClip() {
  S.Clipped = false;
  S.Clip.clear();
  // Path-shaped clips are held apart from the rectangles and would go on limiting the drawing if
  // they were not cleared as well.
  S.ClipPaths.clear();
  Notify({.Kind = TIxaDCCall::ckResetClipRegion});
  return SIMPLEREGION;
}

bool TIxaDC::ClipBox(TRect* rect) const {
  if (!rect) return false;
  // Starts from the drawable area, which also cuts the huge rectangle left by an exclusion down to
  // a usable size.
  TDeviceRect box{0, 0, DeviceCaps(HORZRES), DeviceCaps(VERTRES)};
  if (S.Clipped) {
    if (S.Clip.empty()) {
      *rect = TRect{};
      // A clip that admits nothing is a valid answer, so the call succeeds with an empty
      // rectangle; false is kept for a null argument or a mapping without an inverse.
      return true;
    }
    TDeviceRect bounds = S.Clip.front();
    for (const auto& c : S.Clip) {
      bounds.Left = std::min(bounds.Left, c.Left);
      bounds.Top = std::min(bounds.Top, c.Top);
      bounds.Right = std::max(bounds.Right, c.Right);
      bounds.Bottom = std::max(bounds.Bottom, c.Bottom);
    }
    box = Intersect(box, bounds);
    if (box.Empty()) {
      *rect = TRect{};
      return true;
    }
  }
  // With y pointing up, the device's top edge becomes the larger logical y, so the corners are
  // sorted again after the conversion.
  TPoint corners[2] = {{box.Left, box.Top}, {box.Right, box.Bottom}};
  if (!DPtoLP(corners, 2)) return false;
  *rect = TRect{std::min(corners[0].X, corners[1].X), std::min(corners[0].Y, corners[1].Y),
                std::max(corners[0].X, corners[1].X), std::max(corners[0].Y, corners[1].Y)};
  return true;
}

TDrawMode TIxaDC::Mode() const {
  TDrawMode mode;
  mode.Rop2 = S.Rop2;
  mode.Clipped = S.Clipped;
  // The mode carries its own copy of the clip, so later changes to the state do not affect a mode
  // already built.
  if (S.Clipped) mode.Clip = S.Clip;
  mode.ClipPaths = S.ClipPaths;
  return mode;
}

TDrawMode TIxaDC::CopyMode() const {
  TDrawMode mode = Mode();
  // For drawing that must ignore the caller's mix mode but still obey the clip.
  mode.Rop2 = R2_COPYPEN;
  return mode;
}

// --- The device

void TIxaDC::DeviceFill(const TPath& path, const TFillSpec& fill, const TDrawMode& mode) {
  // R2_NOP leaves the target unchanged, so the fill can be skipped, but only while Rop3 is 0; a
  // ternary operation replaces the mix mode and must still reach the device.
  if (AllClipped(mode) || (mode.Rop3 == 0 && mode.Rop2 == R2_NOP)) return;
  FDevice->Fill(path, fill, mode);
}

void TIxaDC::DeviceStroke(const TPath& path, const TStrokeSpec& stroke, const TDrawMode& mode) {
  if (AllClipped(mode) || mode.Rop2 == R2_NOP) return;
  FDevice->Stroke(path, stroke, mode);
}

// Text, pictures and shadings paint as they are, whatever the mix mode.
void TIxaDC::DeviceText(const TTextSpec& text, const TDrawMode& mode) {
  // Unlike the other draws, fully clipped text can still be passed on, when the backend asks for
  // invisible text.
  if (TextShown(mode)) FDevice->DrawText(text, mode);
}

void TIxaDC::DeviceImage(const TImageSpec& image, const TDrawMode& mode) {
  if (!AllClipped(mode)) FDevice->DrawImage(image, mode);
}

void TIxaDC::DeviceGradient(const TPath& path, const TGradientSpec& gradient, const TDrawMode& mode) {
  if (!AllClipped(mode)) FDevice->FillGradient(path, gradient, mode);
}

}  // namespace ixa
