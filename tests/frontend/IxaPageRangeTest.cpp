#include "frontend/IxaPageRange.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace ixa {
namespace {

struct RangeCase {
  const char* pageList;
  int32_t pageCount;
  std::vector<int32_t> pages;
};

TEST(PageRange, SelectsPagesInTheOrderGivenEachOnce) {
  const RangeCase cases[] = {
      {"", 3, {1, 2, 3}},          {"", 0, {}},       {"2", 5, {2}},
      {"1-3,7", 9, {1, 2, 3, 7}},  {"5-", 6, {5, 6}}, {"-2", 6, {1, 2}},
      {"3,1,3,2-3", 4, {3, 1, 2}},
  };
  for (const RangeCase& c : cases) EXPECT_EQ(ParsePageRange(c.pageList, c.pageCount), c.pages) << c.pageList;
}

TEST(PageRange, RefusesBadListsAndMissingPages) {
  const std::pair<const char*, int32_t> bad[] = {
      {"0", 5}, {"6", 5}, {"1-6", 5}, {"3-1", 5}, {"-", 5}, {"a", 5}, {"1,,2", 5}, {"2x", 5}, {"7-", 5}, {"-1", 0},
  };
  for (const auto& [pageList, count] : bad)
    EXPECT_THROW(ParsePageRange(pageList, count), std::invalid_argument) << pageList;
}

}  // namespace
}  // namespace ixa
