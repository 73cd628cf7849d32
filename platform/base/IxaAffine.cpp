/*
 * Inverts affine maps through the determinant and builds rotations about the origin.
 */
#include "platform/base/IxaAffine.h"

#include <cmath>

namespace ixa {

TAffine TAffine::Inverse() const {
  const double det = Determinant();
  if (det == 0) return TAffine{};
  TAffine r;
  r.xx = yy / det;
  r.xy = -xy / det;
  r.yx = -yx / det;
  r.yy = xx / det;
  // Chosen so that r takes (x0, y0) back to the origin; needs r's linear part computed first.
  r.x0 = -(r.xx * x0 + r.xy * y0);
  r.y0 = -(r.yx * x0 + r.yy * y0);
  return r;
}

TAffine TAffine::Rotate(double radians) {
  const double c = std::cos(radians), s = std::sin(radians);
  return TAffine{c, s, -s, c, 0, 0};
}

}  // namespace ixa
