// A walk through the records of a record stream: from an offset (a page's
// start, or 0 for the whole stream) up to a bound, one record at a time, with
// each record's offset, type and payload in the layout of the file's version.
//
// Playback, the version converter, the record check, ixainfo's listing and
// the tests all walk records with it, so they agree on where a walk ends: at
// the bound, at the end of the stream, or at the first record that cannot be
// read (the field reader's error says what and where). Stopping at a page's
// end record is the caller's choice (AtPageEnd), since a listing still shows
// that record and playback does not play it.
#pragma once

#include <cstdint>
#include <limits>

#include "format/IxaFieldIO.h"
#include "format/IxaRecordCodec.h"

namespace ixa {

// What a walk makes of a single byte left before its bound. A page being
// played ends there, as a type word needs two bytes; a walk that reads the
// stream as a whole takes it as a record cut short and fails on it.
enum class TIxaRecordTail { CutShort, Ends };

class TIxaRecordCursor {
 public:
  // Walks in's stream from its offset from (a record-stream offset; the
  // stream is put there) up to offset to or the stream's end, whichever comes
  // first. The caller keeps the reader and the stream's position.
  TIxaRecordCursor(TIxaFieldReader& in, TIxaFormatVersion version, int64_t from,
                   int64_t to = std::numeric_limits<int64_t>::max(), TIxaRecordTail tail = TIxaRecordTail::CutShort);

  // Whether another record lies ahead, without reading it. Offset() is then
  // where it starts.
  bool More();
  // Reads the next record's type word; false when none lies ahead. Its
  // payload is left for Read or Record, and a record not read is not passed
  // over: reading its payload is what moves past it.
  bool Next();

  // The reader's offset: between records, the start of the next one.
  int64_t Offset() { return FIn.Offset(); }
  // The record Next read: where its type word starts, and the type.
  int64_t At() const { return FAt; }
  uint16_t Type() const { return FType; }
  bool AtPageEnd() const { return FType == rtEndPage; }

  // Reads the payload of the record as the struct of its type and hands it to
  // visit (as const R&). False for a type the format does not define: its
  // type word alone was read, and the walk goes on behind it.
  template <class Visit>
  bool Read(Visit&& visit) {
    return ForRecordType(FType, [&](auto type) {
      using R = typename decltype(type)::type;
      visit(Record<R>());
    });
  }
  // The payload read as a record type the caller has chosen by Type().
  template <class R>
  R Record() {
    return ReadRecord<R>(FIn, FVersion);
  }

  TIxaFieldReader& In() { return FIn; }
  TIxaFormatVersion Version() const { return FVersion; }

 private:
  TIxaFieldReader& FIn;
  TIxaFormatVersion FVersion;
  int64_t FTo;
  TIxaRecordTail FTail;
  int64_t FAt = -1;
  uint16_t FType = 0;
};

}  // namespace ixa
