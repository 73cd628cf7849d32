// The recording surface's call log: the exact lines a sequence of calls leaves.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dc/IxaGdi.h"
#include "platform/surfaces/IxaSurface.h"

namespace ixa {
namespace {

// Drives device-context calls against a recording surface and compares its log with literal
// strings, so the wording of the logged lines is itself under test. A surface is built from a
// page, calls go to the handle it lends out, and lines gather in call order until ClearLog empties
// them. Drawing lines repeat the state they depend on, such as pen, brush, font and mapping. Later
// tests look past the log at saved state, handle lifetimes, object descriptions and device
// capabilities. Pens, brushes, fonts and palettes are made apart from any surface, so the tests
// delete them themselves.
TDevicePage Page96() {
  TDevicePage page;
  page.DpiX = page.DpiY = 96;
  return page;
}

HFONT MakeFont(const char16_t* face, int32_t height, int32_t weight) {
  LOGFONTW lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  // Stops after LF_FACESIZE - 1 units to leave the last element for the terminator. The loop
  // writes no terminator itself, so it relies on the array starting out zeroed.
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
  // Drops whatever the setup calls logged, so that the size check below counts the text call
  // alone.
  surface->ClearLog();
  // The expected align=26 is the two flags combined: TA_BASELINE is 24 and TA_RIGHT is 2. The
  // background colour is logged even though the mode is transparent.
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
  // The mode goes first because window and viewport extents can be changed only in the isotropic
  // and anisotropic modes; under MM_TEXT the two calls after it would have no effect.
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 100, 100, nullptr);
  SetViewportExtEx(dc, 200, 200, nullptr);
  surface->ClearLog();
  // With a hatched brush the line also carries bk, the colour between the hatch lines. The
  // solid-brush shapes in the next test have no such part.
  Rectangle(dc, 1, 2, 30, 40);
  // Sets the current position, which the LineTo line then reports as from=(5,6). The move itself
  // logs neither pen nor mapping.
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
  // Selecting stock objects first releases the pen and brush, so the deletions below act on
  // objects no context is using.
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  DeleteObject(pen);
  DeleteObject(brush);
}

// Each call kind with the line it leaves, on a fresh context: the calls the
// report and metafile fixtures never make included.
TEST(RecordingSurface, EveryCallKindLeavesItsLine) {
  const TPoint pts[5] = {{0, 0}, {4, 0}, {4, 4}, {1, 1}, {2, 1}};
  // Splits the five points into runs of 3 and 2, so PolyPolygon takes pts[0..2] and then
  // pts[3..4], which gives the two bracketed groups in its line.
  const int32_t counts[2] = {3, 2};
  const int32_t dx[2] = {5, 6};
  const TRect rect{1, 2, 3, 4};
  const PALETTEENTRY entries[2] = {};
  const HPALETTE palette = CreatePalette(0x300, entries);
  const HBRUSH hatch = CreateHatchBrush(HS_BDIAGONAL, RGB(9, 9, 9));
  const uint32_t pixels[4] = {0xff000000u, 0xffffffffu, 0, 0};
  // The suffixes a fresh context gives before anything is selected. If a default changes, the
  // expected lines built from these strings change with it.
  const std::string pen = "pen=solid/0/#000000", brush = "brush=solid/#ffffff", map = "map=MM_TEXT";
  const std::string text = "font=System/16/700 color=#000000 align=0 bk=opaque/#ffffff " + map;
  // Call receives the handle of a surface made just for its case, and Lines must equal the whole
  // log, so setup calls inside Call have to be listed too.
  struct TCase {
    const char* Name;
    std::function<void(HDC)> Call;
    std::vector<std::string> Lines;
  };
  const XFORM doubled{2, 0, 0, 2, 5, 6};
  const TCase cases[] = {
      {"ModifyWorldTransform",
       [&](HDC dc) {
         // Advanced mode must come first, since GDI accepts world transforms only in that mode.
         SetGraphicsMode(dc, GM_ADVANCED);
         ModifyWorldTransform(dc, &doubled, MWT_LEFTMULTIPLY);
         // The log keeps logical coordinates: the line says (7,8), although the transform maps the
         // point to (2*7+5, 2*8+6) = (19,22). The matrix is added as the xform suffix instead.
         SetPixelV(dc, 7, 8, RGB(1, 2, 3));
       },
       {"SetGraphicsMode(advanced)", "ModifyWorldTransform(2)(2,0,0,2,5,6)",
        "SetPixelV(7,8,#010203) " + map + " xform=(2,0,0,2,5,6)"}},
      {"SetLogicalResolution",
       [](HDC dc) {
         SetLogicalResolution(dc, TSize{300, 300});
         SetLogicalResolution(dc, TSize{300, 300});  // no change, no line
         // Zero differs from the 300 set before, so this counts as a change and leaves a line.
         SetLogicalResolution(dc, TSize{0, 0});
       },
       {"SetLogicalResolution(300,300)", "SetLogicalResolution(0,0)"}},
      {"Origins",
       [&](HDC dc) {
         // Moved origins make the later drawing line show win and vp even in MM_TEXT, with both
         // extents at 1.
         SetWindowOrgEx(dc, 3, 4, nullptr);
         SetViewportOrgEx(dc, -1, -2, nullptr);
         Polyline(dc, pts, 3);
       },
       {"SetWindowOrgEx(3,4)", "SetViewportOrgEx(-1,-2)",
        "Polyline((0,0),(4,0),(4,4)) " + pen + " map=MM_TEXT win=(3,4,1,1) vp=(-1,-2,1,1)"}},
      {"PolyPolygon",
       [&](HDC dc) { PolyPolygon(dc, pts, counts, 2); },
       {"PolyPolygon([(0,0),(4,0),(4,4)],[(1,1),(2,1)]) " + pen + " " + brush + " fill=alternate " + map}},
      {"PolyBezier",
       [&](HDC dc) { PolyBezier(dc, pts, 4); },
       {"PolyBezier((0,0),(4,0),(4,4),(1,1)) " + pen + " " + map}},
      {"Paths",
       [](HDC dc) {
         BeginPath(dc);
         MoveToEx(dc, 0, 0, nullptr);
         LineTo(dc, 5, 5);
         CloseFigure(dc);
         EndPath(dc);
         StrokePath(dc);
         BeginPath(dc);
         // No MoveToEx comes before this line, so it starts where the last LineTo ended, (5,5).
         // Closing and stroking the first path left the logged position alone.
         LineTo(dc, 9, 9);
         EndPath(dc);
         StrokeAndFillPath(dc);
         // An empty path is still recorded, and SelectClipPath logs its mode as a number, RGN_AND
         // being 1.
         BeginPath(dc);
         EndPath(dc);
         SelectClipPath(dc, RGN_AND);
         BeginPath(dc);
         AbortPath(dc);
       },
       {"BeginPath()", "MoveToEx(0,0)", "LineTo(5,5) from=(0,0) " + pen + " " + map, "CloseFigure()", "EndPath()",
        "StrokePath() " + pen + " " + map, "BeginPath()", "LineTo(9,9) from=(5,5) " + pen + " " + map, "EndPath()",
        "StrokeAndFillPath() " + pen + " " + brush + " fill=alternate " + map, "BeginPath()", "EndPath()",
        "SelectClipPath(1)", "BeginPath()", "AbortPath()"}},
      {"Clips",
       [](HDC dc) {
         ExcludeClipRect(dc, 1, 1, 2, 2);
         ResetClipRegion(dc);
       },
       {"ExcludeClipRect(1,1,2,2)", "ResetClipRegion()"}},
      {"Palette",
       [&](HDC dc) {
         SelectPalette(dc, palette, false);
         RealizePalette(dc);
       },
       {"SelectPalette(2)", "RealizePalette()"}},
      {"BitBlt",
       [](HDC dc) {
         // PATCOPY reads no source, so a null source context is accepted and logged as null.
         // Operation codes appear in decimal: 0x00F00021 is 15728673.
         BitBlt(dc, 1, 2, 3, 4, 0, 5, 6, PATCOPY);
         const HDC memory = CreateCompatibleDC(dc);
         // A real source is logged as the word dc, not as its handle value, which keeps the
         // expected text the same from run to run.
         BitBlt(dc, 1, 2, 3, 4, memory, 5, 6, SRCCOPY);
         DeleteDC(memory);
       },
       {"BitBlt(1,2,3,4,null,5,6,15728673) " + map, "BitBlt(1,2,3,4,dc,5,6,13369376) " + map}},
      {"StretchArgbPixels",
       [&](HDC dc) { StretchArgbPixels(dc, 0, 0, 20, 10, pixels, 2, 2, 2); },
       {"StretchArgbPixels(0,0,20,10,2x2) stretch=1 " + map}},
      {"RasterOperation",
       [](HDC dc) {
         // R2_XORPEN is 7. Once set, it adds rop=7 to the shapes that follow; with the default
         // operation the suffix is absent, as the other cases show.
         SetROP2(dc, R2_XORPEN);
         RoundRect(dc, 0, 0, 10, 10, 3, 4);
         Chord(dc, 0, 0, 10, 10, 1, 2, 3, 4);
       },
       {"SetROP2(7)", "RoundRect(0,0,10,10,3,4) " + pen + " " + brush + " " + map + " rop=7",
        "Chord(0,0,10,10,1,2,3,4) " + pen + " " + brush + " " + map + " rop=7"}},
      {"ExtTextOut",
       [&](HDC dc) {
         // The 0x10 bit has no name in the log and is printed as +16 after the named flags. The
         // four characters are a, a quote, a backslash and the control code 1, so this one string
         // covers each form of escaping.
         ExtTextOutW(dc, 1, 2, ETO_OPAQUE | ETO_CLIPPED | 0x10, &rect, u"a\"\\\x01", 4, nullptr);
         ExtTextOutW(dc, 1, 2, 0, nullptr, u"xy", 2, dx);
         TextOutW(dc, 0, 0, nullptr, 0);
       },
       {"ExtTextOutW(1,2,opaque+clipped+16,(1,2,3,4),\"a\\\"\\\\\\x01\") " + text,
        "ExtTextOutW(1,2,0,null,\"xy\",dx=[5,6]) " + text, "TextOutW(0,0,null) " + text}},
      {"FillRectWithItsOwnBrush",
       [&](HDC dc) {
         // The logged brush is the one passed in, not the white one selected in the context.
         FillRect(dc, TRect{0, 0, 5, 5}, hatch);
       },
       {"FillRect(0,0,5,5) brush=hatch:bdiagonal/#090909 bk=opaque/#ffffff " + map}},
  };
  for (const TCase& c : cases) {
    auto surface = CreateRecordingSurface(Page96());
    c.Call(surface->Handle());
    // EXPECT rather than ASSERT lets the remaining cases run after a mismatch, and the name tells
    // which case differed.
    EXPECT_EQ(surface->Log(), c.Lines) << c.Name;
  }
  DeleteObject(palette);
  DeleteObject(hatch);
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
  // A second save on top of the first, so that the restore to level 1 has to discard two levels at
  // once.
  EXPECT_EQ(SaveDC(dc), 2);
  SetTextColor(dc, RGB(7, 7, 7));
  ASSERT_TRUE(RestoreDC(dc, level));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetTextColor(dc), RGB(0, 0, 0));
  EXPECT_EQ(GetMapMode(dc), MM_TEXT);
  // Starts both points away from zero, so a getter that wrote nothing could not pass for a
  // restored origin.
  TPoint org{1, 1}, cp{1, 1};
  GetViewportOrgEx(dc, &org);
  GetCurrentPositionEx(dc, &cp);
  EXPECT_EQ(org, (TPoint{0, 0}));
  EXPECT_EQ(cp, (TPoint{0, 0}));
  TRect box;
  ASSERT_TRUE(GetClipBox(dc, &box));
  // The clip is the full page again: 8.5 x 96 = 816 by 11 x 96 = 1056 pixels.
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
  // Stays alive until the end so that the old handle is tested while its slot may be occupied; a
  // lookup by slot alone would then find the wrong brush.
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
  // A null buffer asks for the size only. The font's 92 bytes are five 4-byte numbers, eight
  // single bytes and 32 two-byte name units: 20 + 8 + 64.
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
  // For a palette the description is just its entry count in two bytes, not the entries.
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
  // Physical sizes are inches times the resolution of that axis: 8.5 x 600 = 5100 and 11 x 300 =
  // 3300. The printable area leaves out both margins: (8.5 - 0.5) x 600 = 4800 and (11 - 1) x 300
  // = 3000.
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
  // Starting a page replaces the capabilities behind the same handle, so dc stays usable and the
  // width becomes 11 x 600 = 6600.
  surface->StartPage(page);
  EXPECT_EQ(GetDeviceCaps(dc, PHYSICALWIDTH), 6600);
  EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASDISPLAY);
  EXPECT_EQ(surface->Log().back(), "StartPage(11x8.5in,600x300dpi,margins=0.25/0.5/0.25/0.5,tech=1)");
}

}  // namespace
}  // namespace ixa
