// GIF files through the giflib wrapper, drawn once decoded.
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzSurface.h"
#include "platform/pictures/IxaImageDecoders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  try {
    // A lower limit than the real one keeps runs fast; the limit itself is tested apart.
    ixa::fuzz::DrawImage(ixa::DecodeGif(std::span<const uint8_t>(data, size), 4'000'000));
  } catch (const ixa::EInvalidGraphic&) {
  }
  return 0;
}
