// Enhanced and placeable Windows metafiles: header checks and playback onto
// a recording surface, into an ordinary and a mirrored rectangle.
#include <cstddef>
#include <cstdint>
#include <span>

#include "FuzzSurface.h"
#include "platform/metafiles/IxaMetafile.h"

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
  return 0;
}
