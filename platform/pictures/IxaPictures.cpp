/*
 * Loads, saves and draws pictures. Raster graphics are decoded once on loading and keep both the
 * pixels, for drawing, and the original bytes, which saving writes back unchanged; their classes
 * differ here only in the decoder they call. Metafiles keep their header and bytes and are played
 * anew at each drawing.
 */
#include "platform/pictures/IxaPictures.h"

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
  // Everything up to the end is taken, so data stored behind the picture would become part of it.
  const int64_t remaining = stream.Remaining();
  if (remaining <= 0) throw EInvalidGraphic("Picture: no data left in the stream");
  std::vector<uint8_t> data(static_cast<size_t>(remaining));
  stream.ReadBuffer(data.data(), remaining);
  return data;
}

void WriteBytes(TStream& stream, const std::vector<uint8_t>& data) {
  if (!data.empty()) stream.WriteBuffer(data.data(), static_cast<int64_t>(data.size()));
}

}  // namespace

// The old picture goes first and FData is set only after Decode succeeds, so a load that raises
// leaves neither old pixels nor old bytes.
void TRasterGraphic::LoadFromStream(TStream& stream) {
  FImage = {};
  FData.clear();
  std::vector<uint8_t> data = ReadRest(stream);
  FImage = Decode(data);
  FData = std::move(data);
}

// The span must not point into this object's own FData, which is cleared before Decode reads it.
void TRasterGraphic::LoadFromBytes(std::span<const uint8_t> data) {
  FImage = {};
  FData.clear();
  FImage = Decode(data);
  FData.assign(data.begin(), data.end());
}

void TRasterGraphic::SaveToStream(TStream& stream) const { WriteBytes(stream, FData); }

void TRasterGraphic::Draw(HDC dc, const TRect& rect) const {
  if (Empty()) return;
  StretchArgbPixels(dc, rect.Left, rect.Top, rect.Right - rect.Left, rect.Bottom - rect.Top, FImage.Pixels.data(),
                    FImage.Width, FImage.Height, FImage.Width);
}

TArgbImage TBitmap::Decode(std::span<const uint8_t> data) const { return DecodeBmpFile(data); }
TArgbImage TIcon::Decode(std::span<const uint8_t> data) const { return DecodeIcon(data); }
TArgbImage TPngImage::Decode(std::span<const uint8_t> data) const { return DecodePng(data); }
TArgbImage TGIFImage::Decode(std::span<const uint8_t> data) const { return DecodeGif(data); }
TArgbImage TJPEGImage::Decode(std::span<const uint8_t> data) const { return DecodeJpeg(data); }

void TMetafile::LoadFromStream(TStream& stream) {
  FData.clear();
  std::vector<uint8_t> data = ReadRest(stream);
  // Raises before FData is filled, so bytes whose header cannot be read are not kept.
  FHeader = ReadMetafileHeader(data);
  FData = std::move(data);
}

void TMetafile::LoadFromBytes(std::span<const uint8_t> data) {
  FData.clear();
  FHeader = ReadMetafileHeader(data);
  FData.assign(data.begin(), data.end());
}

void TMetafile::SaveToStream(TStream& stream) const { WriteBytes(stream, FData); }

// An inch is 2540 hundredths of a millimetre: 5080 at 96 pixels per inch gives 192 pixels.
int TMetafile::Width() const { return Empty() ? 0 : MulDiv(FHeader.WidthHundredthsMm(), ScreenPixelsPerInch(), 2540); }

int TMetafile::Height() const {
  return Empty() ? 0 : MulDiv(FHeader.HeightHundredthsMm(), ScreenPixelsPerInch(), 2540);
}

void TMetafile::Draw(HDC dc, const TRect& rect) const {
  if (Empty()) return;
  // Has to stay in scope during playback, because metafile records can change the state of the
  // device context.
  const TIxaSavedDC saved(dc);
  PlayMetafile(dc, FData, rect);
}

}  // namespace ixa
