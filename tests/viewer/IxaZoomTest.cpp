// Paper on screen and the fitted zooms.
#include "viewer/IxaZoom.h"

#include <gtest/gtest.h>

#include "printing/IxaPrinterSetup.h"

namespace ixa {
namespace {

// Checks the arithmetic between paper in inches, a zoom in percent and pixels on screen.
// PaperPixels goes from a zoom to pixels, the fit functions go from a preview's pixels back to a
// zoom, and PaperOf takes the sheet from a printer setup.
constexpr TPaperSize Letter{8.5, 11.0};

TEST(ZoomTest, TheListHoldsTenModesInOrdinalOrder) {
  ASSERT_EQ(ZoomCaptions().size(), 10u);
  EXPECT_EQ(ZoomCaptions()[az100], "100%");
  EXPECT_EQ(ZoomCaptions()[azWidth], "Page Width");
  EXPECT_EQ(ZoomCaptions()[azPage], "Whole Page");
  EXPECT_EQ(ZoomPercent(az200), 200);
  EXPECT_EQ(ZoomPercent(az10), 10);
  // The fitted mode has no percent of its own, and 0 says so.
  EXPECT_EQ(ZoomPercent(azPage), 0);
}

TEST(ZoomTest, PaperPixelsAtAZoom) {
  struct TCase {
    TPaperSize Paper;
    int32_t Zoom, Ppi;
    TPaperPixels Expected;
  };
  // 8.5 inches * 96 * 45 % = 367.2, which rounds to 367.
  const TCase cases[] = {
      {Letter, 45, 96, {367, 475}},          {Letter, 100, 96, {816, 1056}},   {Letter, 200, 96, {1632, 2112}},
      {{11.69, 8.27}, 100, 96, {1122, 794}}, {Letter, 100, 192, {1632, 2112}},
  };
  for (const TCase& c : cases) EXPECT_EQ(PaperPixels(c.Paper, c.Zoom, c.Ppi), c.Expected) << c.Zoom;
}

TEST(ZoomTest, PaperPixelsRoundHalvesToEven) {
  // 1 inch at 50 % of 5 ppi is 2.5 pixels, and 1.5 inches 3.75.
  EXPECT_EQ(PaperPixels({1.0, 1.5}, 50, 5), (TPaperPixels{2, 4}));
  // The width's tie goes up to 8 but the height's 2.5 goes down to 2.
  EXPECT_EQ(PaperPixels({3.0, 1.0}, 50, 5), (TPaperPixels{8, 2}));  // 7.5 → 8
}

TEST(ZoomTest, FittedZoomsOfA700By500Preview) {
  // The plain ratio 700 / 816 would be 85.8 %; the smaller result leaves space beside the sheet.
  EXPECT_EQ(FitWidthZoom(700, Letter, 96, 100), 84);
  EXPECT_EQ(FitHeightZoom(500, Letter, 96, 100), 45);
  // 700 / 500 = 1.4 is wider than the sheet's 0.77, so height is the limit.
  EXPECT_FALSE(FitPageUsesWidth(700, 500, Letter));
  // A tall narrow preview fits the width.
  EXPECT_TRUE(FitPageUsesWidth(300, 900, Letter));
}

TEST(ZoomTest, EqualProportionsFitTheHeight) { EXPECT_FALSE(FitPageUsesWidth(85, 110, Letter)); }

TEST(ZoomTest, FitsWithoutExtentKeepTheZoomAndTinyFitsStayPositive) {
  // With nothing to divide by or into, the last argument, the present zoom, is returned.
  EXPECT_EQ(FitWidthZoom(0, Letter, 96, 75), 75);
  EXPECT_EQ(FitHeightZoom(-5, Letter, 96, 75), 75);
  EXPECT_EQ(FitWidthZoom(700, {0, 11}, 96, 75), 75);
  EXPECT_EQ(FitWidthZoom(10, Letter, 96, 75), MinZoom);
  EXPECT_FALSE(FitPageUsesWidth(0, 500, Letter));
}

TEST(ZoomTest, PaperOfASetupTurnsForLandscapeAndSurvivesNonsense) {
  TIxaPrinterSetup setup;
  setup.SetPaperSize(1);  // Letter
  EXPECT_DOUBLE_EQ(PaperOf(setup).Width, 8.5);
  setup.SetOrientation(2);
  EXPECT_DOUBLE_EQ(PaperOf(setup).Width, 11.0);
  EXPECT_DOUBLE_EQ(PaperOf(setup).Length, 8.5);
  TIxaPrinterSetup custom;
  custom.SetPaperSize(256);
  // An impossible width or length is replaced by Letter's.
  custom.SetWidth(0);
  custom.SetLength(1e9);
  EXPECT_DOUBLE_EQ(PaperOf(custom).Width, 8.5);
  EXPECT_DOUBLE_EQ(PaperOf(custom).Length, 11.0);
}

}  // namespace
}  // namespace ixa
