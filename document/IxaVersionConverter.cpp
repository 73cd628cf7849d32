#include "document/IxaVersionConverter.h"

#include <algorithm>
#include <string>

#include "document/IxaSpillStream.h"
#include "format/IxaFieldIO.h"
#include "format/IxaRecordCodec.h"
#include "platform/streams/IxaStream.h"

namespace ixa {
namespace {

// Rewrites records of an older version in the current layout.
class TRecordConverter {
 public:
  TRecordConverter(TStream& source, TIxaFormatVersion version, TStream& target, int64_t fileStart)
      : FIn(source, TIxaFieldReader::TSource::RecordStream), FOut(target), FVersion(version) {
    FIn.SetFileStart(fileStart);
  }

  // Converts the record whose type word stands at the reader's position.
  void Record() {
    const int64_t at = FIn.Offset();
    const uint16_t type = FIn.U16("record type");
    const bool known = ForRecordType(type, [&](auto record) {
      using R = typename decltype(record)::type;
      WriteRecord(FOut, ReadRecord<R>(FIn, FVersion));
    });
    if (!known) {
      FIn.Damaged("record type " + std::to_string(type) + " at offset " + std::to_string(FIn.FileOffset(at)) +
                  " is not part of the format, so the report cannot be converted to version 5.0");
    }
  }

  TIxaFieldReader& In() { return FIn; }

 private:
  TIxaFieldReader FIn;
  TIxaFieldWriter FOut;
  TIxaFormatVersion FVersion;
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
    while (converter.In().Remaining() > 0) {
      notePages(converter.In().Offset());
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
