// The framework font, pen and brush, raster operations of pen modes, and
// system colours.
#include <gtest/gtest.h>

#include "platform/dc/IxaGdi.h"
#include "platform/graphics/IxaGraphics.h"

namespace ixa {
namespace {

// Height is the negated size in points times pixels per inch over 72: 12 * 600 / 72 = 100 and 12 *
// 96 / 72 = 16.
TEST(FrameworkFont, SizeAndHeightFollowThePixelsPerInch) {
  TFont font;
  font.SetPixelsPerInch(600);
  font.SetSize(12);
  EXPECT_EQ(font.Height(), -100);
  EXPECT_EQ(font.Size(), 12);
  font.SetPixelsPerInch(96);
  font.SetSize(12);
  EXPECT_EQ(font.Height(), -16);
}

TEST(FrameworkFont, HandleCarriesThePropertiesAndSetHandleReadsThemBack) {
  TFont font;
  font.SetName(u"Arial");
  font.SetHeight(-50);
  font.SetStyle(fsBold | fsItalic | fsUnderline);
  font.SetOrientation(900);
  LOGFONTW lf;
  // GetObjectW returns the bytes written. A LOGFONTW takes 92: five 4-byte numbers, eight single
  // bytes and 32 two-byte characters for the name.
  ASSERT_EQ(GetObjectW(font.Handle(), sizeof lf, &lf), 92);
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"Arial");
  EXPECT_EQ(lf.lfHeight, -50);
  EXPECT_EQ(lf.lfWeight, FW_BOLD);
  EXPECT_EQ(lf.lfItalic, 1);
  EXPECT_EQ(lf.lfUnderline, 1);
  EXPECT_EQ(lf.lfStrikeOut, 0);
  EXPECT_EQ(lf.lfEscapement, 900);

