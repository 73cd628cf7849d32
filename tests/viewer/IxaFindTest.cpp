// Finding in the report on view: from the page on view on, hits across
// pages, moving forward and back with wrapping, case, and the count.
#include "viewer/IxaFind.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace ixa {
namespace {

// Five pages; "apple" on pages 1 (twice), 3 and 5, "Apple" on page 4.
TIxaPageText FakeText(int32_t page) {
  static const std::map<int32_t, std::vector<std::u32string>> pages{
      {1, {U"an apple", U"another apple"}}, {2, {U"pears"}}, {3, {U"apple pie"}}, {4, {U"Apple Inc"}}, {5, {U"apple"}}};
  TIxaPageText text;
  for (const std::u32string& line : pages.at(page)) text.Lines.push_back({line, {}, 0, 0, 0});
  return text;
}

// Runs the search to its end, a page at a time.
void Finish(TIxaFind& find, int* steps = nullptr) {
  while (!find.Done()) {
    find.Step(FakeText, 1);
    if (steps) ++*steps;
  }
}

TEST(Find, TheFirstHitIsOnOrAfterThePageOnViewAndNextWrapsAcrossPages) {
  TIxaFind find;
  find.Start(U"apple", true, 5, 2);
  // Page 2 has none: the first step finds nothing yet.
  EXPECT_FALSE(find.Step(FakeText, 1));
  EXPECT_EQ(find.Current(), nullptr);
  EXPECT_TRUE(find.Step(FakeText, 1));  // page 3
  ASSERT_NE(find.Current(), nullptr);
  EXPECT_EQ(*find.Current(), (TIxaFindHit{3, 0, 0, 5}));
  EXPECT_EQ(find.CountText(), "1 of 1+");
  // The next hit lies on a page not searched yet: the move waits for it.
  EXPECT_EQ(find.Next(), TIxaFind::TMove::Wait);
  EXPECT_FALSE(find.Step(FakeText, 1));  // page 4: "Apple" is another case
  EXPECT_TRUE(find.Step(FakeText, 1));   // page 5
  EXPECT_EQ(find.Current()->Page, 5);
  Finish(find);
  EXPECT_EQ(find.Count(), 4u);
  // In page order: page 1's two, then 3, then 5 (the fourth).
  EXPECT_EQ(find.CountText(), "4 of 4");
  std::vector<int32_t> pages;
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(find.Next(), TIxaFind::TMove::Moved);
    pages.push_back(find.Current()->Page);
  }
  EXPECT_EQ(pages, (std::vector<int32_t>{1, 1, 3, 5, 1}));
  EXPECT_EQ(find.CountText(), "1 of 4");
  EXPECT_EQ(find.Previous(), TIxaFind::TMove::Moved);
  EXPECT_EQ(find.Current()->Page, 5);  // back past the first wraps to the last
  EXPECT_EQ(find.Previous(), TIxaFind::TMove::Moved);
  EXPECT_EQ(find.Current()->Page, 3);
}

TEST(Find, PreviousFromTheFirstHitWaitsForTheWholeSearch) {
  TIxaFind find;
  find.Start(U"apple", false, 5, 1);
  EXPECT_TRUE(find.Step(FakeText, 1));
  EXPECT_EQ(find.Previous(), TIxaFind::TMove::Wait);
  int steps = 0;
  while (!find.Done()) {
    const bool changed = find.Step(FakeText, 1);
    ++steps;
    EXPECT_EQ(changed, find.Done());  // it moves once the last page is searched
  }
  EXPECT_EQ(*find.Current(), (TIxaFindHit{5, 0, 0, 5}));
  EXPECT_EQ(find.CountText(), "5 of 5");
}

TEST(Find, CaseAndHitsPerPage) {
  struct TCase {
    std::u32string Needle;
    bool MatchCase;
    size_t Count;
    size_t OnPage1;
  };
  for (const TCase& c : {TCase{U"apple", false, 5, 2}, TCase{U"apple", true, 4, 2}, TCase{U"APPLE", false, 5, 2},
                         TCase{U"Apple", true, 1, 0}, TCase{U"plum", false, 0, 0}}) {
    TIxaFind find;
    find.Start(c.Needle, c.MatchCase, 5, 3);
    Finish(find);
    EXPECT_EQ(find.Count(), c.Count);
    EXPECT_EQ(find.HitsOnPage(1).size(), c.OnPage1);
    for (int32_t page = 1; page <= 5; ++page)
      for (const TIxaFindHit& h : find.HitsOnPage(page)) EXPECT_EQ(h.Page, page);
    if (c.Count == 0) {
      EXPECT_EQ(find.CountText(), "No matches");
      EXPECT_EQ(find.Next(), TIxaFind::TMove::None);
    }
  }
}

TEST(Find, AnEmptyNeedleOrReportSearchesNothing) {
  TIxaFind find;
  find.Start(U"", false, 5, 1);
  EXPECT_FALSE(find.Active());
  EXPECT_TRUE(find.Done());
  EXPECT_EQ(find.CountText(), "");
  find.Start(U"apple", false, 0, 1);
  EXPECT_TRUE(find.Done());
  EXPECT_FALSE(find.Step(FakeText, 10));
  EXPECT_EQ(find.Next(), TIxaFind::TMove::None);
  EXPECT_TRUE(find.HitsOnPage(1).empty());
}

