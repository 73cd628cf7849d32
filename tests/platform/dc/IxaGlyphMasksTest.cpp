// Text on pixel surfaces drawn from cached glyph coverage must look like the
// glyph outlines filled where they lie, stay within the clip, leave alone
// what it cannot place exactly, and keep its cache within its bound.
#include <gtest/gtest.h>

#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/base/IxaCairoHandles.h"
#include "platform/dc/IxaGlyphMasks.h"
#include "platform/text/IxaFontEngine.h"
#include "platform/text/IxaGlyphRun.h"
#include "tests/support/RealisedFonts.h"

namespace ixa {
namespace {

using test::RealisedFont;

// A white ARGB page with draw() done on it in black.
TOwned<cairo_surface_t> Page(int width, int height, const std::function<void(cairo_t*)>& draw) {
  TOwned<cairo_surface_t> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
  const TOwned<cairo_t> cr(cairo_create(surface.get()));
  cairo_set_source_rgb(cr.get(), 1, 1, 1);
  cairo_paint(cr.get());
  cairo_set_source_rgb(cr.get(), 0, 0, 0);
  draw(cr.get());
  // Cairo may hold drawing back, so the surface is flushed before Grey reads its pixel memory
  // directly.
  cairo_surface_flush(surface.get());
  return surface;
}

void Outlines(cairo_t* cr, const TIxaGlyphRun& run) {
  cairo_set_scaled_font(cr, run.Font);
  cairo_glyph_path(cr, run.Glyphs.data(), static_cast<int>(run.Glyphs.size()));
  cairo_fill(cr);
}

// Reads the lowest byte of the pixel, blue in cairo's ARGB32. For black on opaque white one
// channel is enough: 255 is bare paper, 0 full ink. The stride counts bytes, hence the cast to
// pixels only after the row is found.
int Grey(cairo_surface_t* s, int x, int y) {
  const auto* row = cairo_image_surface_get_data(s) + y * cairo_image_surface_get_stride(s);
  return reinterpret_cast<const uint32_t*>(row)[x] & 0xFF;
}

TEST(GlyphMasks, TextLooksAsItsOutlinesFilledAtEveryScaleAndOffset) {
  const auto font = RealisedFont(u"Arial", -100);
  const std::u16string text = u"Hamburgefonstiv 0123456789, \u00c4rger \u00fcber Stra\u00dfen!";
  struct TCase {
    double Scale, X, Y;
  };
  // The first offset lies on whole pixels, the others between them, so coverage has to be right
  // for fractions of a pixel too. At scale 0.16 a length of 100 units comes to 16 pixels.
  for (const TCase c : {TCase{0.16, 3, 5}, TCase{0.16, 3.3, 5.55}, TCase{0.1337, 7.81, 2.06}, TCase{0.5, 1.5, 0.25}}) {
    SCOPED_TRACE("scale " + std::to_string(c.Scale) + " at " + std::to_string(c.X) + "," + std::to_string(c.Y));
    const TIxaGlyphRun run = *font->Glyphs(text, nullptr);
    // Translating first keeps the offset in pixels: a point p lands at p * Scale + offset. In the
    // other order the offset would shrink with the scale.
    auto place = [&](cairo_t* cr) {
      cairo_translate(cr, c.X, c.Y);
      cairo_scale(cr, c.Scale, c.Scale);
    };
    bool masked = false;
    const auto a = Page(1300, 80, [&](cairo_t* cr) { place(cr), masked = DrawGlyphMasks(cr, run); });
    const auto b = Page(1300, 80, [&](cairo_t* cr) { place(cr), Outlines(cr, run); });
    ASSERT_TRUE(masked);
    // Two measures work together. The ink totals may differ by one percent, which catches lost or
    // doubled glyphs; the worst single pixel may differ by 255 / 8 + 8 = 39 levels, which catches
    // glyphs that are present but shifted.
    long inkA = 0, inkB = 0;
    int worst = 0;
    for (int y = 0; y < 80; ++y)
      for (int x = 0; x < 1300; ++x) {
        inkA += 255 - Grey(a.get(), x, y);
        inkB += 255 - Grey(b.get(), x, y);
        worst = std::max(worst, std::abs(Grey(a.get(), x, y) - Grey(b.get(), x, y)));
      }
    // Guards the division below and shows that the reference drew something, as two blank pages
    // would otherwise agree.
    ASSERT_GT(inkB, 0);
    EXPECT_NEAR(double(inkA) / inkB, 1.0, 0.01);
    // An eighth of a pixel at most, on one edge of a stroke.
    EXPECT_LE(worst, 255 / 8 + 8);
  }
}

TEST(GlyphMasks, TheClipHolds) {
  const auto font = RealisedFont(u"Arial", -100);
  const TIxaGlyphRun run = *font->Glyphs(u"MMMMMMMM", nullptr);
  const auto page = Page(200, 40, [&](cairo_t* cr) {
    // The clip is set before the transform, so it covers pixel columns 50 to 99 exactly, with no
    // partly covered edge to blur the check below.
    cairo_rectangle(cr, 50, 0, 50, 40);
    cairo_clip(cr);
    cairo_translate(cr, 2, 4);
    cairo_scale(cr, 0.3, 0.3);
    ASSERT_TRUE(DrawGlyphMasks(cr, run));
  });
  int insideInk = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 200; ++x) {
      if (x < 50 || x >= 100)
        ASSERT_EQ(Grey(page.get(), x, y), 255) << x << "," << y;
      else
        insideInk += 255 - Grey(page.get(), x, y);
    }
  EXPECT_GT(insideInk, 0);
}

// A refusal has two halves: the call returns false, and the page is still wholly white, so a
// caller can draw the outlines instead without doubling any ink.
TEST(GlyphMasks, PlacementsItCannotKeepExactAreLeftToTheOutlines) {
  const auto font = RealisedFont(u"Arial", -100);
  const TIxaGlyphRun run = *font->Glyphs(u"Text", nullptr);
  struct TCase {
    const char* What;
    std::function<void(cairo_t*)> Setup;
  };
  const TCase cases[] = {
      {"rotated", [](cairo_t* cr) { cairo_rotate(cr, 0.3); }},
      {"mirrored", [](cairo_t* cr) { cairo_scale(cr, -0.2, 0.2); }},
      {"glyphs larger than a glyph mask holds", [](cairo_t* cr) { cairo_scale(cr, 8, 8); }},
      {"a surface of twice the pixels",
       [](cairo_t* cr) { cairo_surface_set_device_scale(cairo_get_target(cr), 2, 2); }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    bool drawn = true;
    const auto page = Page(100, 100, [&](cairo_t* cr) {
      cairo_translate(cr, 50, 50);
      c.Setup(cr);
      drawn = DrawGlyphMasks(cr, run);
    });
    EXPECT_FALSE(drawn);
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 100; ++x) ASSERT_EQ(Grey(page.get(), x, y), 255);
  }
  // A recording surface stores drawing operations and has no pixels to blend coverage into.
  const TOwned<cairo_surface_t> recording(cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr));
  const TOwned<cairo_t> cr(cairo_create(recording.get()));
  EXPECT_FALSE(DrawGlyphMasks(cr.get(), run)) << "only pixel surfaces";
}

