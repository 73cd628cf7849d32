// Comparing a raster surface with a small reference PNG in tests/data.
// With IXA_WRITE_REFERENCES=1 in the environment the reference is written
// instead (look at it before committing it).
#pragma once

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "platform/surfaces/IxaSurface.h"

namespace ixa::test {

struct TImageDifference {
  int Differing = 0;  // pixels whose largest channel difference exceeds the tolerance
  int Total = 0;
  std::string Problem;  // set when the images cannot be compared
};

inline TImageDifference CompareWithPng(const TIxaRasterSurface& surface, const std::string& pngFile, int tolerance) {
  TImageDifference result;
  cairo_surface_t* reference = cairo_image_surface_create_from_png(pngFile.c_str());
  if (cairo_surface_status(reference) != CAIRO_STATUS_SUCCESS) {
    result.Problem = "cannot read " + pngFile;
    cairo_surface_destroy(reference);
    return result;
  }
  const int w = cairo_image_surface_get_width(reference), h = cairo_image_surface_get_height(reference);
  if (w != surface.Width() || h != surface.Height()) {
    result.Problem = "size " + std::to_string(surface.Width()) + "x" + std::to_string(surface.Height()) +
                     " differs from the reference's " + std::to_string(w) + "x" + std::to_string(h);
    cairo_surface_destroy(reference);
    return result;
  }
  cairo_surface_flush(reference);
  const unsigned char* data = cairo_image_surface_get_data(reference);
  const int stride = cairo_image_surface_get_stride(reference);
  const bool hasAlpha = cairo_image_surface_get_format(reference) == CAIRO_FORMAT_ARGB32;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint32_t ref = reinterpret_cast<const uint32_t*>(data + y * stride)[x];
      if (!hasAlpha) ref |= 0xFF000000u;
      const uint32_t got = surface.Pixels()[y * surface.StridePixels() + x];
      int worst = 0;
      for (int shift = 0; shift < 32; shift += 8) {
        const int d = std::abs(int((ref >> shift) & 0xFF) - int((got >> shift) & 0xFF));
        worst = std::max(worst, d);
      }
      if (worst > tolerance) ++result.Differing;
    }
  }
  result.Total = w * h;
  cairo_surface_destroy(reference);
  return result;
}

// Expects the surface to match tests/data/NAME.png: at most maxShare of the
// pixels may differ by more than tolerance in any channel.
inline void ExpectMatchesReference(const TIxaRasterSurface& surface, const std::string& name, int tolerance = 48,
                                   double maxShare = 0.004) {
  const std::string file = std::string(IXA_TEST_DATA) + "/" + name + ".png";
  const char* write = std::getenv("IXA_WRITE_REFERENCES");
  if (write && std::string(write) == "1") {
    surface.WritePng(file);
    GTEST_SKIP() << "wrote " << file;
  }
  const TImageDifference diff = CompareWithPng(surface, file, tolerance);
  ASSERT_TRUE(diff.Problem.empty()) << diff.Problem;
  EXPECT_LE(diff.Differing, static_cast<int>(diff.Total * maxShare))
      << diff.Differing << " of " << diff.Total << " pixels differ from " << file;
  if (diff.Differing > static_cast<int>(diff.Total * maxShare)) {
    const std::string actual = std::string(IXA_BINARY_DIR) + "/" + name + ".actual.png";
    surface.WritePng(actual);
    ADD_FAILURE() << "the drawing is in " << actual;
  }
}

}  // namespace ixa::test
