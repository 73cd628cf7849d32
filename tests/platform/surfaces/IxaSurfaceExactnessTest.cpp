// What a raster page must draw exactly as GDI does: clips shaped as paths,
// dashes of wide geometric pens, colour pattern brushes, DIB_PAL_COLORS
// pictures and the ternary raster operations of block transfers.
#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/dc/IxaGdi.h"
#include "platform/surfaces/IxaSurface.h"
#include "tests/support/CommandOutput.h"
#include "tests/support/IxaImageCompare.h"
#include "tests/support/SurfaceTestUtil.h"

namespace ixa {
namespace {

using test::RgbAt;

// 0xRRGGBB as the COLORREF it stands for.
COLORREF Ref(uint32_t rgb) { return RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

void FillSolid(HDC dc, const TRect& rect, uint32_t rgb) {
  const HBRUSH brush = CreateSolidBrush(Ref(rgb));
  FillRect(dc, rect, brush);
  DeleteObject(brush);
}

// A triangle with its corners at (10,10), (90,10) and (10,90): half of its
// bounding box lies outside it.
void TrianglePath(HDC dc) {
  BeginPath(dc);
  MoveToEx(dc, 10, 10, nullptr);
  LineTo(dc, 90, 10);
  LineTo(dc, 10, 90);
  CloseFigure(dc);
  EndPath(dc);
}

TEST(SurfaceExactness, ClipPathClipsToThePathNotItsBox) {
  struct TCase {
    int Mode;
    uint32_t InsideTriangle, InBoxOutsideTriangle, OutsideBox;
  };
  const TCase cases[] = {
      {RGN_COPY, 0x000000, 0xFFFFFF, 0xFFFFFF},
      {RGN_AND, 0x000000, 0xFFFFFF, 0xFFFFFF},
      {RGN_DIFF, 0xFFFFFF, 0x000000, 0x000000},
  };
  for (const TCase& c : cases) {
    auto page = test::RasterPage(96, 1.25, 1.25);
    const HDC dc = page->Handle();
    TrianglePath(dc);
    ASSERT_TRUE(SelectClipPath(dc, c.Mode));
    FillSolid(dc, TRect{0, 0, 120, 120}, 0x000000);
    EXPECT_EQ(RgbAt(*page, 20, 20), c.InsideTriangle) << "mode " << c.Mode;
    EXPECT_EQ(RgbAt(*page, 80, 80), c.InBoxOutsideTriangle) << "mode " << c.Mode;
    EXPECT_EQ(RgbAt(*page, 100, 100), c.OutsideBox) << "mode " << c.Mode;
    // A restored context has the clip it had before.
    ResetClipRegion(dc);
    FillSolid(dc, TRect{0, 0, 120, 120}, 0x00FF00);
    EXPECT_EQ(RgbAt(*page, 80, 80), 0x00FF00u);
  }
}

// The lengths of the runs of one colour along a row, from x0 on.
std::vector<int> Runs(const TIxaRasterSurface& page, int y, int x0, int x1) {
  std::vector<int> runs;
  bool inked = RgbAt(page, x0, y) != 0xFFFFFF;
  int length = 0;
  for (int x = x0; x < x1; ++x) {
    const bool now = RgbAt(page, x, y) != 0xFFFFFF;
    if (now != inked) {
      runs.push_back(inked ? length : -length);
      inked = now;
      length = 0;
    }
    ++length;
  }
  return runs;
}

TEST(SurfaceExactness, WideGeometricPensDashInPenWidths) {
  struct TCase {
    uint32_t Style;
    std::vector<int> Runs;  // inked positive, gaps negative, from the line's start
  };
  // Width 6, flat caps: a dash is three widths, a dot and a gap one.
  const TCase cases[] = {
      {PS_DASH, {18, -6, 18, -6, 18}},
      {PS_DOT, {6, -6, 6, -6, 6}},
      {PS_DASHDOT, {18, -6, 6, -6, 18}},
      {PS_DASHDOTDOT, {18, -6, 6, -6, 6, -6, 18}},
  };
  for (const TCase& c : cases) {
    auto page = test::RasterPage(96, 2, 0.5);
    const HDC dc = page->Handle();
    LOGPEN lp;
    lp.lopnStyle = PS_GEOMETRIC | PS_ENDCAP_FLAT | c.Style;
    lp.lopnWidth = TPoint{6, 0};
    lp.lopnColor = RGB(0, 0, 0);
    const HPEN pen = CreatePenIndirect(lp);
    SelectObject(dc, pen);
    MoveToEx(dc, 10, 20, nullptr);
    LineTo(dc, 180, 20);
    const std::vector<int> runs = Runs(*page, 20, 10, 180);
    ASSERT_GE(runs.size(), c.Runs.size()) << "style " << c.Style;
    // A dash edge between two pixels shades both: a pixel either way.
    for (size_t i = 0; i < c.Runs.size(); ++i)
      EXPECT_NEAR(runs[i], c.Runs[i], 1) << "style " << c.Style << " run " << i;
    SelectObject(dc, GetStockObject(BLACK_PEN));
    DeleteObject(pen);
  }
}

TEST(SurfaceExactness, ColourPatternBrushesKeepTheirColours) {
  auto page = test::RasterPage(96, 0.5, 0.5);
  const HDC dc = page->Handle();
  const std::array<uint32_t, 4> cells = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFF00};  // 2 x 2, row after row
  const HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, cells.data());
  const HBRUSH brush = CreatePatternBrush(bitmap);
  ASSERT_NE(brush, 0u);
  FillRect(dc, TRect{3, 3, 20, 20}, brush);
  // The tile repeats from the device origin.
  for (int y = 4; y < 8; ++y)
    for (int x = 4; x < 8; ++x) EXPECT_EQ(RgbAt(*page, x, y), cells[(y % 2) * 2 + x % 2]) << x << "," << y;
  DeleteObject(brush);
  DeleteObject(bitmap);
}

// A BITMAPINFOHEADER of an 8-bit picture one row high, and after it a colour
// table of the given 16-bit palette indices.
std::vector<uint8_t> PalColoursHeader(int32_t width, const std::vector<uint16_t>& indices) {
  std::vector<uint8_t> h(40, 0);
  auto put32 = [&h](size_t at, uint32_t v) { std::memcpy(h.data() + at, &v, 4); };
  put32(0, 40);
  put32(4, static_cast<uint32_t>(width));
  put32(8, 1);
  h[12] = 1;
  h[14] = 8;
  put32(32, static_cast<uint32_t>(indices.size()));
  for (uint16_t i : indices) h.insert(h.end(), {uint8_t(i & 0xFF), uint8_t(i >> 8)});
  return h;
}

TEST(SurfaceExactness, PalColoursPicturesDrawWithTheSelectedPalette) {
  auto page = test::RasterPage(96, 0.5, 0.5);
  const HDC dc = page->Handle();
  const std::vector<PALETTEENTRY> entries = {{10, 20, 30, 0}, {200, 100, 50, 0}, {0, 128, 255, 0}};
  const HPALETTE palette = CreatePalette(0x300, entries);
  SelectPalette(dc, palette, false);
  // The picture's table points at palette entries 2, 0 and 1; its pixels
  // use table entries 0, 1, 2 and 2.
  const std::vector<uint8_t> header = PalColoursHeader(4, {2, 0, 1});
  const std::vector<uint8_t> bits = {0, 1, 2, 2};
  ASSERT_EQ(StretchDIBits(dc, 0, 0, 4, 1, 0, 0, 4, 1, bits, header, DIB_PAL_COLORS, SRCCOPY), 1);
  const uint32_t expected[] = {0x0080FF, 0x0A141E, 0xC86432, 0xC86432};
  for (int x = 0; x < 4; ++x) EXPECT_EQ(RgbAt(*page, x, 0), expected[x]) << x;
  // Indices beyond the palette draw black; without a palette nothing fails.
  const std::vector<uint8_t> far = PalColoursHeader(1, {7});
  const std::vector<uint8_t> one = {0, 0, 0, 0};
  ASSERT_EQ(StretchDIBits(dc, 5, 0, 1, 1, 0, 0, 1, 1, one, far, DIB_PAL_COLORS, SRCCOPY), 1);
  EXPECT_EQ(RgbAt(*page, 5, 0), 0x000000u);
  SelectPalette(dc, static_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), false);
  DeleteObject(palette);
}

