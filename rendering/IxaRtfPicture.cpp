#include "rendering/IxaRtfPicture.h"

#include <span>

#include "platform/IxaDibDecode.h"
#include "platform/IxaGdi.h"
#include "platform/IxaImageDecoders.h"

namespace ixa {

namespace {

// Pictures in rich text are small; a larger one is taken for damaged data.
constexpr int64_t kMaxRtfPicturePixels = 64'000'000;

void DrawArgb(HDC dc, const TArgbImage& image, const TRect& rect) {
  if (image.Empty()) return;
  StretchArgbPixels(dc, rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top, image.Pixels.data(),
                    image.Width, image.Height, image.Width);
}

// A packed DIB: header, masks and colour table, then the rows.
void DrawPackedDib(HDC dc, std::span<const uint8_t> data, const TRect& rect) {
  const TDibHeader header = ReadDibHeader(data);
  const uint64_t offset = header.PackedBitsOffset();
  if (offset > data.size()) return;
  const int32_t height = header.Height < 0 ? -header.Height : header.Height;
  StretchDIBits(dc, rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top, 0, 0, header.Width, height,
                data.subspan(offset), data.first(offset), DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace

void DrawRtfPicture(HDC dc, const TIxaRtfPicture& picture, const TRect& rect) {
  if (rect.Right <= rect.Left || rect.Bottom <= rect.Top || picture.Data.empty()) return;
  const std::span<const uint8_t> data(picture.Data);
  try {
    switch (picture.Kind) {
      case TIxaRtfPictureKind::Png:
        DrawArgb(dc, DecodePng(data, kMaxRtfPicturePixels), rect);
        return;
      case TIxaRtfPictureKind::Jpeg:
        DrawArgb(dc, DecodeJpeg(data, kMaxRtfPicturePixels), rect);
        return;
      case TIxaRtfPictureKind::Dib:
        DrawPackedDib(dc, data, rect);
        return;
      default:
        // Metafiles and device bitmaps keep their place and draw nothing.
        return;
    }
  } catch (const EIxaError&) {
    // Damaged picture data draws nothing; the text around it still prints.
  }
}

}  // namespace ixa
