/*
 * Checks the drawing helpers through the traces they leave: inked pixels on a raster page, or the
 * log of calls on a recording page. Besides the output, many tests check the state of the device
 * context, because some helpers restore it and others leave a mode changed on purpose of their
 * contract here. Enum values outside the named ones are passed in as casts to pin down what
 * happens then. A probe graphic stands in for real pictures and can throw in the middle of
 * drawing.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "platform/dc/IxaGdi.h"
#include "platform/graphics/IxaGraphics.h"
#include "rendering/IxaDrawingHelpers.h"
#include "tests/support/SurfaceTestUtil.h"

namespace ixa {
namespace {

// GDI moves this position with MoveToEx and LineTo, so reading it afterwards tells where a
// sequence of strokes ended.
TPoint PositionOf(HDC dc) {
  TPoint p;
  GetCurrentPositionEx(dc, &p);
  return p;
}

TEST(ShadeRectDC, EachShadeInksItsShareOfTheRectangle) {
  const struct {
    TIxaShadePercent Shade;
    // Inked pixels in each 8 by 8 block of the pattern, so 32 means half of the area. The last
    // case shows that an unknown shade inks as much as spMedium.
    int InkPer64;
  } cases[] = {{spVeryDark, 32},
               {spDark, 24},
               {spMedDark, 16},
               {spMedium, 10},
               {spMedLight, 4},
               {spLight, 2},
               {static_cast<TIxaShadePercent>(9), 10}};
  for (const auto& c : cases) {
    auto surface = test::RasterPage(96);
    // The rectangle is 72 - 8 = 64 wide and 80 - 16 = 64 high, which is 64 blocks. At 32 pixels
    // each, spVeryDark inks 2048.
    ShadeRectDC(surface->Handle(), TRect{8, 16, 72, 80}, c.Shade);
    // 64 x 64 filled: the right and bottom edges stay white.
    EXPECT_EQ(test::CountNonWhite(*surface, 0, 0, 96, 96), c.InkPer64 * 64) << int(c.Shade);
    EXPECT_EQ(test::CountNonWhite(*surface, 72, 0, 96, 96), 0);
    EXPECT_EQ(test::CountNonWhite(*surface, 0, 80, 96, 96), 0);
    // The helper leaves the background mode changed, so a caller that needs another mode must set
    // it again.
    EXPECT_EQ(GetBkMode(surface->Handle()), TRANSPARENT);
  }
}

TEST(ShadeRectDC, PatternInksInTheTextColour) {
  auto surface = test::RasterPage(96);
  SetTextColor(surface->Handle(), RGB(0, 0, 255));
  ShadeRectDC(surface->Handle(), TRect{0, 0, 8, 8}, spVeryDark);
  int blue = 0;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) blue += test::RgbAt(*surface, x, y) == 0x0000FF;
  EXPECT_EQ(blue, 32);
}

TEST(ShadeRectDC, NoneTouchesNothing) {
  auto surface = test::RecordingPage(96);
  // OPAQUE is set first because a shade call would switch it to TRANSPARENT. The log is then
  // cleared so that this very call does not count as one made by the helper.
  SetBkMode(surface->Handle(), OPAQUE);
  surface->ClearLog();
  ShadeRectDC(surface->Handle(), TRect{0, 0, 50, 50}, spNone);
  EXPECT_EQ(GetBkMode(surface->Handle()), OPAQUE);
  EXPECT_TRUE(test::CallsNamed(*surface, "FillRect").empty());
  EXPECT_TRUE(test::CallsNamed(*surface, "SetBkMode").empty());
}

TEST(ShadeRectDC, OneFillWithThePatternBrush) {
  auto surface = test::RecordingPage(96);
  ShadeRectDC(surface->Handle(), TRect{0, 0, 50, 50}, spDark);
  const auto fills = test::CallsNamed(*surface, "FillRect");
  ASSERT_EQ(fills.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this is a prefix test and
  // ignores what the log adds after the rectangle.
  EXPECT_EQ(fills[0].rfind("FillRect(0,0,50,50)", 0), 0u) << fills[0];
}

TEST(DrawCheckBoxDC, TenByTenHasMarginsOfTwo) {
  struct TCase {
    TIxaCheckStyle Style;
    std::vector<TPoint> Path;  // move, then lines (a second move for the cross)
  };
  // W = H = 10: margins 2, stroke offset 2.
  const TCase cases[] = {
      {acsCross, {{2, 2}, {8, 8}, {8, 2}, {2, 8}}},
      {acsCheck, {{8, 2}, {6, 8}, {4, 5}}},
  };
  for (const TCase& c : cases) {
    auto surface = test::RecordingPage(96);
    const HDC dc = surface->Handle();
    const HGDIOBJ penBefore = GetCurrentObject(dc, OBJ_PEN);
    // A mode other than the expected one is set first, so R2_COPYPEN below proves that the helper
    // sets the mode itself and leaves it so, while the pen is put back.
    SetROP2(dc, R2_XORPEN);
    surface->ClearLog();
    DrawCheckBoxDC(dc, TRect{0, 0, 9, 9}, c.Style, 0x0000FF, 2);
    EXPECT_EQ(PositionOf(dc), c.Path.back());
    EXPECT_EQ(GetROP2(dc), R2_COPYPEN);
    EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), penBefore);
    const auto moves = test::CallsNamed(*surface, "MoveToEx");
    const auto lines = test::CallsNamed(*surface, "LineTo");
    // The cross takes two moves and two lines for its 4 points, the check mark one move and two
    // lines for its 3.
    EXPECT_EQ(moves.size() + lines.size(), c.Path.size());
    ASSERT_FALSE(moves.empty());
    EXPECT_NE(moves[0].find(std::to_string(c.Path[0].X)), std::string::npos) << moves[0];
  }
}

TEST(DrawCheckBoxDC, MarginsGrowWithTheBox) {
  auto surface = test::RecordingPage(96);
  const HDC dc = surface->Handle();
  // W = 100, H = 50: Mx = 10, My = 5, T = 20.
  DrawCheckBoxDC(dc, TRect{100, 200, 199, 249}, acsCheck, 0, 1);
  EXPECT_EQ(PositionOf(dc), (TPoint{100 + 20 + 10, 200 + 25}));
  DrawCheckBoxDC(dc, TRect{100, 200, 199, 249}, acsCross, 0, 1);
  // The second stroke of the cross ends at the lower left: 100 + 10 = 110 across and 200 + 50 - 5
  // = 245 down.
  EXPECT_EQ(PositionOf(dc), (TPoint{110, 245}));
}

TEST(DrawCheckBoxDC, UnknownStyleDrawsNothingButRestoresThePen) {
  auto surface = test::RasterPage(96);
  const HDC dc = surface->Handle();
  const HGDIOBJ penBefore = GetCurrentObject(dc, OBJ_PEN);
  DrawCheckBoxDC(dc, TRect{0, 0, 40, 40}, static_cast<TIxaCheckStyle>(5), 0, 3);
  EXPECT_EQ(test::CountNonWhite(*surface, 0, 0, 96, 96), 0);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), penBefore);
  DrawCheckBoxDC(dc, TRect{0, 0, 40, 40}, acsCross, 0x00FF00, 3);  // in a system-free plain colour
  EXPECT_GT(test::CountNonWhite(*surface, 0, 0, 96, 96), 0);
  // The box is 41 pixels each way, so both diagonals cross at its centre, 20,20.
  EXPECT_EQ(test::RgbAt(*surface, 20, 20), 0x00FF00u);
}

TEST(DrawShapeTypeDC, CallsTheShapeOfItsType) {
  const struct {
    TIxaDrawType Type;
    const char* Call;
  } cases[] = {{dtArc, "Arc"}, {dtChord, "Chord"}, {dtPie, "Pie"}};
  for (const auto& c : cases) {
    auto surface = test::RecordingPage(96);
    DrawShapeTypeDC(surface->Handle(), c.Type, 1, 2, 30, 40, 5, 6, 7, 8);
    // The log must hold exactly one entry, so a helper that also changed the pen or mode on the
    // way would fail here.
    ASSERT_EQ(surface->Log().size(), 1u) << c.Call;
    EXPECT_EQ(test::CallsNamed(*surface, c.Call).size(), 1u) << surface->Log()[0];
  }
  auto surface = test::RecordingPage(96);
  DrawShapeTypeDC(surface->Handle(), static_cast<TIxaDrawType>(3), 1, 2, 30, 40, 5, 6, 7, 8);
  // A type with no shape makes no call at all instead of falling back to one of the three.
  EXPECT_TRUE(surface->Log().empty());
}

TEST(PolyDrawTypeDC, KindPicksPolygonOrPolyline) {
  const std::vector<TPoint> points = {{0, 0}, {10, 0}, {10, 10}};
  auto surface = test::RecordingPage(96);
  PolyDrawTypeDC(surface->Handle(), pkPolygon, points);
  EXPECT_EQ(test::CallsNamed(*surface, "Polygon").size(), 1u);
  surface->ClearLog();
  PolyDrawTypeDC(surface->Handle(), pkPolyline, points);
  EXPECT_EQ(test::CallsNamed(*surface, "Polyline").size(), 1u);
  surface->ClearLog();
  // Kind 2 is neither polygon nor polyline, and the points are then ignored.
  PolyDrawTypeDC(surface->Handle(), 2, points);
  EXPECT_TRUE(surface->Log().empty());
}

TEST(IsDisplayDC, OddTechnologiesAreDisplayLike) {
  for (int technology = DT_PLOTTER; technology <= DT_DISPFILE; ++technology) {
    // The rule goes by the parity of the technology number, so a raster camera (3) and a metafile
    // (5) count as displays along with the raster display (1).
    auto surface = test::RecordingPage(96, 96, technology);
    EXPECT_EQ(IsDisplayDC(surface->Handle()), technology % 2 == 1) << technology;
  }
}

TEST(GetObjectInfo, CopiesThePenDescription) {
  auto surface = test::RecordingPage(96);
  const HPEN pen = CreatePen(PS_DASH, 3, RGB(1, 2, 3));
  LOGPEN lp;
  // The result is the number of bytes copied: 4 for the style, 8 for the width, which is a point,
  // and 4 for the colour. The pen width is in the X half of that point.
  EXPECT_EQ(GetObjectInfo(pen, sizeof lp, &lp), 16);
  EXPECT_EQ(lp.lopnStyle, PS_DASH);
  EXPECT_EQ(lp.lopnWidth.X, 3);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  DeleteObject(pen);
}

TEST(MoveToAndLineToDC, MoveAndDraw) {
  auto surface = test::RecordingPage(96);
  MoveToDC(surface->Handle(), 3, 4);
  EXPECT_EQ(PositionOf(surface->Handle()), (TPoint{3, 4}));
  LineToDC(surface->Handle(), 30, 40);
  EXPECT_EQ(PositionOf(surface->Handle()), (TPoint{30, 40}));
  EXPECT_EQ(test::CallsNamed(*surface, "LineTo").size(), 1u);
}

// A graphic that remembers where it was asked to draw and changes the
// context on the way, to see it restored.
class TProbeGraphic : public TGraphic {
 public:
  TProbeGraphic(int w, int h, bool metafile, bool throws) : FW(w), FH(h), FMetafile(metafile), FThrows(throws) {}
  void LoadFromStream(TStream&) override {}
  int Width() const override { return FW; }
  int Height() const override { return FH; }
  bool Empty() const override { return false; }
  bool IsMetafile() const override { return FMetafile; }
  void Draw(HDC dc, const TRect& rect) const override {
    // Recorded before anything can throw, so a failed draw still leaves its rectangle.
    Drawn.push_back(rect);
    SetTextColor(dc, RGB(9, 9, 9));
    SetMapMode(dc, MM_TWIPS);
    // Thrown after the colour and map mode have changed, so the caller has something to restore on
    // the way out.
    if (FThrows) throw std::runtime_error("broken picture");
  }
  // Mutable because Draw is const in the base class but has to record its calls.
  mutable std::vector<TRect> Drawn;

 private:
  int FW, FH;
  bool FMetafile, FThrows;
};

TEST(DrawGraphicDC, BitmapsAtTheirSizeMetafilesAtTheirAbsoluteSize) {
  auto surface = test::RecordingPage(96);
  const HDC dc = surface->Handle();
  TProbeGraphic picture(20, 10, false, false);
  DrawGraphicDC(dc, 5, 6, picture);
  TProbeGraphic metafile(-40, -30, true, false);
  DrawGraphicDC(dc, 5, 6, metafile);
  TProbeGraphic stretched(1, 1, true, false);
  StretchDrawGraphicDC(dc, TRect{1, 2, 300, 400}, stretched);
  ASSERT_EQ(picture.Drawn.size(), 1u);
  // Right and bottom are origin plus size: 5 + 20 = 25 and 6 + 10 = 16.
  EXPECT_EQ(picture.Drawn[0], (TRect{5, 6, 25, 16}));
  ASSERT_EQ(metafile.Drawn.size(), 1u);
  // The metafile reports -40 by -30; the signs are dropped, giving 5 + 40 = 45 and 6 + 30 = 36 and
  // not a rectangle turned inside out.
  EXPECT_EQ(metafile.Drawn[0], (TRect{5, 6, 45, 36}));
  ASSERT_EQ(stretched.Drawn.size(), 1u);
  // When stretching, the given rectangle is passed on unchanged and the graphic's own size of 1 by
  // 1 plays no part.
  EXPECT_EQ(stretched.Drawn[0], (TRect{1, 2, 300, 400}));
  EXPECT_EQ(GetTextColor(dc), 0u);
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
}

TEST(DrawGraphicDC, ContextIsRestoredWhenDrawingThrows) {
  auto surface = test::RecordingPage(96);
  const HDC dc = surface->Handle();
  TProbeGraphic broken(5, 5, false, true);
  EXPECT_THROW(DrawGraphicDC(dc, 0, 0, broken), std::runtime_error);
  EXPECT_EQ(GetTextColor(dc), 0u);
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  EXPECT_THROW(StretchDrawGraphicDC(dc, TRect{0, 0, 5, 5}, broken), std::runtime_error);
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  // Saved states do not pile up.
  EXPECT_EQ(SaveDC(dc), 1);
}

}  // namespace
}  // namespace ixa