// A 32-bit DIB of one pixel.
std::vector<uint8_t> OnePixelHeader() {
  std::vector<uint8_t> h(40, 0);
  auto put32 = [&h](size_t at, uint32_t v) { std::memcpy(h.data() + at, &v, 4); };
  put32(0, 40);
  put32(4, 1);
  put32(8, 1);
  h[12] = 1;
  h[14] = 32;
  return h;
}

TEST(SurfaceExactness, RasterOperationsGiveBitwiseResults) {
  const uint32_t dst = 0x3C96E1, src = 0x5A0FF0, pat = 0xA5C3F0;
  struct TCase {
    uint32_t Rop;
    uint32_t Expected;
  };
  const TCase cases[] = {
      {SRCCOPY, src},
      {SRCAND, dst & src},
      {SRCPAINT, dst | src},
      {SRCINVERT, dst ^ src},
      {NOTSRCCOPY, ~src & 0xFFFFFF},
      {PATINVERT, dst ^ pat},
      {DSTINVERT, ~dst & 0xFFFFFF},
  };
  const std::vector<uint8_t> header = OnePixelHeader();
  const std::vector<uint8_t> bits = {uint8_t(src & 0xFF), uint8_t((src >> 8) & 0xFF), uint8_t(src >> 16), 0};
  for (const TCase& c : cases) {
    auto page = test::RasterPage(96, 0.5, 0.5);
    const HDC dc = page->Handle();
    FillSolid(dc, TRect{0, 0, 20, 20}, dst);
    const HBRUSH brush = CreateSolidBrush(Ref(pat));
    SelectObject(dc, brush);
    if (c.Rop == PATINVERT || c.Rop == DSTINVERT)
      BitBlt(dc, 2, 2, 8, 8, 0, 0, 0, c.Rop);
    else
      StretchDIBits(dc, 2, 2, 8, 8, 0, 0, 1, 1, bits, header, DIB_RGB_COLORS, c.Rop);
    EXPECT_EQ(RgbAt(*page, 5, 5), c.Expected) << std::hex << "rop " << c.Rop;
    EXPECT_EQ(RgbAt(*page, 12, 12), dst) << std::hex << "rop " << c.Rop << " outside";
    SelectObject(dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(brush);
  }
}

TEST(SurfaceExactness, RasterOperationsBetweenMemoryBitmaps) {
  // The transparent-bitmap trick: the mask ANDed, the picture XORed.
  auto page = test::RasterPage(96, 0.5, 0.5);
  const HDC dc = page->Handle();
  FillSolid(dc, TRect{0, 0, 20, 20}, 0x3366CC);
  const HDC memory = CreateCompatibleDC(dc);
  const HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 1);
  SelectObject(memory, bitmap);
  FillSolid(memory, TRect{0, 0, 2, 1}, 0x000000);  // opaque part of the mask
  FillSolid(memory, TRect{2, 0, 4, 1}, 0xFFFFFF);  // transparent part
  BitBlt(dc, 0, 0, 4, 1, memory, 0, 0, SRCAND);
  FillSolid(memory, TRect{0, 0, 2, 1}, 0xFF8000);  // the picture, black where transparent
  FillSolid(memory, TRect{2, 0, 4, 1}, 0x000000);
  BitBlt(dc, 0, 0, 4, 1, memory, 0, 0, SRCINVERT);
  EXPECT_EQ(RgbAt(*page, 0, 0), 0xFF8000u);
  EXPECT_EQ(RgbAt(*page, 1, 0), 0xFF8000u);
  EXPECT_EQ(RgbAt(*page, 2, 0), 0x3366CCu);
  EXPECT_EQ(RgbAt(*page, 3, 0), 0x3366CCu);
  DeleteDC(memory);
  DeleteObject(bitmap);
}

