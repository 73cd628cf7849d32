#include <string>

#include "platform/pictures/IxaDibDecode.h"
#include "platform/base/IxaEndian.h"
#include "platform/pictures/IxaImageDecoders.h"

namespace ixa {

TArgbImage DecodeBmpFile(std::span<const uint8_t> data, int64_t maxPixels) {
  constexpr size_t KFileHeader = 14;
  if (data.size() < KFileHeader + 4 || data[0] != 'B' || data[1] != 'M')
    throw EInvalidGraphic("Bitmap: file header missing");
  const std::span<const uint8_t> rest = data.subspan(KFileHeader);
  const TDibHeader header = ReadDibHeader(rest);
  // The offset in the file header is right for files that leave a gap (or a
  // colour profile) before the pixels; where it points into the header or
  // past the end, the pixels are taken to follow the colour table.
  uint64_t bitsAt = header.PackedBitsOffset();
  const uint64_t offBits = GetLE32(data.data() + 10);
  if (offBits >= KFileHeader + bitsAt && offBits < data.size()) bitsAt = offBits - KFileHeader;
  if (bitsAt > rest.size())
    throw EInvalidGraphic("Bitmap: colour table of " + std::to_string(header.ColorCount) +
                          " entries runs past the end of the file");
  TDibDecodeOptions options;
  options.MaxPixels = maxPixels;
  return DecodeDib(rest.first(static_cast<size_t>(bitsAt)), rest.subspan(static_cast<size_t>(bitsAt)), options);
}

}  // namespace ixa
