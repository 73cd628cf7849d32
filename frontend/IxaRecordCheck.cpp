#include "frontend/IxaRecordCheck.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "document/IxaFile.h"
#include "document/IxaRecordProblems.h"
#include "format/IxaFieldIO.h"
#include "format/IxaRecordCursor.h"
#include "frontend/IxaRecordDescribe.h"

namespace ixa {
namespace {

// What one walk of the stream from offset 0 found: the page positions that
// are record starts and the end-of-page records, both ascending, up to where
// the walk had to stop. Only the starts that a page asks about are kept: a
// large report has millions of records, and a list of them all cost more than
// the walk itself.
struct TWalk {
  std::vector<int64_t> Starts;
  std::vector<int64_t> PageEnds;
};

TWalk WalkStream(TIxaIxaFile& doc, std::vector<TIxaRecordFinding>& findings) {
  TWalk walk;
  std::vector<int64_t> pages;
  pages.reserve(static_cast<size_t>(doc.PageCount()));
  for (int32_t p = 0; p < doc.PageCount(); ++p) pages.push_back(doc.PagePosition(p).Pos);
  std::sort(pages.begin(), pages.end());
  pages.erase(std::unique(pages.begin(), pages.end()), pages.end());
  auto page = pages.begin();
  TIxaFieldReader in = doc.RecordReader();
  try {
    TIxaRecordCursor records(in, doc.FormatVersion(), 0);
    while (records.More()) {
      // A start is noted before its record is read: a page may start at a
      // record that then proves cut short. Record starts ascend, so the page
      // positions are met in their order.
      const int64_t start = records.Offset();
      while (page != pages.end() && *page < start) ++page;
      if (page != pages.end() && *page == start) walk.Starts.push_back(start);
      records.Next();
      const TIxaRecordSummary r = DescribeRecord(records, TIxaRecordDetail::StructureOnly);
      // As the players read it: a type word alone, and on with what follows.
      if (!r.Known) findings.push_back({TIxaRecordFinding::Warning, UnknownRecordProblem(doc, r.Offset, r.Type)});
      if (r.Type == rtEndPage) walk.PageEnds.push_back(r.Offset);
      if (r.Type == rtSelectObject)
        if (const auto problem = StyleIndexProblem(doc, r.Offset, r.ObjectIndex))
          findings.push_back({TIxaRecordFinding::Problem, *problem});
    }
  } catch (const std::exception& e) {
    findings.push_back({TIxaRecordFinding::Problem, e.what()});
  }
  return walk;
}

bool Contains(const std::vector<int64_t>& sorted, int64_t value) {
  return std::binary_search(sorted.begin(), sorted.end(), value);
}

// A page that starts at a record start reads the same records as the whole
// walk from there on, so it ends when the walk met an end-of-page record in
// [pos, next); a record the walk stopped at would stop the page's walk too.
bool EndsWithinWalk(const TWalk& walk, int64_t pos, int64_t next) {
  const auto end = std::lower_bound(walk.PageEnds.begin(), walk.PageEnds.end(), pos);
  return end != walk.PageEnds.end() && *end < next;
}

// A page offset inside a record is read as its own record sequence, as
// playback would read it, until it reaches the next page.
bool EndsOnItsOwn(TIxaIxaFile& doc, int64_t pos, int64_t next) {
  try {
    TIxaFieldReader in = doc.RecordReader();
    TIxaRecordCursor records(in, doc.FormatVersion(), pos, next);
    while (records.Next()) {
      if (records.AtPageEnd()) return true;
      DescribeRecord(records, TIxaRecordDetail::StructureOnly);
    }
  } catch (const std::exception&) {
  }
  return false;
}

}  // namespace

std::vector<TIxaRecordFinding> CheckRecords(TIxaIxaFile& doc) {
  std::vector<TIxaRecordFinding> findings;
  TStream& stream = doc.Stream();
  const int64_t keep = stream.Position();
  const TWalk walk = WalkStream(doc, findings);
  std::vector<bool> atRecord(static_cast<size_t>(doc.PageCount()));
  for (int32_t p = 1; p <= doc.PageCount(); ++p) {
    const int32_t pos = doc.PagePosition(p - 1).Pos;
    atRecord[p - 1] = Contains(walk.Starts, pos);
    if (!atRecord[p - 1])
      findings.push_back({TIxaRecordFinding::Problem, "page " + std::to_string(p) + " starts at " +
                                                          RecordOffsetText(doc, pos) +
                                                          ", which is not the start of a record"});
  }
  // Every page must reach its end record before the next page begins.
  for (int32_t p = 1; p <= doc.PageCount(); ++p) {
    const int64_t pos = doc.PagePosition(p - 1).Pos;
    const int64_t next = p < doc.PageCount() ? doc.PagePosition(p).Pos : stream.Size();
    const bool ended = atRecord[p - 1] ? EndsWithinWalk(walk, pos, next) : EndsOnItsOwn(doc, pos, next);
    if (!ended) findings.push_back({TIxaRecordFinding::Problem, MissingPageEndProblem(doc, p, pos, next)});
  }
  stream.SetPosition(keep);
  return findings;
}

}  // namespace ixa
