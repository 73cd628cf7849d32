// The classic pixel coverage rules on a raster surface.
#include <cairo.h>
#include <gtest/gtest.h>

#include "platform/dc/IxaGdi.h"
#include "platform/surfaces/IxaSurface.h"
#include "tests/support/SurfaceTestUtil.h"

namespace ixa {
namespace {

using test::DisplayRaster;
using test::RgbAt;

// Dark (below mid grey) pixel?
bool Dark(const TIxaRasterSurface& s, int x, int y) {
  const uint32_t p = s.Pixels()[y * s.StridePixels() + x];
  // Compares the sum of the channels with 384, so the test is on their plain average and pure red,
  // at 255, counts as dark.
  return ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF) < 3 * 128;
}

TEST(RasterEdges, RectangleWithOnePixelPenCoversPixelsZeroToNine) {
  auto s = DisplayRaster();
  const HDC dc = s->Handle();
  SelectObject(dc, GetStockObject(BLACK_PEN));
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 0, 0, 10, 10);
  // Right and bottom are exclusive, so the box 0 to 10 has its far edges on pixel 9; each i checks
  // one pixel on all four sides.
  for (int i = 0; i < 10; ++i) {
    EXPECT_TRUE(Dark(*s, i, 0)) << i;
    EXPECT_TRUE(Dark(*s, i, 9)) << i;
    EXPECT_TRUE(Dark(*s, 0, i)) << i;
    EXPECT_TRUE(Dark(*s, 9, i)) << i;
  }
  EXPECT_FALSE(Dark(*s, 10, 0));
  EXPECT_FALSE(Dark(*s, 0, 10));
  // The middle stays white because the null brush leaves only the outline.
  EXPECT_FALSE(Dark(*s, 5, 5));
}

TEST(RasterEdges, FillRectLeavesRightAndBottomEdges) {
  auto s = DisplayRaster();
  const HDC dc = s->Handle();
  const HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
  // Covers x 2 to 11 and y 3 to 12, so the checks below take both extreme corners and the pixels
  // just beyond them.
  EXPECT_EQ(FillRect(dc, TRect{2, 3, 12, 13}, brush), 1);
  EXPECT_EQ(RgbAt(*s, 2, 3), 0x0000FFu);
  EXPECT_EQ(RgbAt(*s, 11, 12), 0x0000FFu);
  EXPECT_EQ(RgbAt(*s, 12, 12), 0xFFFFFFu);
  EXPECT_EQ(RgbAt(*s, 11, 13), 0xFFFFFFu);
  EXPECT_EQ(RgbAt(*s, 1, 3), 0xFFFFFFu);
  // Inverted and empty rectangles fill nothing.
  EXPECT_EQ(FillRect(dc, TRect{30, 30, 20, 20}, brush), 1);
  // Zero width still returns 1: the result reports success, not that something was painted. Pixel
  // 22, 22 below lies where the inverted rectangle would fill if its corners were swapped into
  // order.
  EXPECT_EQ(FillRect(dc, TRect{25, 25, 25, 35}, brush), 1);
  EXPECT_EQ(RgbAt(*s, 25, 25), 0xFFFFFFu);
  EXPECT_EQ(RgbAt(*s, 22, 22), 0xFFFFFFu);
  DeleteObject(brush);
}

TEST(RasterEdges, LineCoversItsFirstPixelAndStopsBeforeItsLast) {
  auto s = DisplayRaster();
  const HDC dc = s->Handle();
  MoveToEx(dc, 2, 5, nullptr);
  LineTo(dc, 12, 5);
  EXPECT_TRUE(Dark(*s, 2, 5));
  EXPECT_TRUE(Dark(*s, 11, 5));
  EXPECT_FALSE(Dark(*s, 12, 5));
  EXPECT_FALSE(Dark(*s, 1, 5));
  EXPECT_FALSE(Dark(*s, 6, 4));
  EXPECT_FALSE(Dark(*s, 6, 6));
  TPoint cp;
  GetCurrentPositionEx(dc, &cp);
  // The position moves to the end point although that pixel was not drawn, so a following LineTo
  // starts by covering it and joined lines have no gap.
  EXPECT_EQ(cp, (TPoint{12, 5}));
}

