// The record check walks the stream once and answers every page from that
// walk; these cases sit where a page's range [start, next page) meets the
// records the walk found.
#include "frontend/IxaRecordCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "document/IxaFile.h"
#include "document/IxaRecordProblems.h"
#include "format/IxaFieldIO.h"
#include "format/IxaRecordCursor.h"
#include "frontend/IxaRecordDescribe.h"
#include "platform/graphics/IxaGraphics.h"

namespace ixa::test {
namespace {

struct TRecordAt {
  int64_t Offset;
  uint16_t Type;
};

// Three pages of two lines each, kept in memory.
void RecordThreePages(TIxaIxaFile& doc) {
  doc.SetPixelsPerInchX(96);
  doc.SetPixelsPerInchY(96);
  doc.BeginDoc();
  TFont font;
  font.SetName(u"Arial");
  doc.SetFont(font);
  for (int p = 1; p <= 3; ++p) {
    if (p > 1) doc.NewPage();
    doc.Textout(10, 10, u"first line");
    doc.Textout(10, 30, u"second line");
  }
  doc.EndDoc();
}

std::vector<TRecordAt> Records(TIxaIxaFile& doc) {
  std::vector<TRecordAt> records;
  TIxaFieldReader in(doc.Stream(), TIxaFieldReader::TSource::RecordStream);
  TIxaRecordCursor cursor(in, doc.FormatVersion(), 0);
  while (cursor.Next()) {
    const TIxaRecordSummary r = DescribeRecord(cursor);
    records.push_back({r.Offset, r.Type});
  }
  return records;
}

// The offset of the n-th (1-based) end-of-page record.
int64_t PageEnd(const std::vector<TRecordAt>& records, int n) {
  for (const TRecordAt& r : records)
    if (r.Type == rtEndPage && --n == 0) return r.Offset;
  ADD_FAILURE() << "no such end-of-page record";
  return -1;
}

int32_t& Pos(TIxaIxaFile& doc, int page) { return doc.PagePosition(page - 1).Pos; }

// The wording is the one the players share; what matters here is which
// problems the one walk finds.
std::string NotAStart(TIxaIxaFile& doc, int page) {
  return "page " + std::to_string(page) + " starts at " + RecordOffsetText(doc, Pos(doc, page)) +
         ", which is not the start of a record";
}

std::string NoEnd(TIxaIxaFile& doc, int page) {
  const int64_t next = page < doc.PageCount() ? Pos(doc, page + 1) : doc.Stream().Size();
  return MissingPageEndProblem(doc, page, Pos(doc, page), next);
}

using TFindings = std::vector<TIxaRecordFinding>;

TIxaRecordFinding Problem(std::string text) { return {TIxaRecordFinding::Problem, std::move(text)}; }

struct TCase {
  const char* Name;
  // Damages the document; gives the problems the check must report, in order.
  std::function<TFindings(TIxaIxaFile&, const std::vector<TRecordAt>&)> Damage;
};

const TCase kCases[] = {
    {"intact", [](TIxaIxaFile&, const std::vector<TRecordAt>&) { return TFindings{}; }},
    {"page 2 starts inside its first record: page 1 still ends before it, page 2 is read from there on its own",
     [](TIxaIxaFile& doc, const std::vector<TRecordAt>&) {
       Pos(doc, 2) += 1;
       return TFindings{Problem(NotAStart(doc, 2)), Problem(NoEnd(doc, 2))};
     }},
    {"page 2 starts at page 1's end record: that record now belongs to page 2",
     [](TIxaIxaFile& doc, const std::vector<TRecordAt>& records) {
       Pos(doc, 2) = static_cast<int32_t>(PageEnd(records, 1));
       return TFindings{Problem(NoEnd(doc, 1))};
     }},
    {"the last page starts at its own end record, the last record of the stream",
     [](TIxaIxaFile& doc, const std::vector<TRecordAt>& records) {
       Pos(doc, 3) = static_cast<int32_t>(PageEnd(records, 3));
       return TFindings{};
     }},
    {"the last page starts at the end of the stream",
     [](TIxaIxaFile& doc, const std::vector<TRecordAt>&) {
       Pos(doc, 3) = static_cast<int32_t>(doc.Stream().Size());
       return TFindings{Problem(NotAStart(doc, 3)), Problem(NoEnd(doc, 3))};
     }},
    {"pages out of order: a page whose next page lies before it has no end",
     [](TIxaIxaFile& doc, const std::vector<TRecordAt>&) {
       std::swap(Pos(doc, 1), Pos(doc, 2));
       return TFindings{Problem(NoEnd(doc, 1))};
     }},
    {"two pages at one offset: the first has an empty range",
     [](TIxaIxaFile& doc, const std::vector<TRecordAt>&) {
       Pos(doc, 2) = Pos(doc, 3);
       return TFindings{Problem(NoEnd(doc, 2))};
     }},
};

TEST(RecordCheck, AnswersEachPageFromOneWalk) {
  for (const TCase& c : kCases) {
    SCOPED_TRACE(c.Name);
    TIxaIxaFile doc;
    RecordThreePages(doc);
    const std::vector<TRecordAt> records = Records(doc);
    ASSERT_EQ(doc.PageCount(), 3);
    const TFindings expected = c.Damage(doc, records);
    doc.Stream().SetPosition(5);
    EXPECT_EQ(CheckRecords(doc), expected);
    EXPECT_EQ(doc.Stream().Position(), 5) << "the check keeps the stream's position";
  }
}

// An unregistered type is read as the players read it, a type word alone: a
// warning, and the records after it are checked as usual. Without a payload
// nothing else is found; one that hides a payload leaves bytes that do not
// read as records, and only those are damage.
TEST(RecordCheck, AnUnregisteredTypeIsAWarningAndTheWalkGoesOn) {
  TIxaIxaFile doc;
  int64_t at = -1;
  doc.SetPixelsPerInchX(96);
  doc.SetPixelsPerInchY(96);
  doc.BeginDoc();
  TFont font;
  font.SetName(u"Arial");
  doc.SetFont(font);
  doc.Textout(10, 10, u"page 1");
  doc.NewPage();
  at = doc.Stream().Position();
  doc.WriteType(77);
  doc.Textout(10, 10, u"after the unregistered record");
  doc.NewPage();
  doc.Textout(10, 10, u"page 3");
  doc.EndDoc();
  EXPECT_EQ(CheckRecords(doc), (TFindings{{TIxaRecordFinding::Warning, UnknownRecordProblem(doc, at, 77)}}));

  // The type word of page 3's text record, overwritten: its position and
  // string are then read as records.
  const std::vector<TRecordAt> records = Records(doc);
  int64_t text3 = -1;
  for (const TRecordAt& r : records)
    if (r.Type == rtTextout && r.Offset > Pos(doc, 3)) text3 = r.Offset;
  ASSERT_GT(text3, 0);
  doc.Stream().SetPosition(text3);
  const uint8_t unknown[2] = {0xEE, 0xEE};
  doc.Stream().WriteBuffer(unknown, 2);
  const TFindings found = CheckRecords(doc);
  ASSERT_GE(found.size(), 3u);
  EXPECT_EQ(found[1], (TIxaRecordFinding{TIxaRecordFinding::Warning, UnknownRecordProblem(doc, text3, 0xEEEE)}));
  EXPECT_EQ(found.back().Kind, TIxaRecordFinding::Problem) << found.back().Text;
}

}  // namespace
}  // namespace ixa::test
