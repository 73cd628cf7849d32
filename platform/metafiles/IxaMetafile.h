// Metafiles: enhanced metafiles (EMF) and placeable Windows metafiles (WMF
// with the 22-byte placement header). The player replays their records onto
// one of our device contexts through the drawing interface, the picture's
// frame mapped onto a rectangle. Records it does not know, and records whose
// sizes do not add up, are skipped; a record size that would leave the data
// ends the playback.
#pragma once

#include <cstdint>
#include <span>

#include "platform/base/IxaGdiTypes.h"

namespace ixa {

enum class TMetafileKind : uint8_t { mkEnhanced, mkPlaceable };

struct TMetafileHeader {
  TMetafileKind Kind = TMetafileKind::mkEnhanced;
  // Enhanced: the picture frame in 0.01 mm; the reference device's size in
  // pixels and millimetres; the object table's size.
  // Placeable: the bounding box in metafile units, and units per inch.
  TRect Frame;
  TSize DevicePixels;
  TSize DeviceMillimeters;
  uint32_t Handles = 0;
  uint16_t UnitsPerInch = 0;
  // Where the records start.
  uint32_t RecordsOffset = 0;

  // The picture's size in 0.01 mm.
  int32_t WidthHundredthsMm() const;
  int32_t HeightHundredthsMm() const;
};

// The first record is an enhanced-metafile header (type 1, " EMF" at 40).
bool IsEnhMetafileData(std::span<const uint8_t> data);
// The placeable key 0x9AC6CDD7 and a matching header checksum.
bool IsPlaceableMetafileData(std::span<const uint8_t> data);

// Reads and checks the header; raises EInvalidGraphic saying what is wrong.
TMetafileHeader ReadMetafileHeader(std::span<const uint8_t> data);

// Replays the records onto dc with the picture's frame mapped onto rect (in
// the context's logical coordinates, right and bottom exclusive). Leaves the
// context's state as it found it. Never raises for bad records.
void PlayMetafile(HDC dc, std::span<const uint8_t> data, const TRect& rect);

}  // namespace ixa
