// What a context decides draws nothing: an empty clip leaves every pixel as
// it was, R2_NOP leaves pen and brush drawing out but not text, pictures and
// block transfers; devices that read text are still given the text nobody sees.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/dc/IxaGdi.h"
#include "platform/surfaces/IxaSurface.h"
#include "tests/support/SurfaceTestUtil.h"

namespace ixa {
namespace {

using test::CountNonWhite;
using test::RasterPage;

constexpr int kSide = 48;  // pixels of the half-inch page at 96 dpi

struct TDrawCase {
  const char* Name;
  std::function<void(HDC)> Draw;
  bool PaintsUnderNop;  // the mix mode is not its raster operation
};

const TDrawCase kDraws[] = {
    {"Rectangle", [](HDC dc) { Rectangle(dc, 2, 2, 40, 40); }, false},
    {"LineTo",
     [](HDC dc) {
       MoveToEx(dc, 2, 2, nullptr);
       LineTo(dc, 40, 40);
     },
     false},
    {"Polygon",
     [](HDC dc) {
       const TPoint points[3] = {{2, 2}, {40, 2}, {20, 40}};
       Polygon(dc, points, 3);
     },
     false},
    {"SetPixelV", [](HDC dc) { SetPixelV(dc, 5, 5, RGB(0, 0, 0)); }, false},
    {"FillPath",
     [](HDC dc) {
       SelectObject(dc, GetStockObject(BLACK_BRUSH));
       BeginPath(dc);
       Rectangle(dc, 2, 2, 40, 40);
       EndPath(dc);
       FillPath(dc);
     },
     false},
    {"FillRect",
     [](HDC dc) {
       FillRect(dc, TRect{2, 2, 40, 40}, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
     },
     true},
    {"TextOutW", [](HDC dc) { TextOutW(dc, 2, 2, u"Hi", 2); }, true},
    {"BitBlt BLACKNESS", [](HDC dc) { BitBlt(dc, 2, 2, 30, 30, 0, 0, 0, BLACKNESS); }, true},
    {"GradientFill",
     [](HDC dc) {
       const TRIVERTEX corners[2] = {{2, 2, 0, 0, 0, 0}, {40, 40, 0x4000, 0x4000, 0x4000, 0}};
       const uint32_t rect[2] = {0, 1};
       GradientFill(dc, corners, rect, GRADIENT_FILL_RECT_H);
     },
     true},
    {"StretchArgbPixels",
     [](HDC dc) {
       const uint32_t black[4] = {0xff000000u, 0xff000000u, 0xff000000u, 0xff000000u};
       StretchArgbPixels(dc, 2, 2, 30, 30, black, 2, 2, 2);
     },
     true},
};

TEST(NothingToDraw, AnEmptyClipLeavesEveryPixel) {
  for (const TDrawCase& c : kDraws) {
    auto surface = RasterPage(96, 0.5, 0.5);
    const HDC dc = surface->Handle();
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    IntersectClipRect(dc, 10, 10, 10, 20);
    c.Draw(dc);
    EXPECT_EQ(CountNonWhite(*surface, 0, 0, kSide, kSide), 0) << c.Name;
  }
}

TEST(NothingToDraw, NopLeavesPenAndBrushDrawingOnly) {
  for (const TDrawCase& c : kDraws) {
    auto surface = RasterPage(96, 0.5, 0.5);
    const HDC dc = surface->Handle();
    SelectObject(dc, GetStockObject(BLACK_BRUSH));
    SetROP2(dc, R2_NOP);
    c.Draw(dc);
    EXPECT_EQ(CountNonWhite(*surface, 0, 0, kSide, kSide) > 0, c.PaintsUnderNop) << c.Name;
  }
}

TEST(NothingToDraw, TextClippedAwayStillMovesTheCurrentPosition) {
  TPoint moved[2];
  for (int clipped = 0; clipped < 2; ++clipped) {
    auto surface = RasterPage(96, 0.5, 0.5);
    const HDC dc = surface->Handle();
    if (clipped) IntersectClipRect(dc, 0, 0, 0, 0);
    SetTextAlign(dc, TA_UPDATECP);
    MoveToEx(dc, 3, 4, nullptr);
    TextOutW(dc, 0, 0, u"Hello", 5);
    GetCurrentPositionEx(dc, &moved[clipped]);
  }
  EXPECT_GT(moved[0].X, 3);
  EXPECT_EQ(moved[1], moved[0]);
}

// The text surface finds words wherever they were drawn, seen or not.
TEST(NothingToDraw, TheTextSurfaceReadsTextNobodySees) {
  const std::function<void(HDC)> hidings[] = {
      [](HDC dc) { IntersectClipRect(dc, 0, 0, 0, 0); },
      [](HDC dc) {
        IntersectClipRect(dc, 0, 0, 10, 10);
        ExcludeClipRect(dc, 0, 0, 10, 10);
      },
      [](HDC dc) { SetROP2(dc, R2_NOP); },
  };
  TDevicePage page;
  page.DpiX = page.DpiY = 96;
  for (size_t i = 0; i < std::size(hidings); ++i) {
    auto surface = CreateTextSurface(page);
    surface->StartPage(page);
    const HDC dc = surface->Handle();
    hidings[i](dc);
    TextOutW(dc, 20, 20, u"Hi", 2);
    ASSERT_EQ(surface->Drawn().size(), 1u) << i;
    std::u32string read;
    for (const TIxaDrawnChar& c : surface->Drawn()[0]) read += c.Char;
    EXPECT_EQ(read, U"Hi") << i;
  }
}

// The glyph survey names what the fonts lack in text that is clipped away too.
TEST(NothingToDraw, TheGlyphSurveyReadsTextNobodySees) {
  TDevicePage page;
  page.DpiX = page.DpiY = 96;
  std::string found[2];
  for (int clipped = 0; clipped < 2; ++clipped) {
    auto surface = CreateGlyphSurveySurface(page);
    surface->StartPage(page);
    const HDC dc = surface->Handle();
    if (clipped) IntersectClipRect(dc, 0, 0, 0, 0);
    // A character of the last private-use plane: no font draws it.
    const char16_t text[] = u"a\U0010FFFD";
    TextOutW(dc, 20, 20, text, 3);
    for (const TIxaGlyphGap& gap : surface->Gaps()) found[clipped] += gap.Family + ":" + gap.Characters + ";";
  }
  EXPECT_FALSE(found[0].empty());
  EXPECT_EQ(found[1], found[0]);
}

}  // namespace
}  // namespace ixa
