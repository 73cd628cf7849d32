#include "rendering/richtext/IxaRtfPicture.h"

#include <algorithm>
#include <span>
#include <vector>

#include "platform/dc/IxaGdi.h"
#include "platform/graphics/IxaPictures.h"
#include "platform/pictures/IxaDibDecode.h"

namespace ixa {

namespace {

// A packed DIB: header, masks and colour table, then the rows.
void DrawPackedDib(HDC dc, std::span<const uint8_t> data, const TRect& rect) {
  const TDibHeader header = ReadDibHeader(data);
  const uint64_t offset = header.PackedBitsOffset();
  if (offset > data.size()) return;
  const int32_t height = header.Height < 0 ? -header.Height : header.Height;
  StretchDIBits(dc, rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top, 0, 0, header.Width, height,
                data.subspan(offset), data.first(offset), DIB_RGB_COLORS, SRCCOPY);
}

void PutWord(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

void PutDword(std::vector<uint8_t>& out, uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<uint8_t>(v >> shift));
}

// The sixteen colours of a four-bit device, the standard VGA palette.
constexpr uint32_t kVgaColors[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                                     0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
// Device bitmaps larger than this (in pixels) are not drawn.
constexpr uint64_t kMaxDeviceBitmapPixels = uint64_t{1} << 26;

// A device-dependent bitmap (\wbitmap) as a packed DIB. Its rows come top
// down, each padded to 16 bits, with no colour table: a monochrome one
// draws 0 in black and 1 in white, as blitting it onto a colour page does,
// a four-bit one takes the VGA colours. An empty result draws nothing:
// depths whose colours depend on the device's palette (8 bits), or sizes
// the data do not hold.
std::vector<uint8_t> PackedDibFromDeviceBitmap(const TIxaRtfPicture& picture) {
  const int bits = picture.BitsPerPixel;
  const int64_t width = picture.SourceWidth, height = picture.SourceHeight;
  if (bits != 1 && bits != 4 && bits != 16 && bits != 24 && bits != 32) return {};
  if (width <= 0 || height <= 0 || static_cast<uint64_t>(width * height) > kMaxDeviceBitmapPixels) return {};
  const int64_t rowBytes = (width * bits + 7) / 8;
  const int64_t sourceStride = picture.WidthBytes > 0 ? picture.WidthBytes : (rowBytes + 1) / 2 * 2;
  if (sourceStride < rowBytes || static_cast<uint64_t>(sourceStride * height) > picture.Data.size()) return {};
  const int64_t stride = (width * bits + 31) / 32 * 4;
  std::vector<uint8_t> out;
  PutDword(out, 40);
  PutDword(out, static_cast<uint32_t>(width));
  PutDword(out, static_cast<uint32_t>(-height));  // top down
  PutWord(out, 1);
  PutWord(out, static_cast<uint16_t>(bits));
  for (int i = 0; i < 6; ++i) PutDword(out, 0);  // BI_RGB, sizes, resolutions, colours
  if (bits == 1) {
    PutDword(out, 0x000000);
    PutDword(out, 0xFFFFFF);
  } else if (bits == 4) {
    for (uint32_t rgb : kVgaColors) PutDword(out, rgb);  // stored blue, green, red
  }
  const size_t bitsStart = out.size();
  out.resize(bitsStart + static_cast<size_t>(stride * height));
  for (int64_t y = 0; y < height; ++y)
    std::copy_n(picture.Data.begin() + y * sourceStride, rowBytes, out.begin() + bitsStart + y * stride);
  return out;
}

uint16_t Word(std::span<const uint8_t> d, size_t at) { return static_cast<uint16_t>(d[at] | (d[at + 1] << 8)); }

// Rich text holds Windows metafiles without their placement header. The
// header is made from the window the metafile sets up for itself (its
// first SetWindowOrg and SetWindowExt records), so that the picture's own
// coordinates map onto the rectangle.
std::vector<uint8_t> PlaceableFromWmf(std::span<const uint8_t> wmf, int width, int height) {
  int16_t left = 0, top = 0, right = static_cast<int16_t>(std::min(width, 32767));
  int16_t bottom = static_cast<int16_t>(std::min(height, 32767));
  bool haveExt = false, haveOrg = false;
  if (wmf.size() >= 18) {
    size_t at = static_cast<size_t>(Word(wmf, 2)) * 2;  // header size in words
    // A bounded walk: every record is at least three words long.
    while (at + 6 <= wmf.size() && !(haveExt && haveOrg)) {
      const uint32_t words = Word(wmf, at) | (static_cast<uint32_t>(Word(wmf, at + 2)) << 16);
      const uint16_t function = Word(wmf, at + 4);
      if (words < 3 || words > (wmf.size() - at) / 2 || function == 0) break;
      if (words >= 5 && (function == 0x020B || function == 0x020C)) {
        const int16_t y = static_cast<int16_t>(Word(wmf, at + 6));
        const int16_t x = static_cast<int16_t>(Word(wmf, at + 8));
        if (function == 0x020B && !haveOrg) {
          left = x;
          top = y;
          haveOrg = true;
        } else if (function == 0x020C && !haveExt) {
          right = x;
          bottom = y;
          haveExt = true;
        }
      }
      at += static_cast<size_t>(words) * 2;
    }
  }
  if (haveExt) {
    right = static_cast<int16_t>(left + right);
    bottom = static_cast<int16_t>(top + bottom);
  }
  std::vector<uint8_t> out;
  const uint16_t head[10] = {0xCDD7,
                             0x9AC6,
                             0,
                             static_cast<uint16_t>(left),
                             static_cast<uint16_t>(top),
                             static_cast<uint16_t>(right),
                             static_cast<uint16_t>(bottom),
                             1440,
                             0,
                             0};
  uint16_t checksum = 0;
  for (uint16_t w : head) {
    PutWord(out, w);
    checksum ^= w;
  }
  PutWord(out, checksum);
  out.insert(out.end(), wmf.begin(), wmf.end());
  return out;
}

}  // namespace

void DrawRtfPicture(HDC dc, const TIxaRtfPicture& picture, const TRect& rect) {
  if (rect.Right <= rect.Left || rect.Bottom <= rect.Top || picture.Data.empty()) return;
  const std::span<const uint8_t> data(picture.Data);
  try {
    switch (picture.Kind) {
      case TIxaRtfPictureKind::Png: {
        TPngImage png;
        png.LoadFromBytes(data);
        png.Draw(dc, rect);
        return;
      }
      case TIxaRtfPictureKind::Jpeg: {
        TJPEGImage jpeg;
        jpeg.LoadFromBytes(data);
        jpeg.Draw(dc, rect);
        return;
      }
      case TIxaRtfPictureKind::Emf: {
        TMetafile metafile;
        metafile.LoadFromBytes(data);
        metafile.Draw(dc, rect);
        return;
      }
      case TIxaRtfPictureKind::Wmf: {
        TMetafile metafile;
        metafile.LoadFromBytes(PlaceableFromWmf(data, picture.SourceWidth, picture.SourceHeight));
        metafile.Draw(dc, rect);
        return;
      }
      case TIxaRtfPictureKind::Dib: DrawPackedDib(dc, data, rect); return;
      case TIxaRtfPictureKind::DeviceBitmap: {
        const std::vector<uint8_t> dib = PackedDibFromDeviceBitmap(picture);
        if (!dib.empty()) DrawPackedDib(dc, dib, rect);
        return;
      }
      default: return;
    }
  } catch (const EIxaError&) {
    // Damaged picture data draws nothing; the text around it still prints.
  }
}

}  // namespace ixa