// All of it on one page, against its reference picture.
TEST(SurfaceExactness, MatchesReference) {
  auto page = test::RasterPage(96, 2, 1.25);
  const HDC dc = page->Handle();
  {
    const TIxaSavedDC saved(dc);
    TrianglePath(dc);
    SelectClipPath(dc, RGN_COPY);
    const std::array<uint32_t, 4> cells = {0xCC0000, 0xFFFFFF, 0xFFFFFF, 0x0000CC};
    const HBITMAP bitmap = CreateBitmap(2, 2, 1, 32, cells.data());
    const HBRUSH brush = CreatePatternBrush(bitmap);
    FillRect(dc, TRect{0, 0, 100, 100}, brush);
    DeleteObject(brush);
    DeleteObject(bitmap);
  }
  LOGPEN lp;
  lp.lopnStyle = PS_GEOMETRIC | PS_ENDCAP_FLAT | PS_JOIN_BEVEL | PS_DASHDOT;
  lp.lopnWidth = TPoint{4, 0};
  lp.lopnColor = RGB(0, 96, 0);
  const HPEN pen = CreatePenIndirect(lp);
  SelectObject(dc, pen);
  MoveToEx(dc, 110, 10, nullptr);
  LineTo(dc, 180, 90);
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
  const HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  SelectObject(dc, brush);
  BitBlt(dc, 40, 60, 120, 50, 0, 0, 0, PATINVERT);
  SelectObject(dc, GetStockObject(WHITE_BRUSH));
  DeleteObject(brush);
  test::ExpectMatchesReference(*page, "surface_exactness", 8, 0.0);
}

}  // namespace
}  // namespace ixa

