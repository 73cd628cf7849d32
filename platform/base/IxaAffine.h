// The affine transformation that the device context, its devices and the
// metafile players share.
#pragma once

#include "platform/base/IxaGdiTypes.h"

namespace ixa {

// x' = xx*x + xy*y + x0, y' = yx*x + yy*y + y0: cairo's layout, and in the
// same order as GDI's XFORM (xx, yx, xy, yy, x0, y0 = eM11, eM12, eM21, eM22,
// eDx, eDy), so that one converts to the other field by field.
struct TAffine {
  double xx = 1, yx = 0, xy = 0, yy = 1, x0 = 0, y0 = 0;
  void Apply(double& x, double& y) const {
    const double nx = xx * x + xy * y + x0;
    y = yx * x + yy * y + y0;
    x = nx;
  }
  // this after first: (this * first)(p) = this(first(p)).
  TAffine operator*(const TAffine& first) const {
    TAffine r;
    r.xx = xx * first.xx + xy * first.yx;
    r.yx = yx * first.xx + yy * first.yx;
    r.xy = xx * first.xy + xy * first.yy;
    r.yy = yx * first.xy + yy * first.yy;
    r.x0 = xx * first.x0 + xy * first.y0 + x0;
    r.y0 = yx * first.x0 + yy * first.y0 + y0;
    return r;
  }
  double Determinant() const { return xx * yy - xy * yx; }
  bool Invertible() const { return Determinant() != 0; }
  TAffine Inverse() const;
  bool AxisAligned() const { return xy == 0 && yx == 0; }
  static TAffine Translate(double x, double y) { return TAffine{1, 0, 0, 1, x, y}; }
  static TAffine Scale(double sx, double sy) { return TAffine{sx, 0, 0, sy, 0, 0}; }
  static TAffine Rotate(double radians);
};

inline TAffine ToAffine(const XFORM& x) { return TAffine{x.eM11, x.eM12, x.eM21, x.eM22, x.eDx, x.eDy}; }
inline XFORM ToXform(const TAffine& a) {
  return XFORM{float(a.xx), float(a.yx), float(a.xy), float(a.yy), float(a.x0), float(a.y0)};
}

}  // namespace ixa
