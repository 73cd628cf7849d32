// One recording surface for a whole fuzzing run: drawing what was decoded
// exercises the calls the pictures make, without a page to rasterise.
#pragma once

#include <memory>

#include "platform/dc/IxaGdi.h"
#include "platform/pictures/IxaArgbImage.h"
#include "platform/surfaces/IxaSurface.h"

namespace ixa::fuzz {

inline TIxaRecordingSurface& Surface() {
  static const std::unique_ptr<TIxaRecordingSurface> surface = [] {
    TDevicePage page;
    page.DpiX = page.DpiY = 96;
    return CreateRecordingSurface(page);
  }();
  surface->ClearLog();
  return *surface;
}

inline void DrawImage(const TArgbImage& image) {
  if (image.Empty()) return;
  StretchArgbPixels(Surface().Handle(), 0, 0, 50, 50, image.Pixels.data(), image.Width, image.Height, image.Width);
}

}  // namespace ixa::fuzz
