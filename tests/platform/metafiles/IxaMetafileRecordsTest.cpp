// Metafile records that draw more than lines and fills: gradient fills,
// PolyTextOut, AngleArc and pattern brushes, from the fixtures that
// tests/data/metafiles/make_metafiles.py writes.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/metafiles/IxaMetafile.h"
#include "platform/surfaces/IxaSurface.h"
#include "tests/support/IxaImageCompare.h"
#include "tests/support/SurfaceTestUtil.h"

namespace ixa {
namespace {

using test::RgbAt;

std::vector<uint8_t> Fixture(const std::string& name) {
  std::ifstream in(std::string(IXA_TEST_DATA) + "/metafiles/" + name, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The fixture drawn 1:1 onto a 96 dpi page of 100 x 60 pixels.
std::unique_ptr<TIxaRasterSurface> Played(const std::string& name, int width = 100, int height = 60) {
  const std::vector<uint8_t> bytes = Fixture(name);
  EXPECT_FALSE(bytes.empty()) << name;
  auto page = test::RasterPage(96, width / 96.0, height / 96.0);
  PlayMetafile(page->Handle(), bytes, {0, 0, width, height});
  return page;
}

struct TChannels {
  int R, G, B;
};
TChannels Channels(uint32_t rgb) { return {int(rgb >> 16), int((rgb >> 8) & 0xFF), int(rgb & 0xFF)}; }

TEST(MetafileRecords, RectangleGradientsShadeAlongTheirAxis) {
  auto page = Played("gradient_rect.emf");
  // Red to blue from x 10 to 90 (y 5 to 25).
  const TChannels left = Channels(RgbAt(*page, 11, 15)), middle = Channels(RgbAt(*page, 50, 15)),
                  right = Channels(RgbAt(*page, 88, 15));
  EXPECT_GT(left.R, 240);
  EXPECT_LT(left.B, 15);
  EXPECT_NEAR(middle.R, 128, 8);
  EXPECT_NEAR(middle.B, 128, 8);
  EXPECT_GT(right.B, 240);
  EXPECT_EQ(RgbAt(*page, 50, 6), RgbAt(*page, 50, 24)) << "constant from top to bottom";
  EXPECT_EQ(RgbAt(*page, 5, 15), 0xFFFFFFu) << "nothing left of the rectangle";
  // Green to yellow from y 30 to 55: red rises, green stays.
  const TChannels top = Channels(RgbAt(*page, 50, 31)), bottom = Channels(RgbAt(*page, 50, 54));
  EXPECT_LT(top.R, 20);
  EXPECT_GT(bottom.R, 235);
  EXPECT_GT(top.G, 250);
  EXPECT_GT(bottom.G, 250);
  EXPECT_EQ(RgbAt(*page, 12, 42), RgbAt(*page, 85, 42)) << "constant from side to side";
}

TEST(MetafileRecords, TriangleGradientsShadeBetweenTheirCorners) {
  auto page = Played("gradient_triangle.emf");
  // Corners: red (10,55), green (90,55), blue (50,5).
  const TChannels nearRed = Channels(RgbAt(*page, 14, 53)), nearGreen = Channels(RgbAt(*page, 85, 53)),
                  nearBlue = Channels(RgbAt(*page, 50, 9)), centre = Channels(RgbAt(*page, 50, 38));
  EXPECT_GT(nearRed.R, 200);
  EXPECT_GT(nearGreen.G, 200);
  EXPECT_GT(nearBlue.B, 200);
  // The centroid (50, 38.3) takes a third of each.
  EXPECT_NEAR(centre.R, 85, 20);
  EXPECT_NEAR(centre.G, 85, 20);
  EXPECT_NEAR(centre.B, 85, 20);
  EXPECT_EQ(RgbAt(*page, 15, 10), 0xFFFFFFu) << "outside the triangle";
  EXPECT_EQ(RgbAt(*page, 85, 10), 0xFFFFFFu) << "outside the triangle";
}

TEST(MetafileRecords, PolyTextOutDrawsEveryString) {
  auto page = Played("polytextout.emf");
  // Four strings, wide and narrow, at (5,5), (55,5), (5,32) and (55,32).
  const struct { int Left, Top; } boxes[] = {{5, 5}, {55, 5}, {5, 32}, {55, 32}};
  for (const auto& b : boxes)
    EXPECT_GT(test::CountNonWhite(*page, b.Left, b.Top, b.Left + 40, b.Top + 24), 40) << b.Left << "," << b.Top;
  EXPECT_EQ(test::CountNonWhite(*page, 0, 0, 4, 60), 0);
}

TEST(MetafileRecords, AngleArcDrawsTheLineAndTheArcAbove) {
  auto page = Played("anglearc.emf");
  // The line from (5,50) to the arc's start at (80,50).
  EXPECT_NE(RgbAt(*page, 30, 50), 0xFFFFFFu);
  // Counter-clockwise from 0 to 180 degrees: over the top, (50,20).
  EXPECT_GT(test::CountNonWhite(*page, 47, 18, 53, 23), 4);
  EXPECT_EQ(test::CountNonWhite(*page, 30, 55, 70, 60), 0) << "nothing below the centre line";
  // Ends at (20,50): left of that, only the line from (5,50).
  EXPECT_GT(test::CountNonWhite(*page, 18, 40, 23, 48), 0);
}

TEST(MetafileRecords, PatternBrushesTileTheirPixels) {
  auto page = Played("pattern_brush.emf");
  // The 2 x 2 colour pattern repeats from the device origin.
  const uint32_t cells[2][2] = {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFF00}};
  for (int y = 10; y < 14; ++y)
    for (int x = 10; x < 14; ++x) EXPECT_EQ(RgbAt(*page, x, y), cells[y % 2][x % 2]) << x << "," << y;
  // The monochrome checker in the text (red) and background (teal) colours.
  for (int y = 10; y < 12; ++y)
    for (int x = 70; x < 72; ++x) EXPECT_EQ(RgbAt(*page, x, y), (x + y) % 2 ? 0x00C0C0u : 0xC00000u) << x << "," << y;
}

TEST(MetafileRecords, PlaceablePatternBrushesTileTheirPixels) {
  auto page = Played("pattern_brush.wmf", 40, 40);
  const uint32_t cells[2][2] = {{0xFF0000, 0x00FF00}, {0x0000FF, 0xFFFF00}};
  for (int y = 10; y < 14; ++y)
    for (int x = 10; x < 14; ++x) EXPECT_EQ(RgbAt(*page, x, y), cells[y % 2][x % 2]) << x << "," << y;
}

// The whole pictures, kept so that any change in how they draw shows.
TEST(MetafileRecords, MatchReferences) {
  for (const char* name : {"gradient_rect", "gradient_triangle", "anglearc", "pattern_brush"}) {
    SCOPED_TRACE(name);
    auto page = Played(std::string(name) + ".emf");
    test::ExpectMatchesReference(*page, std::string("metafile_") + name, 16, 0.002);
  }
}

}  // namespace
}  // namespace ixa
