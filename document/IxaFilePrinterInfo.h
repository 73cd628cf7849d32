// The fixed printer-information record of the report format (37 bytes, packed,
// little-endian). Older files (before version 3.0) store it without its last
// byte; collation then counts as on.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/IxaEndian.h"

namespace ixa {

struct TIxaFilePrinterInfo {
  static constexpr size_t Size = 37;
  static constexpr size_t ShortSize = 36;

  uint16_t Orientation = 0;
  uint16_t PaperSize = 0;
  double Length = 0;  // inches
  double Width = 0;   // inches
  uint16_t Scale = 0;
  uint16_t Copies = 0;
  uint16_t Source = 0;
  int16_t PrintQuality = 0;
  uint16_t Color = 0;
  uint16_t Duplex = 0;
  uint16_t YResolution = 0;
  uint16_t TTOption = 0;
  uint8_t CollatedCopies = 0;

  std::array<uint8_t, Size> Encode() const {
    std::array<uint8_t, Size> b{};
    PutLE16(&b[0], Orientation);
    PutLE16(&b[2], PaperSize);
    PutLEF64(&b[4], Length);
    PutLEF64(&b[12], Width);
    PutLE16(&b[20], Scale);
    PutLE16(&b[22], Copies);
    PutLE16(&b[24], Source);
    PutLE16(&b[26], static_cast<uint16_t>(PrintQuality));
    PutLE16(&b[28], Color);
    PutLE16(&b[30], Duplex);
    PutLE16(&b[32], YResolution);
    PutLE16(&b[34], TTOption);
    b[36] = CollatedCopies;
    return b;
  }

  // size is Size, or ShortSize for the old form without the collation byte.
  static TIxaFilePrinterInfo Decode(const uint8_t* b, size_t size) {
    TIxaFilePrinterInfo r;
    r.Orientation = GetLE16(&b[0]);
    r.PaperSize = GetLE16(&b[2]);
    r.Length = GetLEF64(&b[4]);
    r.Width = GetLEF64(&b[12]);
    r.Scale = GetLE16(&b[20]);
    r.Copies = GetLE16(&b[22]);
    r.Source = GetLE16(&b[24]);
    r.PrintQuality = GetLEI16(&b[26]);
    r.Color = GetLE16(&b[28]);
    r.Duplex = GetLE16(&b[30]);
    r.YResolution = GetLE16(&b[32]);
    r.TTOption = GetLE16(&b[34]);
    r.CollatedCopies = size >= Size ? b[36] : 1;
    return r;
  }
};

}  // namespace ixa