TEST(RasterEdges, NullPenFillsOnePixelLess) {
  auto s = DisplayRaster();
  const HDC dc = s->Handle();
  SelectObject(dc, GetStockObject(NULL_PEN));
  SelectObject(dc, GetStockObject(BLACK_BRUSH));
  // Without an outline the fill reaches only pixel 8, where the pen test above has its far edge on
  // pixel 9.
  Rectangle(dc, 0, 0, 10, 10);
  EXPECT_TRUE(Dark(*s, 0, 0));
  EXPECT_TRUE(Dark(*s, 8, 8));
  EXPECT_FALSE(Dark(*s, 9, 9));
  EXPECT_FALSE(Dark(*s, 9, 0));
}

TEST(RasterEdges, InsideFramePenStaysInsideTheBox) {
  auto s = DisplayRaster();
  const HDC dc = s->Handle();
  // A pen 4 wide centred on the edge at 10 would reach out to pixel 8; this style keeps it on
  // pixels 10 to 13, and on the right it ends at 29.
  const HPEN pen = CreatePen(PS_INSIDEFRAME, 4, RGB(0, 0, 0));
  SelectObject(dc, pen);
  SelectObject(dc, GetStockObject(NULL_BRUSH));
  Rectangle(dc, 10, 10, 30, 30);
  EXPECT_TRUE(Dark(*s, 10, 20));
  EXPECT_TRUE(Dark(*s, 13, 20));
  EXPECT_FALSE(Dark(*s, 14, 20));
  EXPECT_FALSE(Dark(*s, 9, 20));
  EXPECT_TRUE(Dark(*s, 29, 20));
  EXPECT_FALSE(Dark(*s, 30, 20));
  // The pen is still selected here, so another takes its place before it is deleted.
  SelectObject(dc, GetStockObject(BLACK_PEN));
  DeleteObject(pen);
}

TEST(RasterEdges, PrintableCornerIsDeviceOrigin) {
  TDevicePage page;
  page.DpiX = page.DpiY = 96;
  page.WidthInches = page.HeightInches = 0.5;
  page.MarginLeft = 10 / 96.0;
  page.MarginTop = 5 / 96.0;
  auto s = CreateRasterSurface(page);
  // The surface covers the whole paper, margins included: 0.5 * 96 = 48.
  EXPECT_EQ(s->Width(), 48);
  EXPECT_EQ(GetDeviceCaps(s->Handle(), PHYSICALOFFSETX), 10);
  const HBRUSH brush = CreateSolidBrush(0);
  // Drawing coordinates start at the printable corner while Pixels() starts at the paper's, so
  // device pixel 0, 0 is found at 10, 5.
  FillRect(s->Handle(), TRect{0, 0, 1, 1}, brush);
  EXPECT_TRUE(Dark(*s, 10, 5));
  EXPECT_FALSE(Dark(*s, 0, 0));
  DeleteObject(brush);
}

}  // namespace
}  // namespace ixa

