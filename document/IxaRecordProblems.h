// What is wrong with a record of a document's record stream, worded once, so
// that ixainfo --check and the players say the same thing about the same
// record. Offsets are those of the file the report was loaded from.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ixa {

class TIxaIxaFile;

// "offset 3919" (in the file), or "offset 3704 of the record stream" for a
// report that was recorded here and came from no file.
std::string RecordOffsetText(const TIxaIxaFile& doc, int64_t streamOffset);

// "record at offset 3919 selects style object 500, but the table has 11";
// nothing when the index lies in the table.
std::optional<std::string> StyleIndexProblem(const TIxaIxaFile& doc, int64_t streamOffset, int32_t index);

// "record at offset 3919 has type 77, which the format does not define and
// no handler is registered for; its type word is skipped". Such a record is
// read as a record without payload, so the walk goes on behind its type word:
// a warning, not damage, unless what follows does not read.
std::string UnknownRecordProblem(const TIxaIxaFile& doc, int64_t streamOffset, uint16_t type);

// "page 2 has no end-of-page record between offset 3702 and offset 4210":
// its records, from streamStart, ran out at streamEnd (the next page or the
// end of the stream).
std::string MissingPageEndProblem(const TIxaIxaFile& doc, int32_t page, int64_t streamStart, int64_t streamEnd);

}  // namespace ixa
