// GraphicFromStream with the framework's own picture classes, and the
// graphics kept for pictures drawn again.
#include <cstring>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/graphics/IxaGraphics.h"
#include "platform/graphics/IxaPictures.h"
#include "rendering/IxaBitmapDrawing.h"
#include "rendering/IxaPictureDetect.h"

namespace ixa {

std::unique_ptr<TGraphic> GraphicFromStream(TStream& stream) {
  TIxaGraphicMakers makers;
  makers.Bitmap = [] { return std::unique_ptr<TGraphic>(std::make_unique<TBitmap>()); };
  makers.Metafile = [] { return std::unique_ptr<TGraphic>(std::make_unique<TMetafile>()); };
  makers.Icon = [] { return std::unique_ptr<TGraphic>(std::make_unique<TIcon>()); };
  makers.Png = [] { return std::unique_ptr<TGraphic>(std::make_unique<TPngImage>()); };
  makers.Gif = [] { return std::unique_ptr<TGraphic>(std::make_unique<TGIFImage>()); };
  makers.Jpeg = [] { return std::unique_ptr<TGraphic>(std::make_unique<TJPEGImage>()); };
  return GraphicFromStreamWith(stream, makers);
}

namespace {

struct TKeptGraphic {
  size_t Hash = 0;
  std::vector<uint8_t> Bytes;
  // Whether a picture is decoded when loaded or when drawn, and how far,
  // depends on these too.
  int64_t WholeUpTo = 0;
  int64_t MaxPixels = 0;
  std::shared_ptr<const TGraphic> Graphic;
  int64_t Cost = 0;
};

struct TKeptGraphics {
  std::mutex Lock;
  std::list<TKeptGraphic> Recent;  // the most recently used first
  int64_t Cost = 0;
};

TKeptGraphics& KeptGraphics() {
  static TKeptGraphics kept;
  return kept;
}

size_t HashOf(std::span<const uint8_t> bytes) {
  return std::hash<std::string_view>{}(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// The memory a kept graphic holds: the key's copy of the file, the graphic's
// own copy and its pixels.
int64_t CostOf(std::span<const uint8_t> bytes, const TGraphic& graphic) {
  int64_t cost = 2 * static_cast<int64_t>(bytes.size());
  if (const auto* raster = dynamic_cast<const TRasterGraphic*>(&graphic))
    cost += static_cast<int64_t>(raster->Image().Pixels.size() * sizeof(uint32_t));
  return cost;
}

}  // namespace

std::shared_ptr<const TGraphic> SharedGraphicFromBytes(std::span<const uint8_t> bytes) {
  const size_t hash = HashOf(bytes);
  const TPictureLimits limits = PictureLimits();
  TKeptGraphics& kept = KeptGraphics();
  {
    const std::lock_guard<std::mutex> hold(kept.Lock);
    for (auto it = kept.Recent.begin(); it != kept.Recent.end(); ++it) {
      if (it->Hash != hash || it->Bytes.size() != bytes.size() || it->WholeUpTo != limits.WholeUpTo ||
          it->MaxPixels != limits.MaxPixels ||
          (!bytes.empty() && std::memcmp(it->Bytes.data(), bytes.data(), bytes.size()) != 0))
        continue;
      kept.Recent.splice(kept.Recent.begin(), kept.Recent, it);
      return it->Graphic;
    }
  }
  // Made outside the lock: decoding may take long.
  TMemoryStream stream;
  if (!bytes.empty()) stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
  stream.SetPosition(0);
  std::shared_ptr<const TGraphic> graphic = GraphicFromStream(stream);
  if (!graphic) return nullptr;
  const int64_t cost = CostOf(bytes, *graphic);
  if (cost > kKeptPictureBytes) return graphic;
  TKeptGraphic entry{hash, std::vector<uint8_t>(bytes.begin(), bytes.end()), limits.WholeUpTo, limits.MaxPixels,
                     graphic, cost};
  const std::lock_guard<std::mutex> hold(kept.Lock);
  kept.Recent.push_front(std::move(entry));
  kept.Cost += cost;
  while (kept.Recent.size() > kKeptPictures || kept.Cost > kKeptPictureBytes) {
    kept.Cost -= kept.Recent.back().Cost;
    kept.Recent.pop_back();
  }
  return graphic;
}

}  // namespace ixa
