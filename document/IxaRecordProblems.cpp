/*
 * Turns a faulty record's position and values into a sentence; nothing here throws, logs or
 * changes the document. RecordOffsetText supplies the position for the other three functions, so
 * all of them name the same place for the same stream offset. StyleIndexProblem also does the
 * check itself, while the other two expect a caller that has already found the fault.
 */
#include "document/IxaRecordProblems.h"

#include "document/IxaFile.h"

namespace ixa {

std::string RecordOffsetText(const TIxaIxaFile& doc, int64_t streamOffset) {
  const int64_t start = doc.RecordStreamFileStart();
  // A negative start marks a report without a file, as BeginDoc sets it. With a start of 215,
  // stream offset 3704 becomes file offset 3919.
  if (start < 0) return "offset " + std::to_string(streamOffset) + " of the record stream";
  return "offset " + std::to_string(start + streamOffset);
}

std::optional<std::string> StyleIndexProblem(const TIxaIxaFile& doc, int64_t streamOffset, int32_t index) {
  if (index >= 0 && index < doc.ObjectCount()) return std::nullopt;
  return "record at " + RecordOffsetText(doc, streamOffset) + " selects style object " + std::to_string(index) +
         ", but the table has " + std::to_string(doc.ObjectCount());
}

std::string UnknownRecordProblem(const TIxaIxaFile& doc, int64_t streamOffset, uint16_t type) {
  return "record at " + RecordOffsetText(doc, streamOffset) + " has type " + std::to_string(type) +
         ", which the format does not define and no handler is registered for; its type word is skipped";
}

std::string MissingPageEndProblem(const TIxaIxaFile& doc, int32_t page, int64_t streamStart, int64_t streamEnd) {
  return "page " + std::to_string(page) + " has no end-of-page record between " + RecordOffsetText(doc, streamStart) +
         " and " + RecordOffsetText(doc, streamEnd);
}

}  // namespace ixa
