// Page selections as users type them: "1-3,7", "5-", "-2".
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace ixa {

// The pages of pageList within 1..pageCount, in the order given, each once.
// An empty pageList selects every page. Fails with std::invalid_argument saying
// what is wrong (bad syntax, a page outside the report).
std::vector<int32_t> ParsePageRange(std::string_view pageList, int32_t pageCount);

}  // namespace ixa
