/*
 * Checks MulDiv, which multiplies two 32-bit integers and divides by a third, rounding to the
 * nearest integer. Each test runs a table of cases for one rule: halves, other fractions, a zero
 * divisor, large products and quotients that do not fit. The result -1 reports failure but is also
 * an ordinary quotient, as for -1*1/2, so a caller cannot tell the two apart by the result alone.
 */
#include "platform/base/IxaMath.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace ixa {
namespace {

struct MulDivCase {
  int32_t a, b, c, expected;
};

TEST(MulDiv, RoundsHalvesAwayFromZero) {
  const MulDivCase cases[] = {
      {10, 1, 4, 3},     {-10, 1, 4, -3}, {10, -1, 4, -3}, {10, 1, -4, -3}, {-10, -1, 4, 3}, {-10, 1, -4, 3},
      {-10, -1, -4, -3}, {7, 1, 2, 4},    {-7, 1, 2, -4},  {1, 1, 2, 1},    {-1, 1, 2, -1},  {1, 300, 600, 1},
  };
  for (const MulDivCase& t : cases) {
    EXPECT_EQ(MulDiv(t.a, t.b, t.c), t.expected) << t.a << "*" << t.b << "/" << t.c;
  }
}

// For example, 11*2540/1000 is 27.94 and gives 28, while 1/3 gives 0 with either sign.
TEST(MulDiv, RoundsToTheNearestOtherwise) {
  const MulDivCase cases[] = {
      {5, 1, 3, 2},       {4, 1, 3, 1}, {-5, 1, 3, -2}, {-4, 1, 3, -1}, {4, 1, -3, -1},         {100, 600, 96, 625},
      {72, 300, 96, 225}, {1, 1, 3, 0}, {-1, 1, 3, 0},  {0, 5, 7, 0},   {1000, 254, 100, 2540}, {11, 2540, 1000, 28},
  };
  for (const MulDivCase& t : cases) {
    EXPECT_EQ(MulDiv(t.a, t.b, t.c), t.expected) << t.a << "*" << t.b << "/" << t.c;
  }
}

TEST(MulDiv, DivisorZeroGivesMinusOne) {
  for (int32_t a : {0, 1, -1, 100, INT32_MAX, INT32_MIN}) {
    EXPECT_EQ(MulDiv(a, 7, 0), -1) << a;
  }
}

// INT32_MIN squared is 2^62, which fits 64 bits but not 32, so only the final quotient has to fit
// the result type.
TEST(MulDiv, UsesA64BitIntermediate) {
  const MulDivCase cases[] = {
      {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},
      {INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN},
      {INT32_MIN, 1, 1, INT32_MIN},
      {INT32_MAX, -1, 1, -INT32_MAX},
      {100000, 100000, 1000000, 10000},
      {INT32_MAX, 2, 4, 1073741824},  // 1073741823.5 rounds up
      {INT32_MIN, 2, INT32_MIN, 2},
  };
  for (const MulDivCase& t : cases) {
    EXPECT_EQ(MulDiv(t.a, t.b, t.c), t.expected) << t.a << "*" << t.b << "/" << t.c;
  }
}

// INT32_MIN / -1 is 2^31, one more than INT32_MAX. 65536*65536 is 2^32, whose low 32 bits are 0,
// so plain truncation would give 0 instead of -1.
TEST(MulDiv, QuotientOutside32BitsGivesMinusOne) {
  const MulDivCase cases[] = {
      {INT32_MAX, 2, 1, -1}, {INT32_MIN, -1, 1, -1}, {INT32_MIN, 1, -1, -1},
      {INT32_MIN, 2, 1, -1}, {65536, 65536, 1, -1},  {-65536, 65536, 1, -1},
  };
  for (const MulDivCase& t : cases) {
    EXPECT_EQ(MulDiv(t.a, t.b, t.c), t.expected) << t.a << "*" << t.b << "/" << t.c;
  }
}

}  // namespace
}  // namespace ixa
