#include "rendering/richtext/IxaRtfPicture.h"

#include <algorithm>
#include <span>
#include <vector>

#include "platform/dc/IxaGdi.h"
#include "platform/pictures/IxaDibDecode.h"
#include "platform/pictures/IxaPictures.h"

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

uint16_t Word(std::span<const uint8_t> d, size_t at) { return static_cast<uint16_t>(d[at] | (d[at + 1] << 8)); }

void PutWord(std::vector<uint8_t>& out, uint16_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}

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
      default: return;  // device-dependent bitmaps keep their place and draw nothing
    }
  } catch (const EIxaError&) {
    // Damaged picture data draws nothing; the text around it still prints.
  }
}

}  // namespace ixa
