#include <png.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/pictures/IxaImageDecoders.h"

namespace ixa {

namespace {

// Deflate expands at most 1032-fold and a row holds at least one bit per
// pixel, so a picture larger than this cannot come from the data; refusing it
// keeps allocations proportional to the input.
constexpr int64_t KPngPixelsPerByte = 1032 * 8 * 2;
constexpr int64_t KPngSlackPixels = 1 << 20;

// Frees what the simplified reader holds, also when we leave by an exception.
struct TPngImageGuard {
  png_image* Image;
  ~TPngImageGuard() { png_image_free(Image); }
};

}  // namespace

bool HasPngSignature(std::span<const uint8_t> data) {
  static constexpr uint8_t KSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  return data.size() >= 8 && std::memcmp(data.data(), KSignature, 8) == 0;
}

// The simplified reader keeps libpng's setjmp/longjmp error handling inside
// libpng, so no C++ frame is ever jumped over.
TArgbImage DecodePng(std::span<const uint8_t> data, int64_t maxPixels) {
  if (!HasPngSignature(data)) throw EInvalidGraphic("PNG: signature missing");
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  TPngImageGuard guard{&image};
  if (!png_image_begin_read_from_memory(&image, data.data(), data.size()))
    throw EInvalidGraphic(std::string("PNG: ") + image.message);
  const int64_t proportional = static_cast<int64_t>(data.size()) * KPngPixelsPerByte + KPngSlackPixels;
  CheckImageSize(image.width, image.height, std::min(maxPixels, proportional), "PNG");
  // 16-bit files without colour-space chunks are sRGB in practice; without
  // the flag libpng takes them as linear and brightens them.
  image.flags |= PNG_IMAGE_FLAG_16BIT_sRGB;
  image.format = PNG_FORMAT_RGBA;  // 8 bits a channel, straight alpha, sRGB
  TArgbImage result = MakeArgbImage(image.width, image.height, maxPixels, "PNG");
  // The rows are written into the pixel buffer as bytes and turned into
  // premultiplied words in place.
  auto* bytes = reinterpret_cast<uint8_t*>(result.Pixels.data());
  if (!png_image_finish_read(&image, nullptr, bytes, static_cast<png_int_32>(image.width * 4), nullptr))
    throw EInvalidGraphic(std::string("PNG: ") + image.message);
  for (uint32_t& pixel : result.Pixels) {
    const auto* p = reinterpret_cast<const uint8_t*>(&pixel);
    pixel = PremultipliedArgb(p[3], p[0], p[1], p[2]);
  }
  return result;
}

}  // namespace ixa
