// What the viewer shows at a zoom is what ixaconvert draws at the same
// resolution: the preview's page raster at 50, 75 and 150 %, at a fitted zoom
// and on a screen of two pixels per point, equals the page played at 100 % at
// the screen's resolution times the zoom, for every record type and every
// report fixture. Both are the same pixel grid at the same resolution, so no
// pixel may differ by more than kTolerance in any channel.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "tests/support/ZoomCases.h"
#include "viewer/IxaPreview.h"
#include "viewer/gtk/IxaGtkPagePaint.h"

namespace ixa::test {
namespace {

// Rounding of anti-aliased edges is all that may differ.
constexpr int kTolerance = 8;

struct TViewCase {
  const char* Name;
  std::function<void(TIxaPreview&)> Apply;  // sets the zoom
  int Scale;                                // device pixels per screen pixel
  int Dpi;                                  // the resolution the raster must equal
};

// Page Width fits a preview 77 % as wide as the paper at 100 % to 75 %
// (the width's percentage, rounded, less 2).
void FitWidthTo75(TIxaPreview& p) {
  p.SetIxaZoom(az100);
  p.Resize(static_cast<int32_t>(std::lround(p.PaperBox().Width * 0.77)), 4000);
  p.SetIxaZoom(azWidth);
}

const TViewCase kViews[] = {
    {"50 %", [](TIxaPreview& p) { p.SetIxaZoom(az50); }, 1, 48},
    {"75 %", [](TIxaPreview& p) { p.SetIxaZoom(az75); }, 1, 72},
    {"150 %", [](TIxaPreview& p) { p.SetIxaZoom(az150); }, 1, 144},
    {"Page Width fitted to 75 %", FitWidthTo75, 1, 72},
    {"50 % on a screen of two pixels per point", [](TIxaPreview& p) { p.SetIxaZoom(az50); }, 2, 96},
};

// The views of every page of the preview's document; reference pages come
// from a document of their own, loaded by load.
void ExpectViewsEqualTheResolution(TIxaPreview& p, const std::function<std::unique_ptr<TIxaIxaFile>()>& load) {
  const std::unique_ptr<TIxaIxaFile> reference = load();
  for (int32_t page = 1; page <= p.PageCount(); ++page) {
    p.SetPage(page);
    for (const TViewCase& view : kViews) {
      SCOPED_TRACE(std::string(view.Name) + ", page " + std::to_string(page));
      view.Apply(p);
      ASSERT_EQ(p.Zoom() * 96 * view.Scale, view.Dpi * 100);
      const auto shown = RenderPreviewPage(p, view.Scale);
      const auto atDpi = PlayedPage(*reference, page, view.Dpi, 100);
      ASSERT_EQ(shown->Width(), atDpi->Width());
      ASSERT_EQ(shown->Height(), atDpi->Height());
      EXPECT_EQ(DifferingPixels(*shown, *atDpi, kTolerance), 0);
    }
  }
}

TEST(PreviewZoomRaster, EveryRecordTypeIsShownAtAZoomAsDrawnAtTheSameResolution) {
  TIxaPreview p;
  p.LoadFromIxaFile(RecordEveryType());
  ASSERT_EQ(p.PageCount(), static_cast<int32_t>(EveryRecordTypeCases().size()));
  ExpectViewsEqualTheResolution(p, RecordEveryType);
}

TEST(PreviewZoomRaster, EveryFixturePageIsShownAtAZoomAsDrawnAtTheSameResolution) {
  for (const std::string& file : ZoomFixtureFiles()) {
    SCOPED_TRACE(file);
    TIxaPreview p;
    p.LoadFromFile(file);
    ExpectViewsEqualTheResolution(
        p,
        [&] {
          auto doc = std::make_unique<TIxaIxaFile>();
          doc->LoadFromFile(file);
          return doc;
        });
  }
}

}  // namespace
}  // namespace ixa::test
