#include "frontend/IxaPageRange.h"

#include <charconv>
#include <stdexcept>
#include <string>

namespace ixa {
namespace {

int32_t ParseNumber(std::string_view text, std::string_view whole) {
  int32_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value < 1)
    throw std::invalid_argument("invalid page range '" + std::string(whole) + "'");
  return value;
}

}  // namespace

std::vector<int32_t> ParsePageRange(std::string_view pageList, int32_t pageCount) {
  std::vector<int32_t> pages;
  std::vector<bool> taken(static_cast<size_t>(pageCount > 0 ? pageCount : 0) + 1, false);
  auto add = [&](int32_t page) {
    if (page > pageCount)
      throw std::invalid_argument("page " + std::to_string(page) + " is outside the report's " +
                                  std::to_string(pageCount) + " page(s)");
    if (!taken[static_cast<size_t>(page)]) {
      taken[static_cast<size_t>(page)] = true;
      pages.push_back(page);
    }
  };
  if (pageList.empty()) {
    for (int32_t p = 1; p <= pageCount; ++p) add(p);
    return pages;
  }
  size_t start = 0;
  while (start <= pageList.size()) {
    const size_t comma = pageList.find(',', start);
    const std::string_view item =
        pageList.substr(start, comma == std::string_view::npos ? pageList.npos : comma - start);
    const size_t dash = item.find('-');
    if (dash == std::string_view::npos) {
      add(ParseNumber(item, pageList));
    } else {
      const std::string_view from = item.substr(0, dash);
      const std::string_view to = item.substr(dash + 1);
      if (from.empty() && to.empty()) throw std::invalid_argument("invalid page range '" + std::string(pageList) + "'");
      const int32_t first = from.empty() ? 1 : ParseNumber(from, pageList);
      const int32_t last = to.empty() ? pageCount : ParseNumber(to, pageList);
      if (first > last && !to.empty())
        throw std::invalid_argument("invalid page range '" + std::string(item) + "': first page after last");
      if (first > pageCount) add(first);  // names the page that is missing
      for (int32_t p = first; p <= last; ++p) add(p);
    }
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return pages;
}

}  // namespace ixa