TEST(GlyphMasks, TheCacheStaysWithinItsBound) {
  const auto font = RealisedFont(u"Times New Roman", -100);
  const TIxaGlyphRun run = *font->Glyphs(u"The quick brown fox jumps over the lazy dog 0123456789", nullptr);
  // A viewer zooming through sizes: every size renders every glyph anew.
  const TOwned<cairo_surface_t> surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3000, 400));
  const TOwned<cairo_t> cr(cairo_create(surface.get()));
  size_t largest = 0;
  for (int step = 0; step < 400; ++step) {
    // Without the reset each step's translation and scale would multiply onto those before. The
    // scale runs from 0.2 to 0.2 + 399 * 0.0075 = 3.1925.
    cairo_identity_matrix(cr.get());
    cairo_translate(cr.get(), 0.37 * step, 20 + 0.13 * step);
    const double scale = 0.2 + step * 0.0075;
    cairo_scale(cr.get(), scale, scale);
    ASSERT_TRUE(DrawGlyphMasks(cr.get(), run)) << step;
    // Sampled after each draw because the bound must hold all along, not just at the end, when
    // entries may have been dropped.
    largest = std::max(largest, GlyphMaskBytes());
  }
  EXPECT_LE(largest, kMaxGlyphMaskBytes);
  EXPECT_GT(largest, kMaxGlyphMaskBytes / 2) << "the walk should have filled the cache";
}

}  // namespace
}  // namespace ixa
