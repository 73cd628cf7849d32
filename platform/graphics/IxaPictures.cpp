#include "platform/graphics/IxaPictures.h"

#include <glib.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <typeinfo>
#include <utility>

#include "platform/base/IxaMath.h"
#include "platform/dc/IxaGdi.h"
#include "platform/pictures/IxaImageDecoders.h"
#include "platform/streams/IxaStream.h"

namespace ixa {

namespace {

// The rest of the stream, from its position. The stream's own size bounds
// the allocation.
std::vector<uint8_t> ReadRest(TStream& stream) {
  const int64_t remaining = stream.Remaining();
  if (remaining <= 0) throw EInvalidGraphic("Picture: no data left in the stream");
  std::vector<uint8_t> data(static_cast<size_t>(remaining));
  stream.ReadBuffer(data.data(), remaining);
  return data;
}

void WriteBytes(TStream& stream, const std::vector<uint8_t>& data) {
  if (!data.empty()) stream.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
}

// The last picture decoded when drawn, by its file, kind and size: a report
// draws a picture again and again from copies of the same file, and decoding
// it once keeps one copy of its pixels (and saves the time).
struct TLastDecoded {
  std::vector<uint8_t> Data;
  const std::type_info* Kind = nullptr;
  TArgbSize Want;
  std::shared_ptr<const TArgbImage> Image;
};

TLastDecoded& LastDecoded() {
  static TLastDecoded last;
  return last;
}

std::string FileDigest(std::span<const uint8_t> data) {
  const std::unique_ptr<GChecksum, decltype(&g_checksum_free)> sum(g_checksum_new(G_CHECKSUM_SHA256), &g_checksum_free);
  g_checksum_update(sum.get(), data.data(), static_cast<gssize>(data.size()));
  return g_checksum_get_string(sum.get());
}

}  // namespace

TPictureLimits& PictureLimits() {
  static TPictureLimits limits;
  return limits;
}

void TRasterGraphic::Load(std::span<const uint8_t> data) {
  FImage.reset();
  FWidth = FHeight = 0;
  // Made here, not when first drawn, so that drawing leaves a graphic that
  // playback keeps and shares (SharedGraphicFromBytes) as it is.
  FIdentity = "ixa-picture-file-" + FileDigest(data);
  if (const std::optional<TArgbSize> size = Measure(data);
      size && int64_t(size->Width) * size->Height > PictureLimits().WholeUpTo) {
    FWidth = size->Width;
    FHeight = size->Height;
    return;
  }
  auto image = std::make_shared<TArgbImage>(Decode(data, PictureLimits().MaxPixels, {}));
  FWidth = image->Width;
  FHeight = image->Height;
  FImage = std::move(image);
}

void TRasterGraphic::LoadFromStream(TStream& stream) {
  FData.clear();
  std::vector<uint8_t> data = ReadRest(stream);
  Load(data);
  FData = std::move(data);
}

void TRasterGraphic::LoadFromBytes(std::span<const uint8_t> data) {
  FData.clear();
  Load(data);
  FData.assign(data.begin(), data.end());
}

const TArgbImage& TRasterGraphic::Image() const {
  static const TArgbImage none;
  return FImage ? *FImage : none;
}

void TRasterGraphic::SaveToStream(TStream& stream) const { WriteBytes(stream, FData); }

void TRasterGraphic::Draw(HDC dc, const TRect& rect) const {
  if (Empty()) return;
  const int32_t w = rect.Right - rect.Left, h = rect.Bottom - rect.Top;
  if (FImage) {
    // Drawn from the shared pixels with an identity of the file: the same
    // graphic drawn again (SharedGraphicFromBytes keeps it) reuses its
    // source, and a document embeds it once without digesting its pixels
    // at every paint.
    StretchArgbImage(dc, rect.Left, rect.Top, w, h, FImage,
                     FIdentity + "-" + std::to_string(FImage->Width) + "x" + std::to_string(FImage->Height));
    return;
  }
  // A large picture, decoded now no larger than it is drawn, and within the
  // limit however large it is drawn.
  const TSize drawn = PictureDrawSize(dc, rect);
  TArgbSize want = ReducedArgbSize(FWidth, FHeight, drawn.cx, drawn.cy);
  const int64_t maxPixels = PictureLimits().MaxPixels;
  if (int64_t(want.Width) * want.Height > maxPixels) {
    const double f = std::sqrt(double(maxPixels) / (double(want.Width) * want.Height));
    want = {std::max(1, int(want.Width * f)), std::max(1, int(want.Height * f))};
  }
  TLastDecoded& last = LastDecoded();
  if (!(last.Image && last.Kind == &typeid(*this) && last.Want.Width == want.Width && last.Want.Height == want.Height &&
        last.Data.size() == FData.size() && std::equal(FData.begin(), FData.end(), last.Data.begin()))) {
    // The old pixels go first: two large pictures are never held at once.
    last = {};
    std::shared_ptr<const TArgbImage> image;
    try {
      image = std::make_shared<TArgbImage>(Decode(FData, maxPixels, want));
    } catch (const EInvalidGraphic&) {
      return;  // damaged behind its header: nothing drawn, as for a picture that does not load
    }
    last.Data = FData;
    last.Kind = &typeid(*this);
    last.Want = want;
    last.Image = std::move(image);
  }
  const TArgbImage& image = *last.Image;
  StretchArgbImage(dc, rect.Left, rect.Top, w, h, last.Image,
                   FIdentity + "-" + std::to_string(image.Width) + "x" + std::to_string(image.Height));
}

TArgbImage TBitmap::Decode(std::span<const uint8_t> data, int64_t maxPixels, TArgbSize) const {
  return DecodeBmpFile(data, maxPixels);
}
TArgbImage TIcon::Decode(std::span<const uint8_t> data, int64_t maxPixels, TArgbSize) const {
  return DecodeIcon(data, maxPixels);
}
TArgbImage TPngImage::Decode(std::span<const uint8_t> data, int64_t maxPixels, TArgbSize want) const {
  return DecodePng(data, maxPixels, want);
}
std::optional<TArgbSize> TPngImage::Measure(std::span<const uint8_t> data) const { return PngSize(data); }
TArgbImage TGIFImage::Decode(std::span<const uint8_t> data, int64_t maxPixels, TArgbSize) const {
  return DecodeGif(data, maxPixels);
}
TArgbImage TJPEGImage::Decode(std::span<const uint8_t> data, int64_t maxPixels, TArgbSize want) const {
  return DecodeJpeg(data, maxPixels, want);
}
std::optional<TArgbSize> TJPEGImage::Measure(std::span<const uint8_t> data) const { return JpegSize(data); }

void TMetafile::LoadFromStream(TStream& stream) {
  FData.clear();
  std::vector<uint8_t> data = ReadRest(stream);
  FHeader = ReadMetafileHeader(data);
  FData = std::move(data);
}

void TMetafile::LoadFromBytes(std::span<const uint8_t> data) {
  FData.clear();
  FHeader = ReadMetafileHeader(data);
  FData.assign(data.begin(), data.end());
}

void TMetafile::SaveToStream(TStream& stream) const { WriteBytes(stream, FData); }

int TMetafile::Width() const { return Empty() ? 0 : MulDiv(FHeader.WidthHundredthsMm(), ScreenPixelsPerInch(), 2540); }

int TMetafile::Height() const {
  return Empty() ? 0 : MulDiv(FHeader.HeightHundredthsMm(), ScreenPixelsPerInch(), 2540);
}

void TMetafile::Draw(HDC dc, const TRect& rect) const {
  if (Empty()) return;
  const TIxaSavedDC saved(dc);
  PlayMetafile(dc, FData, rect);
}

}  // namespace ixa
