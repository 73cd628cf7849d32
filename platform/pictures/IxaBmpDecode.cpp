#include <string>

#include "platform/pictures/IxaBmpHeaders.h"
#include "platform/pictures/IxaDibDecode.h"
#include "platform/pictures/IxaImageDecoders.h"

namespace ixa {

TArgbImage DecodeBmpFile(std::span<const uint8_t> data, int64_t maxPixels) {
  const bool complete = data.size() >= kBmpFileHeaderSize + 4;
  const TIxaBmpFileHeader file = complete ? ReadBmpFileHeader(data.data()) : TIxaBmpFileHeader{};
  if (file.bfType != kBmpSignature) throw EInvalidGraphic("Bitmap: file header missing");
  const std::span<const uint8_t> rest = data.subspan(kBmpFileHeaderSize);
  const TDibHeader header = ReadDibHeader(rest);
  // The offset in the file header is right for files that leave a gap (or a
  // colour profile) before the pixels; where it points into the header or
  // past the end, the pixels are taken to follow the colour table.
  uint64_t bitsAt = header.PackedBitsOffset();
  const uint64_t offBits = file.bfOffBits;
  if (offBits >= kBmpFileHeaderSize + bitsAt && offBits < data.size()) bitsAt = offBits - kBmpFileHeaderSize;
  if (bitsAt > rest.size())
    throw EInvalidGraphic("Bitmap: colour table of " + std::to_string(header.ColorCount) +
                          " entries runs past the end of the file");
  TDibDecodeOptions options;
  options.MaxPixels = maxPixels;
  return DecodeDib(rest.first(static_cast<size_t>(bitsAt)), rest.subspan(static_cast<size_t>(bitsAt)), options);
}

}  // namespace ixa
