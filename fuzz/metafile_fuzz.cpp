// Enhanced and placeable Windows metafiles: header checks and playback.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/IxaArgbImage.h"
#include "platform/IxaMetafile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);
  try {
    (void)ixa::ReadMetafileHeader(bytes);
  } catch (const ixa::EInvalidGraphic&) {
  }
  return 0;
}
