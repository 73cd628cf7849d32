// Bad input to the device-context calls: nothing drawn, nothing crashes,
// nothing unbounded allocated, and the context keeps working afterwards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/IxaErrors.h"
#include "platform/dc/IxaGdi.h"
#include "platform/surfaces/IxaSurface.h"

namespace ixa {
namespace {

// Passes malformed arguments to device-context calls on a small raster page, then checks both the
// return values and the pixels. Raster makes the page, AllWhite shows that nothing was painted,
// and ExpectStillDraws proves that the context still works. The last of these leaves black pixels,
// so a test that uses both checks for white first. The closing tests turn to handles and page
// descriptions, which need no drawing.
std::unique_ptr<TIxaRasterSurface> Raster() {
  TDevicePage page;
  page.DpiX = page.DpiY = 96;
  // 50/96 inch at 96 dpi gives a page 50 pixels square. The divisor is a floating-point number
  // because integer division would yield zero.
  page.WidthInches = page.HeightInches = 50 / 96.0;
  return CreateRasterSurface(page);
}

bool AllWhite(const TIxaRasterSurface& s) {
  // Rows are StridePixels apart, which need not equal the width, and the mask ignores the top byte
  // of each pixel.
  for (int y = 0; y < s.Height(); ++y)
    for (int x = 0; x < s.Width(); ++x)
      if ((s.Pixels()[y * s.StridePixels() + x] & 0xFFFFFF) != 0xFFFFFF) return false;
  return true;
}

// After the bad calls, a plain fill still lands.
void ExpectStillDraws(TIxaRasterSurface& s) {
  const HBRUSH black = CreateSolidBrush(0);
  EXPECT_EQ(FillRect(s.Handle(), TRect{1, 1, 3, 3}, black), 1);
  EXPECT_EQ(s.Pixels()[1 * s.StridePixels() + 1] & 0xFFFFFF, 0u);
  DeleteObject(black);
}

TEST(SurfaceBadInput, TextWithoutCharactersOrWithBadCounts) {
  auto s = Raster();
  const HDC dc = s->Handle();
  EXPECT_FALSE(TextOutW(dc, 0, 0, nullptr, 3));
  EXPECT_FALSE(TextOutW(dc, 0, 0, u"abc", -1));
  // Null text is acceptable when the count is zero; with a positive count, as above, it is
  // refused.
  EXPECT_TRUE(TextOutW(dc, 0, 0, nullptr, 0));
  EXPECT_FALSE(ExtTextOutW(dc, 0, 0, 0, nullptr, nullptr, 2, nullptr));
  TSize size{7, 7};
  EXPECT_FALSE(GetTextExtentPoint32W(dc, nullptr, 1, &size));
  EXPECT_TRUE(GetTextExtentPoint32W(dc, u"", 0, &size));
  EXPECT_EQ(size.cx, 0);
  EXPECT_FALSE(GetTextExtentExPointW(dc, u"ab", 2, nullptr));
  // One character more than 2^20, or 1048577, which is refused as a whole and not cut short.
  const std::u16string huge((1 << 20) + 1, u'a');
  EXPECT_FALSE(TextOutW(dc, 0, 0, huge.data(), static_cast<int32_t>(huge.size())));
  // Has to come before the odd string below, which is accepted and may leave ink.
  EXPECT_TRUE(AllWhite(*s));
  // Lone surrogates and NUL characters are drawn as something, not a crash.
  const char16_t odd[] = {u'a', 0xD800, 0, 0xDC00, u'b'};
  EXPECT_TRUE(TextOutW(dc, 0, 0, odd, 5));
  int32_t widths[5];
  EXPECT_TRUE(GetTextExtentExPointW(dc, odd, 5, widths));
}

TEST(SurfaceBadInput, HugeCoordinatesDrawNothingAndBreakNothing) {
  auto s = Raster();
  const HDC dc = s->Handle();
  // The sides are 4000000000 units long, more than a signed 32-bit integer holds. Such shapes
  // report success yet paint nothing.
  EXPECT_TRUE(Rectangle(dc, -2000000000, -2000000000, 2000000000, 2000000000));
  EXPECT_TRUE(Ellipse(dc, INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX));
  MoveToEx(dc, 0, 0, nullptr);
  EXPECT_TRUE(LineTo(dc, INT32_MAX, INT32_MAX));
  const TPoint far[3] = {{0, 0}, {INT32_MAX, 0}, {0, INT32_MIN}};
  EXPECT_TRUE(Polygon(dc, far, 3));
  EXPECT_TRUE(TextOutW(dc, INT32_MAX, INT32_MIN, u"x", 1));
  SetMapMode(dc, MM_ANISOTROPIC);
  SetWindowExtEx(dc, 1, 1, nullptr);
  // Moves the overflow into the mapping: a logical 10 scales to ten times INT32_MAX, though the
  // rectangle's own coordinates are small.
  SetViewportExtEx(dc, INT32_MAX, INT32_MAX, nullptr);
  EXPECT_TRUE(Rectangle(dc, 0, 0, 10, 10));
  // Returns to one unit per pixel, since ExpectStillDraws fills and reads pixels at fixed places.
  SetMapMode(dc, MM_TEXT);
  EXPECT_TRUE(AllWhite(*s));
  ExpectStillDraws(*s);
}

TEST(SurfaceBadInput, ShapesWithBadPointListsAreRefused) {
  auto s = Raster();
  const HDC dc = s->Handle();
  EXPECT_FALSE(Polygon(dc, nullptr, 5));
  EXPECT_FALSE(Polyline(dc, nullptr, -1));
  const TPoint two[2] = {{0, 0}, {5, 5}};
  EXPECT_FALSE(PolyBezier(dc, two, 2));  // needs 1 + 3n points
  // The first run is valid and only the second is negative. The whole call must fail before
  // drawing the first, which the white check below confirms.
  const int32_t counts[2] = {2, -5};
  EXPECT_FALSE(PolyPolygon(dc, two, counts, 2));
  EXPECT_TRUE(Rectangle(dc, 10, 10, 10, 20));  // empty: nothing
  EXPECT_TRUE(AllWhite(*s));
  ExpectStillDraws(*s);
}

TEST(SurfaceBadInput, BitmapsThatClaimMoreThanTheyHold) {
  auto s = Raster();
  const HDC dc = s->Handle();
  // Builds a 40-byte BITMAPINFOHEADER with size, width, height, planes, depth and compression, low
  // byte first, and leaves the other fields zero.
  auto header = [](int32_t w, int32_t h, uint16_t bits, uint32_t compression) {
    std::vector<uint8_t> v(40, 0);
    auto put = [&v](size_t at, uint32_t x, int n) {
      for (int i = 0; i < n; ++i) v[at + i] = uint8_t(x >> (8 * i));
    };
    put(0, 40, 4);
    put(4, uint32_t(w), 4);
    put(8, uint32_t(h), 4);
    put(12, 1, 2);
    put(14, bits, 2);
    put(16, compression, 4);
    return v;
  };
  // Twelve bytes stand against the 3000000 that a 1000 x 1000 picture of 24 bits needs. The 100000
  // x 100000 case would need 40000000000, beyond a 32-bit size.
  const std::vector<uint8_t> tiny(12, 0x55);
  struct {
    std::vector<uint8_t> Header;
    const char* What;
  } const cases[] = {
      {header(1000, 1000, 24, BI_RGB), "pixels beyond the data"},
      {header(100000, 100000, 32, BI_RGB), "a picture too large to allocate"},
      {header(2, 2, 24, 4), "JPEG compression"},
      {header(2, 2, 7, BI_RGB), "an odd depth"},
      {std::vector<uint8_t>(20, 0), "a cut-off header"},
      {{}, "no header"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(StretchDIBits(dc, 0, 0, 40, 40, 0, 0, 2, 2, tiny, c.Header, DIB_RGB_COLORS, SRCCOPY), 0) << c.What;
  EXPECT_FALSE(StretchArgbPixels(dc, 0, 0, 10, 10, nullptr, 2, 2, 2));
  const uint32_t px[4] = {};
  EXPECT_FALSE(StretchArgbPixels(dc, 0, 0, 10, 10, px, 2, 2, 1));  // stride below width
  EXPECT_EQ(CreateBitmap(100000, 100000, 1, 32, nullptr), 0u);
  EXPECT_EQ(CreateBitmap(8, 8, 3, 1, nullptr), 0u);
  EXPECT_EQ(CreateCompatibleBitmap(dc, INT32_MAX, 2), 0u);
  EXPECT_EQ(CreatePatternBrush(0), 0u);
  EXPECT_TRUE(AllWhite(*s));
  ExpectStillDraws(*s);
}

TEST(SurfaceBadInput, StateStacksAndClipsStayBounded) {
  auto s = Raster();
  const HDC dc = s->Handle();
  int last = 0;
  // A refused save returns 0, so last ends at 0 once the limit is reached, wherever below 5000 it
  // lies.
  for (int i = 0; i < 5000; ++i) last = SaveDC(dc);
  EXPECT_EQ(last, 0);  // the stack stopped growing
  // Going back to level 1 unwinds the entire stack, which is why level 7 no longer exists two
  // lines down.
  EXPECT_TRUE(RestoreDC(dc, 1));
  EXPECT_FALSE(RestoreDC(dc, 0));
  EXPECT_FALSE(RestoreDC(dc, 7));
  // Cuts one-pixel holes until the whole 50 x 50 page is excluded, each pixel twice. For example,
  // i = 149 removes column 49 of row 1.
  for (int i = 0; i < 5000; ++i) ExcludeClipRect(dc, i % 50, i / 100, i % 50 + 1, i / 100 + 1);
  // Without this reset the clip would be empty and the final fill could not land.
  ResetClipRegion(dc);
  EXPECT_EQ(SetMapMode(dc, 99), 0);
  EXPECT_EQ(SetBkMode(dc, 5), 0);
  EXPECT_EQ(SetROP2(dc, 0), 0);
  EXPECT_EQ(CreatePen(77, 1, 0), 0u);
  EXPECT_EQ(CreateHatchBrush(9, 0), 0u);
  ExpectStillDraws(*s);
}

TEST(SurfaceBadInput, StaleHandlesAreRefusedAfterTheirSlotIsReused) {
  std::vector<HGDIOBJ> stale;
  for (int i = 0; i < 100; ++i) {
    const HPEN pen = CreatePen(PS_SOLID, 1, RGB(i, 0, 0));
    stale.push_back(pen);
    DeleteObject(pen);
  }
  std::vector<HGDIOBJ> fresh;
  // Brushes are made after the pens are gone so that they can take over the freed slots. The old
  // pen handles must still read as type 0, not as brushes.
  for (int i = 0; i < 100; ++i) fresh.push_back(CreateSolidBrush(0));
  for (HGDIOBJ h : stale) EXPECT_EQ(GetObjectType(h), 0);
  for (HGDIOBJ h : fresh) EXPECT_EQ(GetObjectType(h), OBJ_BRUSH);
  for (HGDIOBJ h : fresh) EXPECT_TRUE(DeleteObject(h));
  EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN)));  // stock objects ignore deletion
  EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), OBJ_PEN);
}

TEST(SurfaceBadInput, BadPagesAreRefusedWithAClearError) {
  TDevicePage page;
  page.WidthInches = -1;
  EXPECT_THROW(CreateRecordingSurface(page), EIxaError);
  // Starts again from the default page so that each refusal has a single cause.
  page = TDevicePage{};
  page.DpiX = 0;
  EXPECT_THROW(CreateRasterSurface(page), EIxaError);
  page = TDevicePage{};
  page.DpiX = page.DpiY = 9000;  // 76500 x 99000 pixels
  EXPECT_THROW(CreateRasterSurface(page), EIxaError);
  EXPECT_THROW(CreatePdfSurface(nullptr, TDevicePage{}), EIxaError);
  // The file cannot be created in a missing directory, and the error comes at creation, before any
  // page is started.
  EXPECT_THROW(CreatePdfFileSurface("/nonexistent-dir/x.pdf", TDevicePage{}), EIxaError);
}

}  // namespace
}  // namespace ixa
