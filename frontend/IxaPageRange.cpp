/*
 * Turns a typed page list into page numbers in two stages. The first splits the text at commas
 * into spans and needs no page count; the second expands the spans against the report's length.
 * Between them, a Last of 0 stands for an open end, which is free for that use because a typed 0
 * is refused.
 */
#include "frontend/IxaPageRange.h"

#include <charconv>
#include <string>

namespace ixa {
namespace {

// from_chars stops at the first character it cannot use, so "3x" is caught by the end check and
// "1--3" by the minimum of 1. The message quotes the whole list, not just the item.
int32_t ParseNumber(std::string_view text, std::string_view whole) {
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 1)
    throw EIxaPageRange("invalid page range '" + std::string(whole) + "'");
  return value;
}

}  // namespace

std::vector<TIxaPageSpan> ParsePageSpans(std::string_view pageList) {
  if (pageList.empty()) return {};
  std::vector<TIxaPageSpan> spans;
  size_t start = 0;
  // With <=, a trailing comma still yields one last, empty item, so "1," is refused.
  while (start <= pageList.size()) {
    const size_t comma = pageList.find(',', start);
    const std::string_view item =
        pageList.substr(start, comma == std::string_view::npos ? pageList.npos : comma - start);
    const size_t dash = item.find('-');
    if (dash == std::string_view::npos) {
      const int32_t page = ParseNumber(item, pageList);
      spans.push_back({page, page});
    } else {
      const std::string_view from = item.substr(0, dash);
      const std::string_view to = item.substr(dash + 1);
      if (from.empty() && to.empty()) throw EIxaPageRange("invalid page range '" + std::string(pageList) + "'");
      // "-2" becomes {1, 2} and "5-" becomes {5, 0}.
      const int32_t first = from.empty() ? 1 : ParseNumber(from, pageList);
      const int32_t last = to.empty() ? 0 : ParseNumber(to, pageList);
      if (last != 0 && first > last)
        throw EIxaPageRange("invalid page range '" + std::string(item) + "': first page after last");
      spans.push_back({first, last});
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return spans;
}

std::vector<int32_t> PagesOf(const std::vector<TIxaPageSpan>& spans, int32_t pageCount) {
  std::vector<int32_t> pages;
  // Indexed by page number, so slot 0 stays unused. Repeats keep their first place: "3,1-3" gives
  // 3, 1, 2.
  std::vector<bool> taken(static_cast<size_t>(pageCount > 0 ? pageCount : 0) + 1, false);
  auto add = [&](int32_t page) {
    if (page > pageCount)
      throw EIxaPageRange("page " + std::to_string(page) + " is outside the report's " + std::to_string(pageCount) +
                          " page(s)");
    if (!taken[static_cast<size_t>(page)]) {
      taken[static_cast<size_t>(page)] = true;
      pages.push_back(page);
    }
  };
  if (spans.empty())
    for (int32_t p = 1; p <= pageCount; ++p) add(p);
  for (const TIxaPageSpan& span : spans) {
    const int32_t last = span.Last == 0 ? pageCount : span.Last;
    // The page that is missing is named: the last asked for, when the span
    // runs past the report's end, not merely the first beyond it.
    if (span.Last > pageCount) add(span.Last);
    // Needed for open spans: "5-" on a 3-page report would otherwise loop from 5 to 3 and select
    // nothing without an error.
    if (span.First > pageCount) add(span.First);
    for (int32_t p = span.First; p <= last; ++p) add(p);
  }
  return pages;
}

// The whole list is parsed first, so a syntax error anywhere is reported before a page outside the
// report.
std::vector<int32_t> ParsePageRange(std::string_view pageList, int32_t pageCount) {
  return PagesOf(ParsePageSpans(pageList), pageCount);
}

}  // namespace ixa
