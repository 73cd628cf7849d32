#pragma once

#include <cstdint>

namespace ixa {

// a * b / c with a 64-bit intermediate, rounded to the nearest integer with
// halves away from zero; a divisor of 0 gives -1. Every conversion between
// resolutions goes through it, so results must match to the unit.
inline int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
  if (c == 0) return -1;
  int64_t num = static_cast<int64_t>(a) * b;
  int64_t den = c;
  if (den < 0) {
    num = -num;
    den = -den;
  }
  // Division truncates toward zero, so adding half the divisor away from zero
  // rounds halves away from zero.
  const int64_t q = (num >= 0 ? num + den / 2 : num - den / 2) / den;
  // Windows gives -1 for a quotient that does not fit 32 bits; so do we.
  if (q > INT32_MAX || q < INT32_MIN) return -1;
  return static_cast<int32_t>(q);
}

}  // namespace ixa
