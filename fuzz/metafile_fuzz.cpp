// Enhanced and placeable Windows metafiles: header checks and playback onto
// a recording surface, into an ordinary and a mirrored rectangle, then onto
// a small raster page, where gradient fills, pattern brushes, clip paths and
// raster operations reach the pixels.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "FuzzSurface.h"
#include "platform/metafiles/IxaMetafile.h"

namespace {

ixa::TIxaRasterSurface& RasterPage() {
  static const std::unique_ptr<ixa::TIxaRasterSurface> surface = [] {
    ixa::TDevicePage page;
    page.DpiX = page.DpiY = 96;
    page.WidthInches = 320 / 96.0;
    page.HeightInches = 220 / 96.0;
    return ixa::CreateRasterSurface(page);
  }();
  surface->StartPage(surface->CurrentPage());
  return *surface;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  try {
    (void)ixa::ReadMetafileHeader(bytes);
  } catch (const ixa::EInvalidGraphic&) {
    return 0;
  }
  const ixa::HDC dc = ixa::fuzz::Surface().Handle();
  ixa::PlayMetafile(dc, bytes, {10, 10, 300, 200});
  ixa::PlayMetafile(dc, bytes, {300, 200, 10, 10});
  ixa::PlayMetafile(RasterPage().Handle(), bytes, {10, 10, 300, 200});
  return 0;
}
