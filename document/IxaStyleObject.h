// One entry of a report's style-object table: the description of a font, pen
// or brush that drawing records select by index, and its realisation as
// drawing-surface objects while a page is being played.
#pragma once

#include <cstdint>
#include <memory>

#include "format/IxaFileRecords.h"
#include "platform/base/IxaGdiTypes.h"
#include "platform/dc/IxaGdiHolders.h"
#include "platform/graphics/IxaGraphics.h"

namespace ixa {

class TStream;

enum TIxaIxaFileObjectTypes : uint8_t { aotNone, aotBrush, aotFont, aotPen };

// A realised font carries the bold style from this weight up (semi-bold and
// heavier); lighter weights, normal (400) and medium (500) included, do not.
inline constexpr uint16_t BoldFromWeight = 600;

// A font as a report records it: colour, size and name from the font, the
// rest from its device description.
TIxaLogFont RecordedLogFont(const TFont& font, const LOGFONTW& logFont);

class TIxaIxaFileObject {
 public:
  TIxaIxaFileObject() = default;
  virtual ~TIxaIxaFileObject() = default;
  TIxaIxaFileObject(const TIxaIxaFileObject&) = delete;
  TIxaIxaFileObject& operator=(const TIxaIxaFileObject&) = delete;

  // Realises the entry for a device of that vertical resolution; nothing when
  // it is realised already or has no type.
  void CreateObject(int pixelsPerInchY);
  // Frees what CreateObject made.
  void DeleteObject();

  // Identity tests of the recorder; the entry's type is not tested.
  bool FontSame(const TIxaLogFont& lf) const;
  bool PenSame(const TIxaLogPen& lp) const;
  bool BrushSame(const TIxaLogBrush& lb) const;

  // The table entry's file form: kind word, then the kind's record. An entry
  // of no type is written as the kind word 0 alone.
  void Write(TStream& str) const;
  // Reads a version-5 entry; an unknown kind leaves the entry unchanged and
  // reads nothing more. Fails with EIxaFileError on a short stream.
  void Read(TStream& str);

  TIxaIxaFileObjectTypes ObjectType = aotNone;
  std::unique_ptr<TPen> Pen;
  std::unique_ptr<TBrush> Brush;
  std::unique_ptr<TFont> Font;
  // The realisations that are selected into a device context, owned here:
  // they go with DeleteObject or with the entry.
  TIxaGdiObject SelectFont;
  TIxaGdiObject SelectBrush;
  TIxaGdiObject SelectPen;
  TIxaLogPen LogPen;
  TIxaLogBrush LogBrush;
  TIxaLogFont LogFont;
};

}  // namespace ixa