TEST(Find, APageThatFailsToPlayHasNoHits) {
  TIxaFind find;
  find.Start(U"apple", false, 5, 1);
  int calls = 0;
  while (!find.Done())
    find.Step(
        [&](int32_t page) -> TIxaPageText {
          ++calls;
          if (page == 3) throw std::runtime_error("damaged");
          return FakeText(page);
        },
        2);
  EXPECT_EQ(calls, 5);
  EXPECT_EQ(find.Count(), 4u);
  EXPECT_TRUE(find.HitsOnPage(3).empty());
}


// A page the pre-check rules out counts as searched without its text; the
// hits on the others are as before.
TEST(Find, APageRuledOutIsSearchedWithoutItsText) {
  TIxaFind find;
  find.Start(U"apple", false, 5, 2);
  std::vector<int32_t> played, asked;
  while (!find.Done())
    find.Step(
        [&](int32_t page) {
          played.push_back(page);
          return FakeText(page);
        },
        2,
        [&](int32_t page) {
          asked.push_back(page);
          return page != 2 && page != 4;
        });
  EXPECT_EQ(asked, (std::vector<int32_t>{2, 3, 4, 5, 1}));
  EXPECT_EQ(played, (std::vector<int32_t>{3, 5, 1}));
  EXPECT_EQ(find.PagesSearched(), 5);
  EXPECT_EQ(find.Count(), 4u);
  EXPECT_EQ(find.Current()->Page, 3);
  EXPECT_EQ(find.CountText(), "3 of 4");
}

// The bytes a cache takes for a page of FakeText.
size_t KeptBytes(int32_t page) {
  TIxaPageTextCache one(size_t{1} << 20);
  (void)one.Get(page, FakeText);
  return one.Bytes();
}

// The text of searched pages is kept for the next search, within its bound.
TEST(PageTextCache, APageIsPlayedOnceUntilItIsTheOneUsedLongestAgo) {
  std::map<int32_t, int> plays;
  const auto text = [&](int32_t page) {
    ++plays[page];
    return FakeText(page);
  };
  TIxaPageTextCache unbounded(size_t{1} << 20);
  for (int round = 0; round < 3; ++round)
    for (int32_t page = 1; page <= 5; ++page) EXPECT_EQ(unbounded.Get(page, text).Lines.size(), FakeText(page).Lines.size());
  EXPECT_EQ(plays, (std::map<int32_t, int>{{1, 1}, {2, 1}, {3, 1}, {4, 1}, {5, 1}}));
  EXPECT_EQ(unbounded.Pages(), 5u);

  // Room for pages 1 and either of 3 and 5: the third page evicts the one
  // used longest ago.
  const size_t bound = KeptBytes(1) + std::max(KeptBytes(3), KeptBytes(5));
  plays.clear();
  TIxaPageTextCache small(0);
  (void)small.Get(1, text);
  EXPECT_EQ(small.Pages(), 0u);  // a page larger than the bound is not kept
  TIxaPageTextCache two(bound);
  (void)two.Get(1, text);
  (void)two.Get(3, text);
  two.NewSearch();
  (void)two.Get(1, text);  // 3 is now the one used longest ago, by the search before
  (void)two.Get(5, text);
  EXPECT_EQ(two.Pages(), 2u);
  EXPECT_LE(two.Bytes(), bound);
  EXPECT_TRUE(two.Holds(1));
  EXPECT_FALSE(two.Holds(3));  // evicted
  EXPECT_TRUE(two.Holds(5));
  (void)two.Get(1, text);
  (void)two.Get(3, text);
  EXPECT_EQ(plays[1], 2);  // once for the cache too small, once here
  EXPECT_EQ(plays[3], 2);
  two.Clear();
  EXPECT_FALSE(two.Holds(1));
  EXPECT_EQ(two.Pages(), 0u);
  EXPECT_EQ(two.Bytes(), 0u);
}

// Room for two pages, searches through four: each keeps the first two,
// where the next one starts, and plays only the others.
TEST(PageTextCache, ASearchThroughMorePagesThanFitKeepsTheFirstForTheNextSearch) {
  std::map<int32_t, int> plays;
  const auto text = [&](int32_t page) {
    ++plays[page];
    return FakeText(page);
  };
  TIxaPageTextCache cache(KeptBytes(2) + KeptBytes(3));
  for (int round = 0; round < 3; ++round) {
    cache.NewSearch();
    for (int32_t page = 2; page <= 5; ++page) EXPECT_EQ(cache.Get(page, text).Lines.size(), FakeText(page).Lines.size());
  }
  EXPECT_EQ(plays, (std::map<int32_t, int>{{2, 1}, {3, 1}, {4, 3}, {5, 3}}));
  EXPECT_EQ(cache.Pages(), 2u);
}

TEST(PageTextCache, APageThatFailsIsNotKeptAndTheSecondSearchPlaysNothing) {
  int calls = 0;
  bool damaged = true;
  TIxaPageTextCache cache(size_t{1} << 20);
  const TIxaFind::TPageText text = [&](int32_t page) {
    return cache.Get(page, [&](int32_t p) -> TIxaPageText {
      ++calls;
      if (p == 3 && damaged) throw std::runtime_error("damaged");
      return FakeText(p);
    });
  };
  TIxaFind find;
  find.Start(U"apple", false, 5, 2);
  while (!find.Done()) find.Step(text, 2);
  EXPECT_EQ(find.Count(), 4u);
  EXPECT_EQ(calls, 5);
  // The same search again: only the page that failed is played again.
  damaged = false;
  find.Start(U"apple", false, 5, 2);
  while (!find.Done()) find.Step(text, 2);
  EXPECT_EQ(calls, 6);
  EXPECT_EQ(find.Count(), 5u);
  EXPECT_EQ(find.HitsOnPage(3).size(), 1u);
}

}  // namespace
}  // namespace ixa
