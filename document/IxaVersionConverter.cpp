#include "document/IxaVersionConverter.h"

#include <algorithm>
#include <string>

#include "format/IxaFieldIO.h"
#include "document/IxaSpillStream.h"
#include "platform/streams/IxaStream.h"

namespace ixa {
namespace {

class TRecordConverter {
 public:
  TRecordConverter(TStream& source, TIxaFormatVersion version, TStream& target)
      : FIn(source, TIxaFieldReader::TSource::RecordStream), FTarget(target), FOut(target), FVersion(version) {}

  // Converts the record whose type word stands at the reader's position.
  void Record() {
    const int64_t at = FIn.Offset();
    const uint16_t type = FIn.U16("record type");
    FOut.U16(type);
    switch (type) {
      case rtBeginPage:
      case rtEndPage: break;
      case rtSelectObject:
      case rtSetTextAlign: Copy(2); break;
      case rtTextout: Copy(4); String(); break;
      case rtMoveTo:
      case rtLineTo:
      case rtSetBkColor: Copy(4); break;
      case rtPTextout: Copy(4); CountedText(); break;
      case rtExtTextout: Copy(4 + 2 + 8); CountedText(); break;
      case rtTextRect: Copy(8 + 4); String(); break;
      case rtFillRect:
      case rtRectangle:
      case rtEllipse: Copy(8); break;
      case rtRoundRect: Copy(12); break;
      case rtDraw: Copy(4 + 2); Blob(); break;
      case rtStretchDraw: Copy(8 + 2); Blob(); break;
      case rtShadeRect: Copy(8 + 2); break;
      case rtTextJustify: TextJustify(); break;
      case rtDrawBitmap: Copy(4); Blob(); break;
      case rtStretchDrawBitmap: Copy(8); Blob(); break;
      case rtRtfDraw: Copy(4 + 8 + 1 + 4 + 4); Blob(); break;
      case rtDrawCheckBox: Copy(8 + 2 + 4 + 2); break;
      case rtDrawShapeType: Copy(2 + 8 * 4); break;
      case rtPolyDrawType: Poly(); break;
      case rtPrint3of9Barcode:
      case rtPrint2of5Barcode: Copy(8 + 2 + 2 + 1 + 1); String(); break;
      case rtPrinterInfo: Copy(static_cast<int64_t>(TIxaFilePrinterInfo::ByteSize)); break;
      case rtPrinterSetup: PrinterSetup(); break;
      default:
        FIn.Damaged("record type " + std::to_string(type) + " at offset " + std::to_string(at) +
                    " is not part of the format, so the report cannot be converted to version 5.0");
    }
  }

  TIxaFieldReader& In() { return FIn; }

 private:
  void Copy(int64_t count) { FIn.CopyTo(FTarget, count, "record field"); }
  void String() { FOut.String(FIn.String(FVersion, "string")); }
  void CountedText() { FOut.CountedText(FIn.CountedText(FVersion, "text")); }
  void Blob() {
    const int32_t n = FIn.I32("data block size");
    FOut.I32(n);
    FIn.CopyTo(FTarget, n, "data block");
  }
  void TextJustify() {
    const TRect rect = FIn.Rect("line rectangle");
    FOut.Rect(rect);
    Copy(4);
    String();
    Copy(1);
    // Before version 1.0 was passed the record had no full rectangle; playback
    // takes the line rectangle for it, so that is what the new record holds.
    if (FVersion.HasJustifyFullRect()) Copy(8);
    else FOut.Rect(rect);
  }
  void Poly() {
    Copy(2);
    const int16_t n = FIn.I16("point count");
    FOut.I16(n);
    if (n > 0) Copy(FIn.Count(n, 8, "points") * 8);
  }
  void PrinterSetup() {
    const int32_t length = FIn.I32("printer setup length");
    FOut.I32(length);
    if (length > 0) Copy(length);
  }

  TIxaFieldReader FIn;
  TStream& FTarget;
  TIxaFieldWriter FOut;
  TIxaFormatVersion FVersion;
};

}  // namespace

TIxaConvertedRecords ConvertRecordStream(TStream& source, TIxaFormatVersion version,
                                         std::span<const int32_t> pagePositions) {
  TIxaConvertedRecords result;
  result.Stream = std::make_unique<TIxaStream>();
  result.PagePositions.assign(pagePositions.size(), -1);

  // Page starts sorted by offset, so that one pass over the records finds them.
  std::vector<size_t> order(pagePositions.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return pagePositions[a] < pagePositions[b]; });

  const int64_t saved = source.Position();
  try {
    source.SetPosition(0);
    TRecordConverter converter(source, version, *result.Stream);
    size_t next = 0;
    auto notePages = [&](int64_t oldAt) {
      while (next < order.size() && pagePositions[order[next]] <= oldAt) {
        const size_t page = order[next];
        if (pagePositions[page] != oldAt) {
          converter.In().Damaged("page " + std::to_string(page + 1) + " starts at offset " +
                                 std::to_string(pagePositions[page]) + ", which is not the start of a record");
        }
        result.PagePositions[page] = static_cast<int32_t>(result.Stream->Position());
        ++next;
      }
    };
    while (converter.In().Remaining() > 0) {
      notePages(converter.In().Offset());
      converter.Record();
    }
    notePages(converter.In().Offset());
    if (next < order.size()) {
      const size_t page = order[next];
      converter.In().Damaged("page " + std::to_string(page + 1) + " starts at offset " +
                             std::to_string(pagePositions[page]) + ", outside the record stream");
    }
  } catch (...) {
    source.SetPosition(saved);
    throw;
  }
  source.SetPosition(saved);
  return result;
}

}  // namespace ixa
