/*
 * Steps through a record stream one type word at a time, leaving each payload to the caller.
 */
#include "format/IxaRecordCursor.h"

#include <algorithm>

#include "platform/streams/IxaStream.h"

namespace ixa {

TIxaRecordCursor::TIxaRecordCursor(TIxaFieldReader& in, TIxaFormatVersion version, int64_t from, int64_t to,
                                   TIxaRecordTail tail)
    : FIn(in), FVersion(version), FTo(to), FTail(tail) {
  FIn.Stream().SetPosition(from);
}

bool TIxaRecordCursor::More() {
  // A payload that ran past the bound makes left negative, which ends the walk under either tail.
  const int64_t left = std::min(FIn.Remaining(), FTo - FIn.Offset());
  return FTail == TIxaRecordTail::Ends ? left >= 2 : left > 0;
}

bool TIxaRecordCursor::Next() {
  if (!More()) return false;
  FAt = FIn.Offset();
  FType = FIn.U16("record type");
  return true;
}

}  // namespace ixa