namespace ixa {
namespace {

// A PDF page keeps no pixels: DSTINVERT and NOTSRCCOPY become blend modes
// that give the same colours, which the page shows once rasterised.
TEST(SurfaceExactness, VectorPagesInvertThroughBlendModes) {
  if (test::CommandOutput("pdftoppm -v 2>&1").empty()) GTEST_SKIP() << "pdftoppm is not installed";
  const std::string base = (std::filesystem::temp_directory_path() / ("ixa_rop_" + std::to_string(getpid()))).string();
  const uint32_t dst = 0x3C96E1, src = 0x5A0FF0;
  {
    const TDevicePage page = test::Page(96, 96, 0.5, 0.5, DT_RASPRINTER);
    auto pdf = CreatePdfFileSurface(base + ".pdf", page);
    pdf->StartPage(page);
    const HDC dc = pdf->Handle();
    FillSolid(dc, TRect{0, 0, 48, 48}, dst);
    BitBlt(dc, 0, 0, 20, 20, 0, 0, 0, DSTINVERT);
    const std::vector<uint8_t> header = OnePixelHeader();
    const std::vector<uint8_t> bits = {uint8_t(src & 0xFF), uint8_t((src >> 8) & 0xFF), uint8_t(src >> 16), 0};
    StretchDIBits(dc, 24, 24, 20, 20, 0, 0, 1, 1, bits, header, DIB_RGB_COLORS, NOTSRCCOPY);
    pdf->EndPage();
    pdf->Finish();
  }
  test::CommandOutput("pdftoppm -r 96 -png -singlefile '" + base + ".pdf' '" + base + "'");
  cairo_surface_t* png = cairo_image_surface_create_from_png((base + ".png").c_str());
  std::filesystem::remove(base + ".pdf");
  std::filesystem::remove(base + ".png");
  ASSERT_EQ(cairo_surface_status(png), CAIRO_STATUS_SUCCESS);
  auto at = [png](int x, int y) {
    const unsigned char* data = cairo_image_surface_get_data(png);
    return reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(png))[x] & 0xFFFFFF;
  };
  auto near = [](uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
      if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > 2) return false;
    return true;
  };
  EXPECT_PRED2(near, at(10, 10), ~dst & 0xFFFFFF);
  EXPECT_PRED2(near, at(34, 34), ~src & 0xFFFFFF);
  EXPECT_PRED2(near, at(22, 10), dst);
  cairo_surface_destroy(png);
}

}  // namespace
}  // namespace ixa
