// The structural check of a report's record stream behind `ixainfo --check`.
#pragma once

#include <string>
#include <vector>

namespace ixa {

class TIxaIxaFile;

// Walks the whole record stream once from offset 0 and gives every
// structural problem: records cut short, unknown types, select records outside
// the style table, page offsets that are not record starts, pages without an
// end. The stream's position is kept. Cost is linear in the stream's size for
// a file whose pages start at records; a page offset inside a record costs a
// walk of its own from there.
std::vector<std::string> CheckRecords(TIxaIxaFile& doc);

}  // namespace ixa
