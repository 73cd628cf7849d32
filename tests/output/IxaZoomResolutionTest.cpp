// A zoom is a resolution: a page drawn as ixaconvert -r 96 -z Z draws it is
// the page drawn at -r 96*Z/100, record type by record type and for every
// report fixture. Both draw on the same pixel grid at the same resolution, so
// no pixel may differ by more than kTolerance in any channel.
#include <gtest/gtest.h>

#include <string>

#include "document/IxaFile.h"
#include "tests/support/ZoomCases.h"

namespace ixa::test {
namespace {

constexpr int kZooms[] = {50, 75, 150};
// Rounding of anti-aliased edges is all that may differ.
constexpr int kTolerance = 8;

void ExpectZoomIsAResolution(TIxaIxaFile& doc, int32_t page) {
  for (const int zoom : kZooms) {
    SCOPED_TRACE("zoom " + std::to_string(zoom) + " %, page " + std::to_string(page));
    const auto zoomed = PlayedPage(doc, page, 96, zoom);
    const auto atDpi = PlayedPage(doc, page, 96 * zoom / 100, 100);
    ASSERT_EQ(zoomed->Width(), atDpi->Width());
    ASSERT_EQ(zoomed->Height(), atDpi->Height());
    EXPECT_EQ(DifferingPixels(*zoomed, *atDpi, kTolerance), 0);
  }
}

TEST(ZoomResolution, EveryRecordTypeDrawsAtAZoomAsAtTheSameResolution) {
  const std::vector<TRecordTypeCase> cases = EveryRecordTypeCases();
  const auto doc = RecordEveryType();
  ASSERT_EQ(doc->PageCount(), static_cast<int32_t>(cases.size()));
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].Name);
    ExpectZoomIsAResolution(*doc, static_cast<int32_t>(i + 1));
  }
}

TEST(ZoomResolution, EveryFixturePageDrawsAtAZoomAsAtTheSameResolution) {
  for (const std::string& file : ZoomFixtureFiles()) {
    SCOPED_TRACE(file);
    TIxaIxaFile doc;
    doc.LoadFromFile(file);
    for (int32_t page = 1; page <= doc.PageCount(); ++page) ExpectZoomIsAResolution(doc, page);
  }
}

// The zoom lives in the device context only while the page plays: the
// context reports its own resolution again afterwards.
TEST(ZoomResolution, ThePageLeavesTheDeviceResolutionAsItFoundIt) {
  const auto doc = RecordEveryType();
  const TDevicePage layout = ExportDevicePage(*doc, 1, 96, 50);
  auto surface = CreateRasterSurface(layout);
  surface->StartPage(layout);
  doc->SetHorzScale(50);
  doc->SetVertScale(50);
  doc->PlayPage(surface->Handle(), 1);
  EXPECT_EQ(GetDeviceCaps(surface->Handle(), LOGPIXELSX), 96);
  EXPECT_EQ(GetDeviceCaps(surface->Handle(), LOGPIXELSY), 96);
  surface->EndPage();
}

}  // namespace
}  // namespace ixa::test
