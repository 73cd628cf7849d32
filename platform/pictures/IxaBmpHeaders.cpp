#include "platform/pictures/IxaBmpHeaders.h"

#include "platform/base/IxaEndian.h"

namespace ixa {

TIxaBmpFileHeader ReadBmpFileHeader(const uint8_t* p) {
  TIxaBmpFileHeader h;
  h.bfType = GetLE16(p);
  h.bfSize = GetLE32(p + 2);
  h.bfReserved1 = GetLE16(p + 6);
  h.bfReserved2 = GetLE16(p + 8);
  h.bfOffBits = GetLE32(p + 10);
  return h;
}

TIxaBmpCoreHeader ReadBmpCoreHeader(const uint8_t* p) {
  TIxaBmpCoreHeader h;
  h.bcSize = GetLE32(p);
  h.bcWidth = GetLE16(p + 4);
  h.bcHeight = GetLE16(p + 6);
  h.bcPlanes = GetLE16(p + 8);
  h.bcBitCount = GetLE16(p + 10);
  return h;
}

TIxaBmpInfoHeader ReadBmpInfoHeader(const uint8_t* p) {
  TIxaBmpInfoHeader h;
  h.biSize = GetLE32(p);
  h.biWidth = GetLEI32(p + 4);
  h.biHeight = GetLEI32(p + 8);
  h.biPlanes = GetLE16(p + 12);
  h.biBitCount = GetLE16(p + 14);
  h.biCompression = GetLE32(p + 16);
  h.biSizeImage = GetLE32(p + 20);
  h.biXPelsPerMeter = GetLEI32(p + 24);
  h.biYPelsPerMeter = GetLEI32(p + 28);
  h.biClrUsed = GetLE32(p + 32);
  h.biClrImportant = GetLE32(p + 36);
  return h;
}

void WriteBmpCoreHeader(const TIxaBmpCoreHeader& h, uint8_t* p) {
  PutLE32(p, h.bcSize);
  PutLE16(p + 4, h.bcWidth);
  PutLE16(p + 6, h.bcHeight);
  PutLE16(p + 8, h.bcPlanes);
  PutLE16(p + 10, h.bcBitCount);
}

void WriteBmpInfoHeader(const TIxaBmpInfoHeader& h, uint8_t* p) {
  PutLE32(p, h.biSize);
  PutLE32(p + 4, static_cast<uint32_t>(h.biWidth));
  PutLE32(p + 8, static_cast<uint32_t>(h.biHeight));
  PutLE16(p + 12, h.biPlanes);
  PutLE16(p + 14, h.biBitCount);
  PutLE32(p + 16, h.biCompression);
  PutLE32(p + 20, h.biSizeImage);
  PutLE32(p + 24, static_cast<uint32_t>(h.biXPelsPerMeter));
  PutLE32(p + 28, static_cast<uint32_t>(h.biYPelsPerMeter));
  PutLE32(p + 32, h.biClrUsed);
  PutLE32(p + 36, h.biClrImportant);
}

}  // namespace ixa
