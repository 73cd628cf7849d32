/*
 * Recognises the two kinds of metafile, reads either header into one TMetafileHeader and hands
 * playback to the matching player. ReadMetafileHeader tries the enhanced kind first, then the
 * placeable one, and raises EInvalidGraphic at the first thing that does not fit. For both kinds
 * RecordsOffset tells a player where to begin reading records. PlayMetafile itself uses just the
 * two recognition tests, so data of neither kind draws nothing and raises nothing.
 */
#include "platform/metafiles/IxaMetafile.h"

#include <algorithm>
#include <climits>
#include <string>

#include "platform/base/IxaEndian.h"
#include "platform/base/IxaMath.h"
#include "platform/metafiles/IxaMetaPlayer.h"
#include "platform/pictures/IxaArgbImage.h"

namespace ixa {

namespace {

constexpr uint32_t KEmfSignature = 0x464D4520;  // " EMF"
constexpr uint32_t KPlaceableKey = 0x9AC6CDD7;
constexpr size_t KEmfHeaderSize = 88;
constexpr size_t KPlaceableSize = 22;
constexpr size_t KWmfHeaderSize = 18;

[[noreturn]] void Fail(const std::string& what) { throw EInvalidGraphic("Metafile: " + what); }

}  // namespace

// The subtraction is done in 64 bits because two 32-bit edges can lie further apart than an
// int32_t holds. A placeable box is converted by its units: 1440 units at 1440 per inch give 2540,
// or 25.4 mm. ReadMetafileHeader refuses 0 units per inch, the divisor here.
int32_t TMetafileHeader::WidthHundredthsMm() const {
  const int64_t w = static_cast<int64_t>(Frame.Right) - Frame.Left;
  if (Kind == TMetafileKind::mkEnhanced) return static_cast<int32_t>(std::clamp<int64_t>(w, INT32_MIN, INT32_MAX));
  return MulDiv(static_cast<int32_t>(w), 2540, UnitsPerInch);
}

// A placeable box may have Bottom above Top, and the height is then negative.
int32_t TMetafileHeader::HeightHundredthsMm() const {
  const int64_t h = static_cast<int64_t>(Frame.Bottom) - Frame.Top;
  if (Kind == TMetafileKind::mkEnhanced) return static_cast<int32_t>(std::clamp<int64_t>(h, INT32_MIN, INT32_MAX));
  return MulDiv(static_cast<int32_t>(h), 2540, UnitsPerInch);
}

// 44 bytes just cover the signature at 40..43; the size test comes first so that short data is not
// read.
bool IsEnhMetafileData(std::span<const uint8_t> data) {
  return data.size() >= 44 && GetLE32(data.data()) == 1 && GetLE32(data.data() + 40) == KEmfSignature;
}

bool IsPlaceableMetafileData(std::span<const uint8_t> data) {
  if (data.size() < KPlaceableSize || GetLE32(data.data()) != KPlaceableKey) return false;
  uint16_t sum = 0;
  // The checksum is the XOR of the ten 16-bit words before it. A mismatch means the data is not
  // taken as a placeable metafile at all.
  for (size_t i = 0; i < 20; i += 2) sum ^= GetLE16(data.data() + i);
  return sum == GetLE16(data.data() + 20);
}

TMetafileHeader ReadMetafileHeader(std::span<const uint8_t> data) {
  TMetafileHeader h;
  const uint8_t* p = data.data();
  if (IsEnhMetafileData(data)) {
    if (data.size() < KEmfHeaderSize) Fail("enhanced header truncated");
    // The header record may be longer than the 88 bytes read here; its stated size decides where
    // the records start.
    const uint32_t size = GetLE32(p + 4);
    if (size < KEmfHeaderSize || size > data.size())
      Fail("enhanced header size " + std::to_string(size) + " does not fit the " + std::to_string(data.size()) +
           " bytes of data");
    h.Kind = TMetafileKind::mkEnhanced;
    h.Frame = {GetLEI32(p + 24), GetLEI32(p + 28), GetLEI32(p + 32), GetLEI32(p + 36)};
    h.Handles = GetLE16(p + 56);
    h.DevicePixels = {GetLEI32(p + 72), GetLEI32(p + 76)};
    h.DeviceMillimeters = {GetLEI32(p + 80), GetLEI32(p + 84)};
    h.RecordsOffset = size;
    if (h.Frame.Right <= h.Frame.Left || h.Frame.Bottom <= h.Frame.Top) {
      // Some writers leave the frame empty: the bounds (device pixels) and
      // the reference device then give it.
      const TRect bounds{GetLEI32(p + 8), GetLEI32(p + 12), GetLEI32(p + 16), GetLEI32(p + 20)};
      if (bounds.Right <= bounds.Left || bounds.Bottom <= bounds.Top || h.DevicePixels.cx <= 0 ||
          h.DevicePixels.cy <= 0 || h.DeviceMillimeters.cx <= 0 || h.DeviceMillimeters.cy <= 0)
        Fail("empty picture frame");
      // Worked in double so that the product cannot overflow: 512 pixels on a device 320 mm and
      // 1024 pixels wide give 16000, or 160 mm.
      auto toHundredths = [](int32_t v, int32_t mm, int32_t px) {
        const double hundredths = static_cast<double>(v) * mm * 100 / px;
        return static_cast<int32_t>(std::clamp<double>(hundredths, INT32_MIN, INT32_MAX));
      };
      h.Frame = {toHundredths(bounds.Left, h.DeviceMillimeters.cx, h.DevicePixels.cx),
                 toHundredths(bounds.Top, h.DeviceMillimeters.cy, h.DevicePixels.cy),
                 toHundredths(bounds.Right, h.DeviceMillimeters.cx, h.DevicePixels.cx),
                 toHundredths(bounds.Bottom, h.DeviceMillimeters.cy, h.DevicePixels.cy)};
      // Tested again because the cast drops fractions: bounds 1 pixel wide at 0.5 hundredths per
      // pixel would come out as 0 wide.
      if (h.Frame.Right <= h.Frame.Left || h.Frame.Bottom <= h.Frame.Top) Fail("empty picture frame");
    }
    return h;
  }
  if (IsPlaceableMetafileData(data)) {
    if (data.size() < KPlaceableSize + KWmfHeaderSize) Fail("Windows metafile header missing");
    const uint16_t type = GetLE16(p + 22);
    // The header size is counted in 16-bit words; the usual 9 words put the first record at 22 +
    // 18 = 40.
    const uint16_t words = GetLE16(p + 24);
    if ((type != 1 && type != 2) || words < 9 || KPlaceableSize + 2u * words > data.size())
      Fail("Windows metafile header damaged");
    h.Kind = TMetafileKind::mkPlaceable;
    h.Frame = {GetLEI16(p + 6), GetLEI16(p + 8), GetLEI16(p + 10), GetLEI16(p + 12)};
    h.UnitsPerInch = GetLE16(p + 14);
    h.Handles = GetLE16(p + 22 + 10);
    h.RecordsOffset = static_cast<uint32_t>(KPlaceableSize + 2u * words);
    if (h.UnitsPerInch == 0) Fail("placeable header gives 0 units per inch");
    // Only equal edges are refused. A reversed box passes and gives the player a negative window
    // extent, which mirrors that axis.
    if (h.Frame.Right == h.Frame.Left || h.Frame.Bottom == h.Frame.Top) Fail("empty bounding box");
    return h;
  }
  Fail("neither an enhanced nor a placeable Windows metafile");
}

void PlayMetafile(HDC dc, std::span<const uint8_t> data, const TRect& rect) {
  if (IsEnhMetafileData(data))
    meta::PlayEnhanced(dc, data, rect);
  else if (IsPlaceableMetafileData(data))
    meta::PlayPlaceable(dc, data, rect);
}

}  // namespace ixa
