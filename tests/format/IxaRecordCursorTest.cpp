/*
 * Builds small record streams in memory, steps a record cursor over them and compares the whole
 * walk, written out as one string, with the expected text. That string holds each record's offset
 * and type, a question mark where Read reports no known payload, and the message of an error that
 * ended the walk. The cases vary the two bounds and how a stray last byte is treated.
 */
#include "format/IxaRecordCursor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "platform/streams/IxaStream.h"

namespace ixa {
namespace {

constexpr int64_t kNoBound = std::numeric_limits<int64_t>::max();

// rtMoveTo at 0 (6 bytes), a type word of a type the format lacks at 6,
// rtEndPage at 8, rtLineTo at 10 (6 bytes), then one stray byte at 16.
TMemoryStream SampleStream() {
  TMemoryStream s;
  TIxaFieldWriter out(s);
  WriteRecord(out, TIxaMoveToRecord{.X = 1, .Y = 2});
  out.U16(77);
  WriteRecord(out, TIxaEndPageRecord{});
  WriteRecord(out, TIxaLineToRecord{.X = 3, .Y = 4});
  out.U8(0xAA);
  return s;
}

// Every record the cursor steps to, as "offset:type", with its payload read;
// then the error that stopped the walk, if one did.
std::string Walk(TStream& s, int64_t from, int64_t to, TIxaRecordTail tail) {
  TIxaFieldReader in(s, TIxaFieldReader::TSource::RecordStream);
  TIxaRecordCursor records(in, TIxaFormatVersion{IxaFileVersion}, from, to, tail);
  std::string seen;
  try {
    while (records.Next()) {
      seen += std::to_string(records.At()) + ":" + std::to_string(records.Type());
      // For type 77 Read returns false and consumes no payload, which is why the next record is
      // found at 8.
      if (!records.Read([](const auto&) {})) seen += "?";
      // The blank is added only after Read returns, so a payload error leaves its message right
      // behind the type.
      seen += " ";
    }
  } catch (const EIxaFileError& e) {
    seen += std::string("| ") + e.what();
  }
  return seen;
}

struct TCase {
  const char* Name;
  int64_t From, To;
  TIxaRecordTail Tail;
  std::string Seen;
};

TEST(RecordCursor, StopsAtItsBoundTheStreamsEndOrDamage) {
  const std::string all = "0:" + std::to_string(rtMoveTo) + " 6:77? 8:" + std::to_string(rtEndPage) +
                          " 10:" + std::to_string(rtLineTo) + " ";
  // With the bound at 7, one byte is left after the record at 0. Under Ends that is too little for
  // a two-byte type word at 6 and the walk stops; under CutShort 6 is still below 7, so the record
  // is read.
  const TCase cases[] = {
      {"a stray last byte is a record cut short", 0, kNoBound, TIxaRecordTail::CutShort,
       all + "| IXA record stream is truncated: record type of 2 bytes at offset 16 runs past the end of the record "
             "stream (17 bytes)"},
      {"or the end, for a walk that needs a type word", 0, kNoBound, TIxaRecordTail::Ends, all},
      {"a walk from inside the stream", 6, kNoBound, TIxaRecordTail::Ends, all.substr(all.find("6:"))},
      {"a bound between records", 6, 10, TIxaRecordTail::Ends, "6:77? 8:" + std::to_string(rtEndPage) + " "},
      {"one byte before the bound ends a page", 0, 7, TIxaRecordTail::Ends, all.substr(0, all.find("6:"))},
      {"but starts a record of a whole walk", 0, 7, TIxaRecordTail::CutShort, all.substr(0, all.find("8:"))},
      {"a record read past the bound is still read whole", 0, 3, TIxaRecordTail::Ends, all.substr(0, all.find("6:"))},
      {"a bound before the start", 6, 0, TIxaRecordTail::CutShort, ""},
  };
  for (const TCase& c : cases) {
    TMemoryStream s = SampleStream();
    EXPECT_EQ(Walk(s, c.From, c.To, c.Tail), c.Seen) << c.Name;
  }
}

TEST(RecordCursor, APayloadCutShortNamesItsField) {
  TMemoryStream s;
  TIxaFieldWriter out(s);
  out.U16(rtMoveTo);
  out.I16(5);  // y is missing
  EXPECT_EQ(Walk(s, 0, kNoBound, TIxaRecordTail::Ends),
            "0:" + std::to_string(rtMoveTo) +
                "| IXA record stream is truncated: y of 2 bytes at offset 4 runs past the end of the record stream "
                "(4 bytes)");
}

}  // namespace
}  // namespace ixa
