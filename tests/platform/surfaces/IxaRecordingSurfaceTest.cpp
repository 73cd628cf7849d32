// The recording backend: the exact lines a sequence of calls leaves.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dc/IxaGdi.h"
#include "platform/surfaces/IxaSurface.h"

namespace ixa {
namespace {

TDevicePage Page96() {
  TDevicePage page;
  page.DpiX = page.DpiY = 96;
  return page;
}

HFONT MakeFont(const char16_t* face, int32_t height, int32_t weight) {
  LOGFONTW lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  for (int i = 0; face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirectW(lf);
}

TEST(RecordingSurface, TextCallCarriesFontColourAlignmentBackgroundAndMapping) {
  auto surface = CreateRecordingSurface(Page96());
  const HDC dc = surface->Handle();
  const HFONT font = MakeFont(u"Arial", -100, 700);
  SelectObject(dc, font);
  SetTextColor(dc, RGB(255, 0, 0));
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_BASELINE | TA_RIGHT);
  surface->ClearLog();
  TextOutW(dc, 100, 200, u"Hi", 2);
  ASSERT_EQ(surface->Log().size(), 1u);
  EXPECT_EQ(surface->Log()[0],
            "TextOutW(100,200,\"Hi\") font=Arial/-100/700 color=#ff0000 align=26 bk=transparent/#ffffff map=MM_TEXT");
  DeleteObject(font);
}

TEST(RecordingSurface, ShapesCarryPenBrushAndMapping) {
  auto surface = CreateRecordingSurface(Page96());
  const HDC dc = surface->Handle();
  const HPEN pen = CreatePen(PS_DASH, 3, RGB(0, 0, 255));
  const HBRUSH brush = CreateHatchBrush(HS_CROSS, RGB(0, 128, 0));
  SelectObject(dc, pen);
  SelectObject(dc, brush);
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 100, 100, nullptr);
  SetViewportExtEx(dc, 200, 200, nullptr);
  surface->ClearLog();
  Rectangle(dc, 1, 2, 30, 40);
  MoveToEx(dc, 5, 6, nullptr);
  LineTo(dc, 7, 8);
  const TPoint tri[3] = {{0, 0}, {10, 0}, {5, 5}};
  Polygon(dc, tri, 3);
  const std::vector<std::string> expected = {
      "Rectangle(1,2,30,40) pen=dash/3/#0000ff brush=hatch:cross/#008000 bk=opaque/#ffffff "
      "map=MM_ANISOTROPIC win=(0,0,100,100) vp=(0,0,200,200)",
      "MoveToEx(5,6)",
      "LineTo(7,8) from=(5,6) pen=dash/3/#0000ff map=MM_ANISOTROPIC win=(0,0,100,100) vp=(0,0,200,200)",
      "Polygon((0,0),(10,0),(5,5)) pen=dash/3/#0000ff brush=hatch:cross/#008000 bk=opaque/#ffffff "
      "fill=alternate map=MM_ANISOTROPIC win=(0,0,100,100) vp=(0,0,200,200)",
  };
  EXPECT_EQ(surface->Log(), expected);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  DeleteObject(pen);
  DeleteObject(brush);
}

TEST(RecordingSurface, SaveAndRestoreUndoEveryChange) {
  auto surface = CreateRecordingSurface(Page96());
  const HDC dc = surface->Handle();
  const HPEN pen = CreatePen(PS_SOLID, 2, RGB(1, 2, 3));
  const int level = SaveDC(dc);
  EXPECT_EQ(level, 1);
  SelectObject(dc, pen);
  SetTextColor(dc, RGB(9, 9, 9));
  SetMapMode(dc, MM_ANISOTROPIC);
  SetViewportOrgEx(dc, 10, 10, nullptr);
  IntersectClipRect(dc, 0, 0, 5, 5);
  MoveToEx(dc, 3, 3, nullptr);
  EXPECT_EQ(SaveDC(dc), 2);
  SetTextColor(dc, RGB(7, 7, 7));
  ASSERT_TRUE(RestoreDC(dc, level));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  TPoint org{1, 1}, cp{1, 1};
  GetViewportOrgEx(dc, &org);
  GetCurrentPositionEx(dc, &cp);
  EXPECT_EQ(org, (TPoint{0, 0}));
  EXPECT_EQ(cp, (TPoint{0, 0}));
  TRect box;
  ASSERT_TRUE(GetClipBox(dc, &box));
  EXPECT_EQ(box, (TRect{0, 0, 816, 1056}));
  EXPECT_FALSE(RestoreDC(dc, 1));  // that level is gone
  EXPECT_FALSE(RestoreDC(dc, -1));
  DeleteObject(pen);
}

TEST(RecordingSurface, SelectObjectGivesPreviousAndDeletionWaitsForDeselection) {
  auto surface = CreateRecordingSurface(Page96());
  const HDC dc = surface->Handle();
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const HGDIOBJ previous = SelectObject(dc, red);
  EXPECT_EQ(previous, GetStockObject(WHITE_BRUSH));
  EXPECT_TRUE(DeleteObject(red));
  EXPECT_EQ(GetObjectType(red), 0);  // the handle is gone for new uses
  surface->ClearLog();
  Rectangle(dc, 0, 0, 10, 10);  // but the selected brush still paints
  ASSERT_EQ(surface->Log().size(), 1u);
  EXPECT_NE(surface->Log()[0].find("brush=solid/#ff0000"), std::string::npos);
  EXPECT_EQ(SelectObject(dc, red), 0u);  // a deleted handle cannot be selected again
}

TEST(RecordingSurface, UnknownHandlesAreRefusedEverywhere) {
  auto surface = CreateRecordingSurface(Page96());
  const HBRUSH brush = CreateSolidBrush(0);
  ASSERT_TRUE(DeleteObject(brush));
  const HBRUSH reused = CreateSolidBrush(RGB(1, 1, 1));  // may take the same slot
  EXPECT_NE(reused, brush);
  EXPECT_FALSE(DeleteObject(brush));
  EXPECT_EQ(GetObjectW(brush, 0, nullptr), 0);
  EXPECT_FALSE(TextOutW(12345, 0, 0, u"x", 1));
  EXPECT_FALSE(Rectangle(0, 0, 0, 1, 1));
  EXPECT_EQ(SelectObject(surface->Handle(), 0xDEADBEEF), 0u);
  EXPECT_EQ(FillRect(surface->Handle(), TRect{0, 0, 1, 1}, brush), 0);
  EXPECT_FALSE(DeleteDC(surface->Handle()));  // the surface owns its context
  DeleteObject(reused);
}

TEST(RecordingSurface, GetObjectGivesTheDescriptionsWithTheirSizes) {
  const HFONT font = MakeFont(u"Times New Roman", 12, 400);
  const HPEN pen = CreatePen(PS_DOT, 0, RGB(1, 2, 3));
  const HBRUSH brush = CreateHatchBrush(HS_BDIAGONAL, RGB(4, 5, 6));
  EXPECT_EQ(GetObjectW(font, 0, nullptr), 92);
  EXPECT_EQ(GetObjectW(pen, 0, nullptr), 16);
  EXPECT_EQ(GetObjectW(brush, 0, nullptr), 12);
  LOGFONTW lf;
  EXPECT_EQ(GetObjectW(font, sizeof lf, &lf), 92);
  EXPECT_EQ(lf.lfHeight, 12);
  EXPECT_EQ(std::u16string(lf.lfFaceName), u"Times New Roman");
  LOGPEN lp;
  EXPECT_EQ(GetObjectW(pen, sizeof lp, &lp), 16);
  EXPECT_EQ(lp.lopnStyle, PS_DOT);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  LOGBRUSH lb;
  EXPECT_EQ(GetObjectW(brush, 8, &lb), 8);  // a short buffer takes what fits
  EXPECT_EQ(lb.lbStyle, BS_HATCHED);
  EXPECT_EQ(lb.lbColor, RGB(4, 5, 6));
  const PALETTEENTRY entries[3] = {};
  const HPALETTE palette = CreatePalette(0x300, entries);
  uint16_t count = 0;
  EXPECT_EQ(GetObjectW(palette, sizeof count, &count), 2);
  EXPECT_EQ(count, 3);
  for (HGDIOBJ h : {font, pen, brush, palette}) EXPECT_TRUE(DeleteObject(h));
}

TEST(RecordingSurface, DeviceCapsComeFromThePage) {
  TDevicePage page;
  page.WidthInches = 8.5;
  page.HeightInches = 11;
  page.DpiX = 600;
  page.DpiY = 300;
  page.MarginLeft = 0.25;
  page.MarginTop = 0.5;
  page.MarginRight = 0.25;
  page.MarginBottom = 0.5;
  auto surface = CreateRecordingSurface(page);
  const HDC dc = surface->Handle();
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 600);
  EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 5100);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALHEIGHT), 3300);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETX), 150);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALOFFSETY), 150);
  EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 4800);
  EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 3000);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
  EXPECT_EQ(GetDeviceCaps(dc, SIZEPALETTE), 0);
  page.WidthInches = 11;
  page.HeightInches = 8.5;
  page.Technology = DT_RASDISPLAY;
  surface->StartPage(page);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 6600);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASDISPLAY);
  EXPECT_EQ(surface->Log().back(), "StartPage(11x8.5in,600x300dpi,margins=0.25/0.5/0.25/0.5,tech=1)");
}

}  // namespace
}  // namespace ixa
