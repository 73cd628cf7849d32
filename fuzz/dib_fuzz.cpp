// Device-independent bitmaps: header and pixel spans cut from the input,
// decoded and drawn, and handed to the context's DIB call as they are.
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzSurface.h"
#include "platform/pictures/IxaDibDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  // First two bytes: where the header ends; third: decoding options.
  const size_t headerSize = (data[0] | (data[1] << 8)) % (size - 3 + 1);
  const uint8_t flags = data[2];
  const std::span<const uint8_t> rest(data + 3, size - 3);
  ixa::TDibDecodeOptions options;
  options.AlphaIn32BitRgb = flags & 1;
  options.MaxPixels = 4'000'000;  // keeps runs fast; the full limit is tested apart
  const auto header = rest.first(headerSize), bits = rest.subspan(headerSize);
  if (auto image = ixa::TryDecodeDib(header, bits, options)) ixa::fuzz::DrawImage(*image);
  if (flags & 2)
    ixa::StretchDIBits(ixa::fuzz::Surface().Handle(), 0, 0, 40, 40, 0, 0, 8, 8, bits, header, ixa::DIB_RGB_COLORS,
                       ixa::SRCCOPY);
  return 0;
}
