// Device-independent bitmaps: header and pixel spans cut from the input.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/IxaDibDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  // First two bytes: where the header ends; third: decoding options.
  const size_t headerSize = (data[0] | (data[1] << 8)) % (size - 3 + 1);
  const uint8_t flags = data[2];
  std::span<const uint8_t> rest(data + 3, size - 3);
  ixa::TDibDecodeOptions options;
  options.AlphaIn32BitRgb = flags & 1;
  options.MaxPixels = 4'000'000;  // keeps runs fast; the full limit is tested apart
  (void)ixa::TryDecodeDib(rest.first(headerSize), rest.subspan(headerSize), options);
  return 0;
}
