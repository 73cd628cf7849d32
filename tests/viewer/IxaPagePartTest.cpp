// A part of a page played on its own equals that part of the whole page:
// the continuous view plays only what is in view at high zooms.
#include "viewer/gtk/IxaGtkPagePart.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "viewer/IxaPreview.h"
#include "viewer/gtk/IxaGtkPagePaint.h"

namespace ixa {
namespace {

// Rounding of anti-aliased edges is all that may differ.
constexpr int kTolerance = 8;

int Differing(const TIxaRasterSurface& whole, const TIxaPagePart& part, int scale) {
  cairo_surface_t* image = part.Image();
  const auto* pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(image));
  const int stride = cairo_image_surface_get_stride(image) / 4;
  int differing = 0;
  for (int y = 0; y < cairo_image_surface_get_height(image); ++y)
    for (int x = 0; x < cairo_image_surface_get_width(image); ++x) {
      const uint32_t a = pixels[y * stride + x];
      const uint32_t b = whole.Pixels()[(part.Y * scale + y) * whole.StridePixels() + part.X * scale + x];
      for (int shift : {0, 8, 16})
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > kTolerance) {
          ++differing;
          break;
        }
    }
  return differing;
}

TEST(PagePart, APartEqualsThatPartOfTheWholePage) {
  TIxaPreview p;
  p.LoadFromFile(IXA_SOURCE_DIR "/examples/sample.ixa");
  struct TCase {
    int32_t Page, Zoom, Scale, X, Y, Width, Height;
  };
  const TCase cases[] = {
      {1, 150, 1, 0, 0, 400, 300},      // the top left corner
      {1, 150, 1, 517, 611, 300, 250},  // inside, at odd offsets
      {2, 200, 1, 1800, 1100, 445, 487}, // the bottom right corner
      {3, 100, 2, 40, 500, 300, 200},   // two pixels per point
      {1, 400, 1, 900, 1333, 1200, 700}, // across large text
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE("page " + std::to_string(c.Page) + " at " + std::to_string(c.Zoom) + " %");
    p.SetPage(c.Page);
    p.SetZoom(c.Zoom);
    const auto whole = RenderPreviewPage(p, c.Scale);
    ASSERT_LE((c.X + c.Width) * c.Scale, whole->Width());
    ASSERT_LE((c.Y + c.Height) * c.Scale, whole->Height());
    const auto part = RenderPreviewPart(p, c.Scale, c.X, c.Y, c.Width, c.Height);
    EXPECT_EQ(Differing(*whole, *part, c.Scale), 0);
    EXPECT_TRUE(part->Covers(c.X + 10, c.Y + 10, c.Width - 20, c.Height - 20));
    EXPECT_FALSE(part->Covers(c.X - 1, c.Y, c.Width, c.Height));
  }
}

TEST(PagePart, LargePagesArePlayedInParts) {
  EXPECT_FALSE(PlayedInParts({816, 1056}, 1, size_t{16} << 20));
  EXPECT_TRUE(PlayedInParts({6528, 8448}, 1, size_t{16} << 20));
  EXPECT_TRUE(PlayedInParts({1632, 2112}, 2, size_t{16} << 20));
}

// The continuous view plays a page into the raster of one it no longer
// keeps: every pixel is as a fresh raster has it, whatever page, zoom or
// size the raster held before.
TEST(PagePaint, APagePlayedIntoARecycledRasterEqualsAFreshOne) {
  TIxaPreview p;
  p.LoadFromFile(IXA_SOURCE_DIR "/examples/sample.ixa");
  struct TCase {
    int32_t Page, Zoom;
  };
  // Portrait and landscape pages in turn, and one zoom after another.
  const TCase cases[] = {{1, 100}, {2, 100}, {3, 100}, {1, 150}, {1, 100}, {3, 75}, {2, 100}};
  std::unique_ptr<TIxaRasterSurface> recycled;
  for (const TCase& c : cases) {
    SCOPED_TRACE("page " + std::to_string(c.Page) + " at " + std::to_string(c.Zoom) + " %");
    p.SetPage(c.Page);
    p.SetZoom(c.Zoom);
    const auto fresh = RenderPreviewPage(p, 1);
    auto again = RenderPreviewPage(p, 1, std::move(recycled));
    ASSERT_EQ(again->Width(), fresh->Width());
    ASSERT_EQ(again->Height(), fresh->Height());
    int differing = 0;
    for (int y = 0; y < fresh->Height(); ++y)
      for (int x = 0; x < fresh->Width(); ++x)
        differing += fresh->Pixels()[y * fresh->StridePixels() + x] != again->Pixels()[y * again->StridePixels() + x];
    EXPECT_EQ(differing, 0);
    recycled = std::move(again);
  }
}

}  // namespace
}  // namespace ixa
