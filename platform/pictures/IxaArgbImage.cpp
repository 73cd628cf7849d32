#include "platform/pictures/IxaArgbImage.h"

#include <climits>

namespace ixa {

void CheckImageSize(int64_t width, int64_t height, int64_t maxPixels, const char* what) {
  if (width <= 0 || height <= 0)
    throw EInvalidGraphic(std::string(what) + ": empty or negative size (" + std::to_string(width) + " x " +
                          std::to_string(height) + ")");
  // Each factor is below 2^31 here, so the product fits 64 bits.
  if (width > INT_MAX || height > INT_MAX || width * height > maxPixels)
    throw EInvalidGraphic(std::string(what) + ": picture of " + std::to_string(width) + " x " + std::to_string(height) +
                          " pixels is too large (limit " + std::to_string(maxPixels) + " pixels)");
}

TArgbImage MakeArgbImage(int64_t width, int64_t height, int64_t maxPixels, const char* what) {
  CheckImageSize(width, height, maxPixels, what);
  TArgbImage image;
  image.Width = static_cast<int>(width);
  image.Height = static_cast<int>(height);
  image.Pixels.assign(static_cast<size_t>(width * height), 0u);
  return image;
}

}  // namespace ixa
