// Reads one record of a record stream and says what it holds, for listings
// and structural checks. Nothing is drawn or realised.
#pragma once

#include <cstdint>
#include <string>

#include "format/IxaRecordTypes.h"

namespace ixa {

class TIxaRecordCursor;

struct TIxaRecordSummary {
  int64_t Offset = 0;  // of the type word, within the record stream
  uint16_t Type = 0;
  std::string Name;          // "rtTextout"; "unknown" for a type the format lacks
  std::string Details;       // the fields, readable
  std::string Fields;        // TIxaRecordDetail::Typed: the fields as a JSON object
  bool Known = true;         // false: no layout; only the type word was read
  int32_t ObjectIndex = -1;  // rtSelectObject only
};

// How much of a record a summary says: everything as a line of text, every
// field as typed JSON (named as the record's field list names it), or (for a
// check that walks a whole stream) only its offset, type and style index,
// which spares making a name and a text of every field.
enum class TIxaRecordDetail { Full, Typed, StructureOnly };

// Reads the payload of the record whose type word the cursor has just read;
// every field is read and checked whatever the detail. Fails with
// EIxaFileError when a field runs past the end of the stream.
TIxaRecordSummary DescribeRecord(TIxaRecordCursor& records, TIxaRecordDetail detail = TIxaRecordDetail::Full);

}  // namespace ixa
