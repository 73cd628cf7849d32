#include "document/IxaVersionConverter.h"

#include <algorithm>
#include <string>

#include "document/IxaSpillStream.h"
#include "format/IxaFieldIO.h"
#include "format/IxaRecordCodec.h"
#include "format/IxaRecordCursor.h"
#include "platform/streams/IxaStream.h"

namespace ixa {
namespace {

// Rewrites records of an older version in the current layout.
class TRecordConverter {
 public:
  TRecordConverter(TStream& source, TIxaFormatVersion version, TStream& target, int64_t fileStart)
      : FIn(source, TIxaFieldReader::TSource::RecordStream),
        FRecords(FIn.SetFileStart(fileStart), version, 0),
        FOut(target) {}

  TIxaRecordCursor& Records() { return FRecords; }
  TIxaFieldReader& In() { return FIn; }

  // Converts the record whose type word the cursor has just read.
  void Record() {
    if (!FRecords.Read([&](const auto& record) { WriteRecord(FOut, record); })) {
      FIn.Damaged("record type " + std::to_string(FRecords.Type()) + " at offset " +
                  std::to_string(FIn.FileOffset(FRecords.At())) +
                  " is not part of the format, so the report cannot be converted to version 5.0");
    }
  }

 private:
  TIxaFieldReader FIn;
  TIxaRecordCursor FRecords;
  TIxaFieldWriter FOut;
};

}  // namespace

TIxaConvertedRecords ConvertRecordStream(TStream& source, TIxaFormatVersion version,
                                         std::span<const int32_t> pagePositions, int64_t fileStart) {
  TIxaConvertedRecords result;
  result.Stream = std::make_unique<TIxaStream>();
  result.PagePositions.assign(pagePositions.size(), -1);

  // Page starts sorted by offset, so that one pass over the records finds them.
  std::vector<size_t> order(pagePositions.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return pagePositions[a] < pagePositions[b]; });

  const int64_t saved = source.Position();
  try {
    source.SetPosition(0);
    TRecordConverter converter(source, version, *result.Stream, fileStart);
    size_t next = 0;
    auto notePages = [&](int64_t oldAt) {
      while (next < order.size() && pagePositions[order[next]] <= oldAt) {
        const size_t page = order[next];
        if (pagePositions[page] != oldAt) {
          converter.In().Damaged("page " + std::to_string(page + 1) + " starts at offset " +
                                 std::to_string(converter.In().FileOffset(pagePositions[page])) +
                                 ", which is not the start of a record");
        }
        result.PagePositions[page] = static_cast<int32_t>(result.Stream->Position());
        ++next;
      }
    };
    // Pages are noted before a record is read, so that a page start inside
    // the record before is reported ahead of anything wrong with this one.
    while (converter.Records().More()) {
      notePages(converter.In().Offset());
      converter.Records().Next();
      converter.Record();
    }
    notePages(converter.In().Offset());
    if (next < order.size()) {
      const size_t page = order[next];
      converter.In().Damaged("page " + std::to_string(page + 1) + " starts at offset " +
                             std::to_string(converter.In().FileOffset(pagePositions[page])) +
                             ", outside the record stream");
    }
  } catch (...) {
    source.SetPosition(saved);
    throw;
  }
  source.SetPosition(saved);
  return result;
}

}  // namespace ixa
