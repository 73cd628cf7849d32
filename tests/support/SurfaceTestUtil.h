// Small pages to draw on in the rendering tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/surfaces/IxaSurface.h"

namespace ixa::test {

inline TDevicePage Page(int dpiX, int dpiY, double widthInches, double heightInches, int technology) {
  TDevicePage page;
  page.WidthInches = widthInches;
  page.HeightInches = heightInches;
  page.DpiX = dpiX;
  page.DpiY = dpiY;
  page.Technology = technology;
  return page;
}

// A white raster page, started.
inline std::unique_ptr<TIxaRasterSurface> RasterPage(int dpi, double widthInches = 1, double heightInches = 1) {
  const TDevicePage page = Page(dpi, dpi, widthInches, heightInches, DT_RASPRINTER);
  auto surface = CreateRasterSurface(page);
  surface->StartPage(page);
  return surface;
}

// A square screen of pixels at 96 dpi, not started.
inline std::unique_ptr<TIxaRasterSurface> DisplayRaster(int pixels = 40) {
  TDevicePage page;
  page.DpiX = page.DpiY = 96;
  page.WidthInches = page.HeightInches = pixels / 96.0;
  page.Technology = DT_RASDISPLAY;
  return CreateRasterSurface(page);
}

// A recording page, started, with an empty log.
inline std::unique_ptr<TIxaRecordingSurface> RecordingPage(int dpiX, int dpiY = 0, int technology = DT_RASPRINTER) {
  const TDevicePage page = Page(dpiX, dpiY ? dpiY : dpiX, 2, 2, technology);
  auto surface = CreateRecordingSurface(page);
  surface->StartPage(page);
  surface->ClearLog();
  return surface;
}

// 0xRRGGBB of an opaque device pixel.
inline uint32_t RgbAt(const TIxaRasterSurface& surface, int x, int y) {
  return surface.Pixels()[static_cast<size_t>(y) * surface.StridePixels() + x] & 0xFFFFFF;
}

inline int CountNonWhite(const TIxaRasterSurface& surface, int left, int top, int right, int bottom) {
  int count = 0;
  for (int y = top; y < bottom && y < surface.Height(); ++y)
    for (int x = left; x < right && x < surface.Width(); ++x) count += RgbAt(surface, x, y) != 0xFFFFFF;
  return count;
}

// The log lines of one call, by the call's name at the start of the line.
inline std::vector<std::string> CallsNamed(const TIxaRecordingSurface& surface, const std::string& name) {
  std::vector<std::string> out;
  for (const std::string& line : surface.Log())
    if (line.rfind(name, 0) == 0 &&
        (line.size() == name.size() || line[name.size()] == '(' || line[name.size()] == ' '))
      out.push_back(line);
  return out;
}

}  // namespace ixa::test