  TFont other;
  int changes = 0;
  other.OnChange = [&changes] { ++changes; };
  // Name and style are both taken from the stock font in one step, so the listener hears of one
  // change. The handle given is then the one handed back.
  other.SetHandle(GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(other.Name(), u"System");
  EXPECT_TRUE(other.Style() & fsBold);
  EXPECT_EQ(other.Handle(), GetStockObject(SYSTEM_FONT));
}

TEST(FrameworkFont, AssignNotifiesOnlyWhenSomethingDiffers) {
  TFont a, b;
  int changes = 0;
  b.OnChange = [&changes] { ++changes; };
  // Two fonts in their starting state are equal, so nothing is reported. Later, colour and name
  // both differ and still make a single report.
  b.Assign(a);
  EXPECT_EQ(changes, 0);
  a.SetColor(RGB(255, 0, 0));
  a.SetName(u"Courier New");
  b.Assign(a);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(b.Name(), u"Courier New");
  EXPECT_EQ(b.Color(), static_cast<TColor>(RGB(255, 0, 0)));
  // Another resolution keeps the size in points.
  TFont printer;
  printer.SetPixelsPerInch(600);
  a.SetSize(10);
  printer.Assign(a);
  // 10 * 600 / 72 = 83.3, rounded to 83. Those 83 pixels are 9.96 points, yet the size must still
  // read as 10.
  EXPECT_EQ(printer.Height(), -83);
  EXPECT_EQ(printer.Size(), 10);
}

TEST(FrameworkPen, HandleAndReadBack) {
  TPen pen;
  int changes = 0;
  pen.OnChange = [&changes] { ++changes; };
  pen.SetColor(static_cast<TColor>(0xFF000008));  // window text: black
  pen.SetWidth(3);
  pen.SetStyle(psDashDot);
  pen.SetMode(pmXor);
  EXPECT_EQ(changes, 4);
  LOGPEN lp;
  ASSERT_EQ(GetObjectW(pen.Handle(), sizeof lp, &lp), 16);
  EXPECT_EQ(lp.lopnStyle, PS_DASHDOT);
  EXPECT_EQ(lp.lopnWidth.X, 3);
  // The pen was given a system colour number, while a LOGPEN needs a real colour, so it is
  // resolved on the way to the handle.
  EXPECT_EQ(lp.lopnColor, RGB(0, 0, 0));
  TPen copy;
  // A LOGPEN has no field for the drawing mode, so the mode is checked by copying from pen to pen
  // instead of through the handle.
  copy.Assign(pen);
  EXPECT_EQ(copy.Mode(), pmXor);
  EXPECT_EQ(copy.Width(), 3);
  TPen stock;
  stock.SetHandle(GetStockObject(NULL_PEN));
  EXPECT_EQ(stock.Style(), psClear);
}

TEST(FrameworkBrush, StylesBecomeLogicalBrushes) {
  struct {
    TBrushStyle Style;
    uint32_t LbStyle;
    uint32_t Hatch;
  } const cases[] = {{bsSolid, BS_SOLID, 0},
                     {bsClear, BS_NULL, 0},
                     {bsHorizontal, BS_HATCHED, HS_HORIZONTAL},
                     {bsVertical, BS_HATCHED, HS_VERTICAL},
                     {bsFDiagonal, BS_HATCHED, HS_FDIAGONAL},
                     {bsBDiagonal, BS_HATCHED, HS_BDIAGONAL},
                     {bsCross, BS_HATCHED, HS_CROSS},
                     {bsDiagCross, BS_HATCHED, HS_DIAGCROSS}};
  for (const auto& c : cases) {
    TBrush brush;
    brush.SetColor(RGB(1, 2, 3));
    brush.SetStyle(c.Style);
    LOGBRUSH lb;
    // LOGBRUSH is 12 bytes here: style, colour and hatch at four each.
    ASSERT_EQ(GetObjectW(brush.Handle(), sizeof lb, &lb), 12);
    EXPECT_EQ(lb.lbStyle, c.LbStyle) << int(c.Style);
    if (c.LbStyle == BS_HATCHED) {
      EXPECT_EQ(lb.lbHatch, c.Hatch);
    }
    if (c.LbStyle != BS_NULL) {
      EXPECT_EQ(lb.lbColor, RGB(1, 2, 3));
    }
    // The way back: a handle made from the same description must give the style it came from.
    TBrush back;
    back.SetHandle(CreateBrushIndirect(lb));
    EXPECT_EQ(back.Style(), c.Style);
  }
}

TEST(PenModes, MapOntoRasterOperations) {
  // Indexed by the pen mode's own number, so the entries must stay in the order of TPenMode, with
  // pmBlack at 0.
  const int expected[] = {R2_BLACK,       R2_WHITE,      R2_NOP,         R2_NOT,        R2_COPYPEN,  R2_NOTCOPYPEN,
                          R2_MERGEPENNOT, R2_MASKPENNOT, R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN, R2_NOTMERGEPEN,
                          R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,      R2_NOTXORPEN};
  for (int mode = pmBlack; mode <= pmNotXor; ++mode)
    EXPECT_EQ(PenModeToRop2(static_cast<TPenMode>(mode)), expected[mode]) << mode;
}

TEST(SystemColours, ResolveToTheClassicValues) {
  EXPECT_EQ(ColorToRGB(static_cast<TColor>(0xFF000005)), RGB(255, 255, 255));  // window
  EXPECT_EQ(ColorToRGB(static_cast<TColor>(0xFF000008)), RGB(0, 0, 0));        // window text
  EXPECT_EQ(ColorToRGB(static_cast<TColor>(0xFF00000F)), RGB(212, 208, 200));  // button face
  EXPECT_EQ(ColorToRGB(static_cast<TColor>(0xFF000018)), RGB(255, 255, 225));  // info background
  // A plain colour has no system marker in its top byte and passes through unchanged.
  EXPECT_EQ(ColorToRGB(0x00123456), 0x00123456u);
  EXPECT_EQ(ScreenPixelsPerInch(), 96);
}

}  // namespace
}  // namespace ixa
