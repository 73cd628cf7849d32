// The framework font, pen and brush: property sets that make their
// device-context object on demand.
#include <algorithm>
#include <array>

#include "platform/base/IxaMath.h"
#include "platform/dc/IxaGdi.h"
#include "platform/graphics/IxaGraphics.h"

namespace ixa {

namespace {

// A high byte of 0xFF marks a system colour index, here 8, which ColorToRGB looks up.
constexpr TColor clWindowText = static_cast<TColor>(0xFF000008);

}  // namespace

// The table is indexed by the mode's value, so its order must follow TPenMode: pmMerge is 10 and
// finds R2_MERGEPEN. A value past the end falls back to plain copying.
int PenModeToRop2(TPenMode mode) {
  static constexpr std::array<int, 16> kRop2 = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,
                                                R2_COPYPEN,     R2_NOTCOPYPEN, R2_MERGEPENNOT, R2_MASKPENNOT,
                                                R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN,    R2_NOTMERGEPEN,
                                                R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};
  return mode < kRop2.size() ? kRop2[mode] : R2_COPYPEN;
}

// --- TGraphicsObject

TGraphicsObject::~TGraphicsObject() { FreeHandle(); }

// Calling an empty std::function would throw, hence the test. Callers store the new value and drop
// an outdated handle first, so a listener that asks for Handle() gets the new object.
void TGraphicsObject::Changed() {
  if (OnChange) OnChange();
}

// The zero left behind tells Handle() to make a new object at the next call.
void TGraphicsObject::FreeHandle() {
  if (FHandle) DeleteObject(FHandle);  // stock objects ignore this
  FHandle = 0;
}

// --- TFont

TFont::TFont()
    : FName(u"MS Sans Serif"),
      FHeight(-MulDiv(8, ScreenPixelsPerInch(), 72)),
      FPixelsPerInch(ScreenPixelsPerInch()),
      FColor(clWindowText) {}

// The target keeps its own resolution, and the handle is not shared, since each font deletes its
// own. For example, a height of -16 at 96 pixels per inch is 12 points, which becomes -32 on a
// font at 192.
void TFont::Assign(const TFont& source) {
  if (&source == this) return;
  int height = source.FHeight;
  // A font on another resolution keeps its size in points.
  if (FPixelsPerInch != source.FPixelsPerInch) height = -MulDiv(source.Size(), FPixelsPerInch, 72);
  // Compares the converted height, so fonts of equal point size on different resolutions can count
  // as the same.
  const bool same = FName == source.FName && FHeight == height && FColor == source.FColor && FStyle == source.FStyle &&
                    FPitch == source.FPitch && FCharSet == source.FCharSet && FOrientation == source.FOrientation;
  if (same) return;
  FName = source.FName;
  FHeight = height;
  FColor = source.FColor;
  FStyle = source.FStyle;
  FPitch = source.FPitch;
  FCharSet = source.FCharSet;
  FOrientation = source.FOrientation;
  FreeHandle();
  Changed();
}

