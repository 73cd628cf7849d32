/*
 * Checks how a typed page list becomes page numbers. ParsePageSpans judges the syntax alone and
 * returns spans, so it can run before a report is open; ParsePageRange also takes the page count
 * and returns the pages themselves. The tables cover accepted lists, refused ones and the wording
 * of the errors.
 */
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
  // A page already chosen is dropped where it comes again: "3,1,3,2-3" takes 3 and 1, skips the
  // second 3, then adds just 2 from the span.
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

TEST(PageRange, NamesThePageTheReportLacks) {
  // The message names the number typed, not the first page missing: "3-99" on 4 pages reports 99,
  // not 5.
  const std::pair<const char*, const char*> cases[] = {
      {"99", "page 99 is outside the report's 4 page(s)"},
      {"3-99", "page 99 is outside the report's 4 page(s)"},
      {"7-", "page 7 is outside the report's 4 page(s)"},
      {"1,5", "page 5 is outside the report's 4 page(s)"},
  };
  for (const auto& [pageList, message] : cases) {
    try {
      ParsePageRange(pageList, 4);
      ADD_FAILURE() << pageList;
    } catch (const EIxaPageRange& e) {
      EXPECT_STREQ(e.what(), message) << pageList;
    }
  }
}

TEST(PageRange, SyntaxIsCheckedBeforeThePageCountIsKnown) {
  for (const char* bad : {"0", "3-1", "-", "a", "1,,2", "2x", ",", "1-2-3"})
    EXPECT_THROW(ParsePageSpans(bad), EIxaPageRange) << bad;
  const std::vector<TIxaPageSpan> spans = ParsePageSpans("2,4-,-3,99999");
  ASSERT_EQ(spans.size(), 4u);
  EXPECT_EQ(spans[1].First, 4);
  EXPECT_EQ(spans[1].Last, 0);  // to the end, whatever the report holds
  EXPECT_EQ(spans[2].First, 1);
  EXPECT_EQ(spans[3].Last, 99999);
}

}  // namespace
}  // namespace ixa
