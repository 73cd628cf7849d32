/*
 * Works out what kind of picture a stream holds and loads it. SkipGraphicHeader rewinds the stream
 * and settles where the picture begins, 0 or 8. The Is... tests then look ahead from there without
 * moving the stream, and TryLoadGraphic returns it to that start whenever a loader raises a
 * standard exception. This shared start lets a kind that fails hand over to the next.
 */
#include "rendering/IxaPictureDetect.h"

#include <array>
#include <exception>
#include <new>

#include "platform/base/IxaEndian.h"
#include "platform/graphics/IxaGraphics.h"
#include "platform/pictures/IxaBmpHeaders.h"
#include "platform/streams/IxaStream.h"

namespace ixa {

namespace {

constexpr uint32_t kEmfHeaderRecord = 1;        // EMR_HEADER
constexpr uint32_t kEmfSignature = 0x464D4520;  // " EMF"
constexpr uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr int64_t kEmfProbeSize = 100;
constexpr int64_t kPlaceableProbeSize = 22;

// Reads up to buffer.size() bytes ahead and puts the position back; gives the
// count read.
template <size_t N>
int64_t Peek(TStream& stream, std::array<uint8_t, N>& buffer) {
  const int64_t position = stream.Position();
  const int64_t got = stream.Read(buffer.data(), static_cast<int64_t>(N));
  stream.SetPosition(position);
  return got;
}

// A missing maker, or one that gives null, counts as a kind that did not match and leaves the
// stream alone. After a success the stream stays where the loader left it.
std::unique_ptr<TGraphic> TryLoadGraphic(TStream& stream, int64_t position, const TIxaGraphicMakers::TMaker& maker) {
  if (!maker) return nullptr;
  std::unique_ptr<TGraphic> graphic = maker();
  if (!graphic) return nullptr;
  try {
    graphic->LoadFromStream(stream);
    return graphic;
  } catch (const std::bad_alloc&) {
    throw;  // not a question of the kind: the next kind would fail alike
  } catch (const std::exception&) {
    // Not this kind: the next one gets the same bytes.
    stream.SetPosition(position);
    return nullptr;
  }
}

}  // namespace

int64_t SkipGraphicHeader(TStream& stream) {
  stream.SetPosition(0);
  const int64_t size = stream.Size();
  // A 108-byte stream whose header words are 1 and 256 and whose size field is 100 matches, since
  // 108 - 8 = 100, and the result is 8.
  if (size >= 8) {
    std::array<uint8_t, 8> header{};
    if (stream.Read(header.data(), 8) == 8 && GetLE16(header.data()) == 1 && GetLE16(header.data() + 2) == 256 &&
        GetLE32(header.data() + 4) == static_cast<uint64_t>(size - 8)) {
      return stream.Position();
    }
  }
  stream.SetPosition(0);
  return 0;
}

bool IsBitmapStream(TStream& stream) {
  if (stream.Remaining() <= 0) return false;
  std::array<uint8_t, 14> header{};
  return Peek(stream, header) >= 2 && GetLE16(header.data()) == kBmpSignature;
}

bool IsEnhMetafileStream(TStream& stream) {
  if (stream.Remaining() <= kEmfProbeSize) return false;
  std::array<uint8_t, kEmfProbeSize> header{};
  return Peek(stream, header) == kEmfProbeSize && GetLE32(header.data()) == kEmfHeaderRecord &&
         GetLE32(header.data() + 40) == kEmfSignature;
}

bool IsPlaceableMetafileStream(TStream& stream) {
  if (stream.Remaining() <= kPlaceableProbeSize) return false;
  std::array<uint8_t, kPlaceableProbeSize> header{};
  if (Peek(stream, header) != kPlaceableProbeSize || GetLE32(header.data()) != kPlaceableKey) return false;
  uint16_t checksum = 0;
  // The tenth-word checksum is the XOR of the ten words at offsets 0 to 18; the word at offset 20
  // must equal it.
  for (size_t offset = 0; offset < 20; offset += 2) checksum ^= GetLE16(header.data() + offset);
  return checksum == GetLE16(header.data() + 20);
}

bool IsIconStream(TStream& stream) {
  if (stream.Remaining() <= 0) return false;
  std::array<uint8_t, 6> header{};
  // Only the second word is tested, and 0 or 1 passes, so other data may pass too and the loader
  // decides. PNG, GIF and JPEG signatures give larger values there.
  return Peek(stream, header) >= 4 && GetLE16(header.data() + 2) < 2;
}

std::unique_ptr<TGraphic> GraphicFromStreamWith(TStream& stream, const TIxaGraphicMakers& makers) {
  const int64_t position = SkipGraphicHeader(stream);
  std::unique_ptr<TGraphic> graphic;
  if (IsBitmapStream(stream)) graphic = TryLoadGraphic(stream, position, makers.Bitmap);
  // The tests run only while nothing is loaded, because a successful load has moved the stream
  // away from the start.
  if (!graphic && (IsEnhMetafileStream(stream) || IsPlaceableMetafileStream(stream)))
    graphic = TryLoadGraphic(stream, position, makers.Metafile);
  if (!graphic && IsIconStream(stream)) graphic = TryLoadGraphic(stream, position, makers.Icon);
  for (const auto* maker : {&makers.Png, &makers.Gif, &makers.Jpeg}) {
    if (graphic) break;
    graphic = TryLoadGraphic(stream, position, *maker);
  }
  return graphic;
}

}  // namespace ixa
