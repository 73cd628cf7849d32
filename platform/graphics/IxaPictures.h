// The framework's picture kinds: BMP bitmaps, metafiles (enhanced and
// placeable Windows), icons, PNG, GIF and JPEG. Each loads from the rest of a
// stream and raises EInvalidGraphic (an EIxaError) on data it cannot read,
// leaving itself empty; each draws stretched into a rectangle, raster
// pictures with their transparency, metafiles by replaying their records.
// Each keeps the bytes it was loaded from and saves exactly those, so that a
// recorded report holds the picture file itself, not a re-encoding of it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/graphics/IxaGraphics.h"
#include "platform/metafiles/IxaMetafile.h"
#include "platform/pictures/IxaArgbImage.h"

namespace ixa {

// How far pictures are decoded; for the whole process, set before drawing.
struct TPictureLimits {
  // A picture of more pixels than this waits until it is drawn and is then
  // decoded no larger than it is drawn (see PictureDrawSize), where its kind
  // allows (PNG, JPEG). Smaller ones are decoded whole when loaded.
  int64_t WholeUpTo = int64_t(1) << 22;
  // The most pixels a picture is decoded to at all.
  int64_t MaxPixels = KMaxImagePixels;
};
TPictureLimits& PictureLimits();

// Pictures decoded into pixels: when loaded, or when drawn (see
// TPictureLimits).
class TRasterGraphic : public TGraphic {
 public:
  void LoadFromStream(TStream& stream) override;
  // Decodes bytes already in memory.
  void LoadFromBytes(std::span<const uint8_t> data);
  int Width() const override { return FWidth; }
  int Height() const override { return FHeight; }
  bool Empty() const override { return FWidth <= 0 || FHeight <= 0; }
  void Draw(HDC dc, const TRect& rect) const override;
  void SaveToStream(TStream& stream) const override;
  // The pixels decoded when loaded; empty for a picture decoded when drawn.
  const TArgbImage& Image() const;
  // The file as loaded; empty when nothing is loaded.
  const std::vector<uint8_t>& Bytes() const { return FData; }

 protected:
  // want: the size to reduce to (ReducedArgbSize); {} for the picture whole.
  virtual TArgbImage Decode(std::span<const uint8_t> data, int64_t maxPixels, TArgbSize want) const = 0;
  // The picture's size read from its header, for kinds that can decode
  // reduced; none for the others.
  virtual std::optional<TArgbSize> Measure(std::span<const uint8_t> data) const {
    (void)data;
    return std::nullopt;
  }

 private:
  void Load(std::span<const uint8_t> data);
  std::shared_ptr<const TArgbImage> FImage;  // null until drawn for a large picture
  int FWidth = 0;
  int FHeight = 0;
  std::vector<uint8_t> FData;
  std::string FIdentity;  // a digest of the file: what a document embeds once
};

// BMP files with any header version (core, information, 52, 56, 108, 124).
class TBitmap : public TRasterGraphic {
 public:
  int RecordKind() const override { return 1; }

 protected:
  TArgbImage Decode(std::span<const uint8_t> data, int64_t maxPixels, TArgbSize want) const override;
};

// Icon files: the largest image, its mask or alpha as transparency.
class TIcon : public TRasterGraphic {
 public:
  int RecordKind() const override { return 0; }

 protected:
  TArgbImage Decode(std::span<const uint8_t> data, int64_t maxPixels, TArgbSize want) const override;
};

class TPngImage : public TRasterGraphic {
 protected:
  TArgbImage Decode(std::span<const uint8_t> data, int64_t maxPixels, TArgbSize want) const override;
  std::optional<TArgbSize> Measure(std::span<const uint8_t> data) const override;
};

// The first frame.
class TGIFImage : public TRasterGraphic {
 protected:
  TArgbImage Decode(std::span<const uint8_t> data, int64_t maxPixels, TArgbSize want) const override;
};

class TJPEGImage : public TRasterGraphic {
 protected:
  TArgbImage Decode(std::span<const uint8_t> data, int64_t maxPixels, TArgbSize want) const override;
  std::optional<TArgbSize> Measure(std::span<const uint8_t> data) const override;
};

// Enhanced metafiles and placeable Windows metafiles, kept as their bytes
// and replayed at every draw.
class TMetafile : public TGraphic {
 public:
  void LoadFromStream(TStream& stream) override;
  void LoadFromBytes(std::span<const uint8_t> data);
  // Screen pixels, from the picture frame (0.01 mm) at the screen's resolution.
  int Width() const override;
  int Height() const override;
  bool Empty() const override { return FData.empty(); }
  // Plays the records with the frame mapped onto rect; the context's state
  // is saved before and restored after.
  void Draw(HDC dc, const TRect& rect) const override;
  bool IsMetafile() const override { return true; }
  void SaveToStream(TStream& stream) const override;
  const std::vector<uint8_t>& Bytes() const { return FData; }
  bool Enhanced() const { return FHeader.Kind == TMetafileKind::mkEnhanced; }
  const TMetafileHeader& Header() const { return FHeader; }

 private:
  std::vector<uint8_t> FData;
  TMetafileHeader FHeader;
};

}  // namespace ixa
