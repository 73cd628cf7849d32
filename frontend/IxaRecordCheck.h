// The structural check of a report's record stream behind `ixainfo --check`.
#pragma once

#include <string>
#include <vector>

namespace ixa {

class TIxaIxaFile;

// What the check found about one record or page. A warning is what the
// players pass over with a warning and refuse with --strict, but which does
// not keep the records after it from being read: a record type with no
// layout and no handler, read as a type word alone. A problem is damage.
struct TIxaRecordFinding {
  enum TKind { Warning, Problem } Kind;
  std::string Text;
  friend bool operator==(const TIxaRecordFinding&, const TIxaRecordFinding&) = default;
};

// Walks the whole record stream once from offset 0 and gives, in the order
// met, every structural finding: records cut short, unregistered types (a
// warning; the walk goes on behind the type word), select records outside the
// style table, page offsets that are not record starts, pages without an
// end. The stream's position is kept. Cost is linear in the stream's size for
// a file whose pages start at records; a page offset inside a record costs a
// walk of its own from there.
std::vector<TIxaRecordFinding> CheckRecords(TIxaIxaFile& doc);

}  // namespace ixa
