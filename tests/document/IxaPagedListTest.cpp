/*
 * Tests the list's indexing, growth and error behaviour around its blocks of 1000 items. Add
 * returns the index that Items later takes, so the tests fill a list with distinct pointers and
 * read them back on both sides of a block border.
 */
#include "document/IxaPagedList.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/base/IxaErrors.h"

namespace ixa {
namespace {

// Distinct fake pointers: the list never dereferences its items.
void* Item(intptr_t i) { return reinterpret_cast<void*>(i * 8 + 8); }

TEST(TIxaList, NewListIsEmptyAndRejectsEveryIndex) {
  TIxaList list;
  EXPECT_EQ(list.Count(), 0);
  EXPECT_THROW(list.Items(0), EListError);
}

TEST(TIxaList, AddGivesConsecutiveIndexesAcrossBlockBorders) {
  TIxaList list;
  for (int32_t i = 0; i < 2501; ++i) ASSERT_EQ(list.Add(Item(i)), i);
  EXPECT_EQ(list.Count(), 2501);
  struct Case {
    int32_t spot;
  };
  // The spots sit on either side of each border, where a wrong division or remainder by 1000 would
  // show.
  for (Case c : {Case{0}, Case{1}, Case{998}, Case{999}, Case{1000}, Case{1001}, Case{1999}, Case{2000}, Case{2500}}) {
    EXPECT_EQ(list.Items(c.spot), Item(c.spot)) << "spot " << c.spot;
  }
}

TEST(TIxaList, BlocksHoldAThousandItemsEach) {
  struct Case {
    int32_t items;
    int32_t blocks;
  };
  // Blocks are made only when needed: 1000 items still fit in one, and the 1001st opens the
  // second.
  for (Case c : {Case{0, 0}, Case{1, 1}, Case{999, 1}, Case{1000, 1}, Case{1001, 2}, Case{2000, 2}, Case{2001, 3}}) {
    TIxaList list;
    for (int32_t i = 0; i < c.items; ++i) list.Add(Item(i));
    EXPECT_EQ(list.BlockCount(), c.blocks) << c.items << " items";
  }
}

TEST(TIxaList, ItemOneThousandOpensTheSecondBlock) {
  TIxaList list;
  for (int32_t i = 0; i < 1000; ++i) list.Add(Item(i));
  EXPECT_EQ(list.Add(Item(1000)), 1000);
  EXPECT_EQ(list.BlockCount(), 2);
  EXPECT_EQ(list.Items(1000), Item(1000));
  EXPECT_EQ(list.Items(999), Item(999));
}

TEST(TIxaList, IndexesOutsideTheListFailWithoutChangingIt) {
  TIxaList list;
  for (int32_t i = 0; i < 1001; ++i) list.Add(Item(i));
  // Negative spots need their own check: -999 / 1000 is 0 in C++, which would pass for the first
  // block. Spot 1001 falls in the existing second block but past the last item.
  for (int32_t spot : {-1, -999, -1000, -1001, 1001, 2000, INT32_MAX, INT32_MIN}) {
    EXPECT_THROW(list.Items(spot), EListError) << "spot " << spot;
  }
  EXPECT_EQ(list.Count(), 1001);
  EXPECT_EQ(list.Items(1000), Item(1000));
}

TEST(TIxaList, IndexErrorNamesTheIndex) {
  TIxaList list;
  list.Add(Item(0));
  try {
    list.Items(-1);
    FAIL() << "no error";
  } catch (const EListError& e) {
    EXPECT_STREQ(e.what(), "List index out of bounds (-1)");
  }
}

TEST(TIxaList, ClearEmptiesAndTheNextAddStartsAtZero) {
  TIxaList list;
  list.Clear();  // harmless on an empty list
  EXPECT_EQ(list.Count(), 0);
  for (int32_t i = 0; i < 1500; ++i) list.Add(Item(i));
  list.Clear();
  EXPECT_EQ(list.Count(), 0);
  // Clear gives up the blocks too, not just the count.
  EXPECT_EQ(list.BlockCount(), 0);
  EXPECT_THROW(list.Items(0), EListError);
  EXPECT_EQ(list.Add(Item(7)), 0);
  EXPECT_EQ(list.Items(0), Item(7));
  EXPECT_THROW(list.Items(1), EListError);
}

// Null is an ordinary item, so a null result does not mean a missing one; a bad index throws
// instead.
TEST(TIxaList, HoldsNullAndDuplicatePointers) {
  TIxaList list;
  list.Add(nullptr);
  list.Add(Item(1));
  list.Add(Item(1));
  EXPECT_EQ(list.Items(0), nullptr);
  EXPECT_EQ(list.Items(1), list.Items(2));
}

}  // namespace
}  // namespace ixa