HFONT TFont::Handle() {
  if (FHandle == 0) {
    LOGFONTW lf;
    lf.lfHeight = FHeight;
    lf.lfEscapement = FOrientation;
    lf.lfOrientation = FOrientation;
    lf.lfWeight = (FStyle & fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (FStyle & fsItalic) ? 1 : 0;
    lf.lfUnderline = (FStyle & fsUnderline) ? 1 : 0;
    lf.lfStrikeOut = (FStyle & fsStrikeOut) ? 1 : 0;
    lf.lfCharSet = FCharSet;
    lf.lfPitchAndFamily = FPitch == TFontPitch::fpFixed      ? FIXED_PITCH
                          : FPitch == TFontPitch::fpVariable ? VARIABLE_PITCH
                                                             : DEFAULT_PITCH;
    // The name is cut so that the copy stays inside lfFaceName.
    const size_t n = std::min<size_t>(FName.size(), LF_FACESIZE - 1);
    std::copy_n(FName.begin(), n, lf.lfFaceName);
    FHandle = CreateFontIndirectW(lf);
  }
  return FHandle;
}

// A handle that does not describe itself as a font is refused before anything changes, and is not
// taken over. Setting the current handle again must also stop here, or FreeHandle would delete the
// font being set. Colour and resolution are not part of LOGFONTW and stay as they were.
void TFont::SetHandle(HFONT font) {
  LOGFONTW lf;
  if (font == FHandle || GetObjectW(font, sizeof lf, &lf) != static_cast<int>(sizeof lf)) return;
  FreeHandle();
  FHandle = font;
  size_t n = 0;
  while (n < LF_FACESIZE && lf.lfFaceName[n]) ++n;
  FName.assign(lf.lfFaceName, n);
  FHeight = lf.lfHeight;
  FStyle = 0;
  // Weights are reduced to two: a semibold 600 reads as not bold, though the handle itself keeps
  // its weight until a property change replaces it.
  if (lf.lfWeight >= FW_BOLD) FStyle |= fsBold;
  if (lf.lfItalic) FStyle |= fsItalic;
  if (lf.lfUnderline) FStyle |= fsUnderline;
  if (lf.lfStrikeOut) FStyle |= fsStrikeOut;
  // The low two bits hold the pitch, the others the family.
  const uint8_t pitch = lf.lfPitchAndFamily & 0x03;
  FPitch = pitch == FIXED_PITCH      ? TFontPitch::fpFixed
           : pitch == VARIABLE_PITCH ? TFontPitch::fpVariable
                                     : TFontPitch::fpDefault;
  FCharSet = lf.lfCharSet;
  FOrientation = lf.lfEscapement;
  Changed();
}

void TFont::SetName(const std::u16string& name) {
  if (name.empty() || name == FName) return;
  FName = name;
  FreeHandle();
  Changed();
}

// Negative heights give positive points: -16 at 96 pixels per inch is 12. A positive height gives
// a negative size.
int TFont::Size() const { return -MulDiv(FHeight, 72, FPixelsPerInch); }

void TFont::SetSize(int points) { SetHeight(-MulDiv(points, FPixelsPerInch, 72)); }

void TFont::SetHeight(int height) {
  if (height == FHeight) return;
  FHeight = height;
  FreeHandle();
  Changed();
}

// The handle is kept, because a LOGFONTW carries no colour.
void TFont::SetColor(TColor color) {
  if (color == FColor) return;
  FColor = color;
  Changed();
}

void TFont::SetStyle(TFontStyles style) {
  // Unknown bits are dropped before the comparison, so they cannot cause a change by themselves.
  style &= fsBold | fsItalic | fsUnderline | fsStrikeOut;
  if (style == FStyle) return;
  FStyle = style;
  FreeHandle();
  Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
  if (pitch == FPitch) return;
  FPitch = pitch;
  FreeHandle();
  Changed();
}

void TFont::SetCharSet(uint8_t charSet) {
  if (charSet == FCharSet) return;
  FCharSet = charSet;
  FreeHandle();
  Changed();
}

void TFont::SetOrientation(int32_t tenths) {
  if (tenths == FOrientation) return;
  FOrientation = tenths;
  FreeHandle();
  Changed();
}

// --- TPen

void TPen::Assign(const TPen& source) {
  if (&source == this) return;
  if (FColor == source.FColor && FWidth == source.FWidth && FStyle == source.FStyle && FMode == source.FMode) return;
  FColor = source.FColor;
  FWidth = source.FWidth;
  FStyle = source.FStyle;
  FMode = source.FMode;
  FreeHandle();
  Changed();
}

// System colours are resolved when the pen is made, and the result stays in the handle until the
// next FreeHandle.
HPEN TPen::Handle() {
  if (FHandle == 0) FHandle = CreatePen(FStyle, FWidth, ColorToRGB(FColor));
  return FHandle;
}

// Takes the pen over only if it reads back as a LOGPEN; otherwise the old pen and properties
// remain. The mode is not part of a pen and is left alone.
void TPen::SetHandle(HPEN pen) {
  LOGPEN lp;
  if (pen == FHandle || GetObjectW(pen, sizeof lp, &lp) != static_cast<int>(sizeof lp)) return;
  FreeHandle();
  FHandle = pen;
  // Removes the other flag bits that share this field, leaving a number that matches TPenStyle's
  // order, such as 5 for psClear and PS_NULL.
  const uint32_t style = lp.lopnStyle & PS_STYLE_MASK;
  FStyle = style <= psAlternate ? static_cast<TPenStyle>(style) : psSolid;
  FWidth = lp.lopnWidth.X;
  FColor = static_cast<TColor>(lp.lopnColor);
  Changed();
}

void TPen::SetColor(TColor color) {
  if (color == FColor) return;
  FColor = color;
  FreeHandle();
  Changed();
}

void TPen::SetWidth(int width) {
  // Negative widths are ignored, while zero is accepted.
  if (width < 0 || width == FWidth) return;
  FWidth = width;
  FreeHandle();
  Changed();
}

void TPen::SetStyle(TPenStyle style) {
  if (style == FStyle || style > psAlternate) return;
  FStyle = style;
  FreeHandle();
  Changed();
}

// Needs no new handle, since CreatePen is given no mode, but the owner is still told.
void TPen::SetMode(TPenMode mode) {
  if (mode == FMode || mode > pmNotXor) return;
  FMode = mode;
  Changed();
}

// --- TBrush

void TBrush::Assign(const TBrush& source) {
  if (&source == this) return;
  if (FColor == source.FColor && FStyle == source.FStyle) return;
  FColor = source.FColor;
  FStyle = source.FStyle;
  FreeHandle();
  Changed();
}

HBRUSH TBrush::Handle() {
  if (FHandle == 0) {
    LOGBRUSH lb;
    lb.lbColor = ColorToRGB(FColor);
    if (FStyle == bsSolid) {
      lb.lbStyle = BS_SOLID;
    } else if (FStyle == bsClear) {
      lb.lbStyle = BS_NULL;
    } else {
      lb.lbStyle = BS_HATCHED;
      // The hatched styles follow bsHorizontal in the order of the HS_ values: bsCross is 6 - 2 =
      // 4, which is HS_CROSS. SetHandle adds the same offset back.
      lb.lbHatch = static_cast<uint32_t>(FStyle - bsHorizontal);
    }
    FHandle = CreateBrushIndirect(lb);
  }
  return FHandle;
}

// Takes over only a handle that reads back as a LOGBRUSH. A kind with no matching style, such as a
// pattern, is reported as bsSolid while the handle itself goes on being used.
void TBrush::SetHandle(HBRUSH brush) {
  LOGBRUSH lb;
  if (brush == FHandle || GetObjectW(brush, sizeof lb, &lb) != static_cast<int>(sizeof lb)) return;
  FreeHandle();
  FHandle = brush;
  switch (lb.lbStyle) {
    case BS_SOLID: FStyle = bsSolid; break;
    case BS_NULL: FStyle = bsClear; break;
    case BS_HATCHED:
      FStyle = lb.lbHatch <= HS_DIAGCROSS ? static_cast<TBrushStyle>(bsHorizontal + lb.lbHatch) : bsSolid;
      break;
    default: FStyle = bsSolid; break;
  }
  // A null brush has no meaningful colour, so the previous one is kept.
  if (lb.lbStyle != BS_NULL) FColor = static_cast<TColor>(lb.lbColor);
  Changed();
}

void TBrush::SetColor(TColor color) {
  if (color == FColor) return;
  FColor = color;
  // A clear brush given a colour becomes solid, as the framework's does.
  if (FStyle == bsClear) FStyle = bsSolid;
  FreeHandle();
  Changed();
}

void TBrush::SetStyle(TBrushStyle style) {
  // Values past the last style are ignored, which keeps the hatch computed in Handle() within
  // range.
  if (style == FStyle || style > bsDiagCross) return;
  FStyle = style;
  FreeHandle();
  Changed();
}

}  // namespace ixa
