// Page selections as users type them: "1-3,7", "5-", "-2".
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace ixa {

// A page list that is malformed or names a page the report does not have.
class EIxaPageRange : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// One item of a page list; Last 0 runs to the report's last page.
struct TIxaPageSpan {
  int32_t First = 1;
  int32_t Last = 0;
};

// The items of pageList, checked for syntax only, so that a command line can
// be refused before the report is read; none for an empty list. Fails with
// EIxaPageRange.
std::vector<TIxaPageSpan> ParsePageSpans(std::string_view pageList);

// The pages of spans within 1..pageCount, in the order given, each once;
// every page when there are no spans. Fails with EIxaPageRange naming a page
// outside the report.
std::vector<int32_t> PagesOf(const std::vector<TIxaPageSpan>& spans, int32_t pageCount);

// PagesOf(ParsePageSpans(pageList), pageCount): an empty pageList selects
// every page.
std::vector<int32_t> ParsePageRange(std::string_view pageList, int32_t pageCount);

}  // namespace ixa