namespace ixa {
namespace {

TEST(MemoryContext, BlockCopyForDoubleBuffering) {
  TDevicePage page;
  page.DpiX = page.DpiY = 96;
  page.WidthInches = page.HeightInches = 1;
  auto target = CreateRasterSurface(page);
  const HDC paper = target->Handle();
  const HDC mem = CreateCompatibleDC(paper);
  const HBITMAP bitmap = CreateCompatibleBitmap(paper, 20, 20);
  // A memory context draws into the bitmap selected into it, so this has to come before the fills.
  SelectObject(mem, bitmap);
  const HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(mem, TRect{0, 0, 20, 20}, white);
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  // Fills pixels 2 to 5 of the bitmap; copied to 10, 10 they become 12 to 15 on the paper, with
  // white on both sides.
  FillRect(mem, TRect{2, 2, 6, 6}, red);
  // The size comes from the selected bitmap, while the resolution follows the paper context.
  EXPECT_EQ(GetDeviceCaps(mem, HORZRES), 20);
  EXPECT_EQ(GetDeviceCaps(mem, LOGPIXELSX), 96);
  ASSERT_TRUE(BitBlt(paper, 10, 10, 20, 20, mem, 0, 0, SRCCOPY));
  EXPECT_EQ(RgbAt(*target, 12, 12), 0xFF0000u);
  EXPECT_EQ(RgbAt(*target, 15, 15), 0xFF0000u);
  EXPECT_EQ(RgbAt(*target, 16, 16), 0xFFFFFFu);
  EXPECT_EQ(RgbAt(*target, 11, 11), 0xFFFFFFu);
  // Deleting a bitmap still selected waits until the memory context lets it go.
  EXPECT_TRUE(DeleteObject(bitmap));
  // Copying again after the deletion shows that the pixels are still there: bitmap pixel 3, 3
  // lands on 33, 33.
  EXPECT_TRUE(BitBlt(paper, 30, 30, 20, 20, mem, 0, 0, SRCCOPY));
  EXPECT_EQ(RgbAt(*target, 33, 33), 0xFF0000u);
  EXPECT_TRUE(DeleteDC(mem));
  // The handle is no longer valid after the first call, so a second deletion must report failure.
  EXPECT_FALSE(DeleteDC(mem));
  DeleteObject(white);
  DeleteObject(red);
}

}  // namespace
}  // namespace ixa

namespace ixa {
namespace {

TEST(CairoContextSurface, DrawsThroughTheCallersTransformation) {
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 40, 40);
  cairo_t* cr = cairo_create(image);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_paint(cr);
  // The caller (a preview window) shows device pixels at half size, moved by (4, 4).
  cairo_translate(cr, 4, 4);
  // Scaling after the translation leaves the offset of 4 unscaled: device x lands at 4 + x / 2.
  cairo_scale(cr, 0.5, 0.5);
  TDevicePage page;
  page.DpiX = page.DpiY = 96;
  page.Technology = DT_RASDISPLAY;
  {
    // The surface lives in its own block so that it is destroyed before the caller's matrix is
    // read back.
    auto surface = CreateCairoContextSurface(cr, page);
    const HBRUSH black = CreateSolidBrush(0);
    // 20 device pixels at half size cover 10 image pixels, 4 to 13.
    FillRect(surface->Handle(), TRect{0, 0, 20, 20}, black);
    EXPECT_EQ(GetDeviceCaps(surface->Handle(), TECHNOLOGY), DT_RASDISPLAY);
    DeleteObject(black);
  }
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  EXPECT_EQ(m.xx, 0.5);  // the caller's state is left as it was
  EXPECT_EQ(m.x0, 4);
  // Cairo may still hold drawing back, so a flush is needed before the pixels are read directly.
  cairo_surface_flush(image);
  const auto* px = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(image));
  // Cairo gives the stride in bytes and a pixel takes four. The top byte of RGB24 is unused, hence
  // the masks below.
  const int stride = cairo_image_surface_get_stride(image) / 4;
  EXPECT_EQ(px[4 * stride + 4] & 0xFFFFFF, 0u);
  EXPECT_EQ(px[13 * stride + 13] & 0xFFFFFF, 0u);
  EXPECT_EQ(px[14 * stride + 14] & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(px[3 * stride + 3] & 0xFFFFFF, 0xFFFFFFu);
  cairo_destroy(cr);
  cairo_surface_destroy(image);
}

}  // namespace
}  // namespace ixa
