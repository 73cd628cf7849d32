// Rewrites the record stream of a file older than version 5.0 in the current
// form, so that a document loaded from such a file is saved as a correct 5.0
// file: 8-bit strings and texts become UTF-16 with int32 counts, and the
// text-justify record of version 1.0 gets its full rectangle (the line
// rectangle, which is what playback uses in its place).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "format/IxaRecordTypes.h"

namespace ixa {

class TStream;
class TIxaStream;

struct TIxaConvertedRecords {
  std::unique_ptr<TIxaStream> Stream;
  // The page start offsets within the new stream, in page order.
  std::vector<int32_t> PagePositions;
};

// Reads source from position 0 to its end (its position is restored).
// Fails with EIxaFileError for a record that cannot be read, a record type the
// format does not define (its payload is unknown, so it cannot be rewritten),
// or a page offset that is not the start of a record. fileStart is where
// source lay in the file it was loaded from (negative: none); messages name
// offsets in that file.
TIxaConvertedRecords ConvertRecordStream(TStream& source, TIxaFormatVersion version,
                                         std::span<const int32_t> pagePositions, int64_t fileStart = -1);

}  // namespace ixa
