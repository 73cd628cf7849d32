// Lines, shapes, fills and paths of a device context, turned into device
// paths with the classic edge rules:
// - an outline runs through the centres of the outermost pixels, so a
//   rectangle (0,0)-(10,10) with a one-pixel pen covers pixels 0 to 9;
// - without a pen the filled area is one pixel smaller to the right and
//   below, as the classic calls fill it;
// - inside-frame pens of more than one pixel lie inside the bounding box;
// - a line covers its first pixel and stops before its last;
// - FillRect fills left/top inclusive, right/bottom exclusive.
#include <algorithm>
#include <cmath>

#include "platform/dc/IxaDC.h"

namespace ixa {

namespace {

// Clips narrowed by more paths than this keep the earlier ones only: each
// costs every later drawing call a path clip.
constexpr size_t kMaxClipPaths = 64;

constexpr double kPi = 3.14159265358979323846;
// Device coordinates beyond this are no page; such calls draw nothing.
constexpr double kMaxCoord = double(1 << 22);

bool Sane(const TPath& path) {
  for (const auto& seg : path.Segs)
    for (int i = 0; i < 3; ++i)
      if (!(std::abs(seg.X[i]) <= kMaxCoord) || !(std::abs(seg.Y[i]) <= kMaxCoord)) return false;
  return true;
}

struct TMapped {
  double X, Y;
};

TMapped Map(const TAffine& m, double x, double y) {
  m.Apply(x, y);
  return {x, y};
}

// Elliptical arc through m: centre (cx, cy), radii rx, ry, from angle a0
// sweeping by sweep radians (negative: decreasing angles). The first point
// is moved or lined to as asked.
void AddArc(TPath& path, const TAffine& m, double cx, double cy, double rx, double ry, double a0, double sweep,
            bool move) {
  const int pieces = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (kPi / 2) - 1e-9)));
  const double step = sweep / pieces;
  const double k = 4.0 / 3.0 * std::tan(step / 4);
  auto pt = [&](double ux, double uy) { return Map(m, cx + rx * ux, cy + ry * uy); };
  const TMapped start = pt(std::cos(a0), std::sin(a0));
  if (move)
    path.MoveTo(start.X, start.Y);
  else
    path.LineTo(start.X, start.Y);
  double a = a0;
  for (int i = 0; i < pieces; ++i) {
    const double b = a + step;
    const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
    const TMapped p1 = pt(ca - k * sa, sa + k * ca);
    const TMapped p2 = pt(cb + k * sb, sb - k * cb);
    const TMapped p3 = pt(cb, sb);
    path.CurveTo(p1.X, p1.Y, p2.X, p2.Y, p3.X, p3.Y);
    a = b;
  }
}

void AddRect(TPath& path, const TAffine& m, double l, double t, double r, double b) {
  const TMapped p[4] = {Map(m, l, t), Map(m, r, t), Map(m, r, b), Map(m, l, b)};
  path.MoveTo(p[0].X, p[0].Y);
  for (int i = 1; i < 4; ++i) path.LineTo(p[i].X, p[i].Y);
  path.Close();
}

double Round(double v) { return std::nearbyint(v); }

}  // namespace

bool TIxaDC::PenVisible() const { return S.Pen && S.Pen->Style() != PS_NULL; }

bool TIxaDC::MakeStroke(TStrokeSpec& stroke) const {
  if (!PenVisible()) return false;
  const TAffine m = Matrix();
  const double scale = std::sqrt(std::abs(m.Determinant()));
  const int32_t w = S.Pen->Log.lopnWidth.X;
  stroke.Width = w <= 0 ? 1.0 : std::max(1.0, w * scale);
  stroke.Color = S.Pen->Log.lopnColor & 0x00FFFFFF;
  stroke.Style = S.Pen->Style();
  if (stroke.Style == PS_INSIDEFRAME || stroke.Style == PS_USERSTYLE) stroke.Style = PS_SOLID;
  // Dashes keep their look on fine devices: one unit is at least a screen
  // pixel's worth of the device, and never thinner than the line.
  stroke.DashUnit = std::max(stroke.Width, std::max(1.0, LogPixelsX() / 96.0));
  const bool geometric = (S.Pen->Log.lopnStyle & PS_GEOMETRIC) != 0;
  stroke.EndCap = geometric ? (S.Pen->Log.lopnStyle & PS_ENDCAP_MASK) : PS_ENDCAP_ROUND;
  stroke.Join = geometric ? (S.Pen->Log.lopnStyle & PS_JOIN_MASK) : PS_JOIN_ROUND;
  stroke.Geometric = geometric && stroke.Width > 1.0;
  return true;
}

bool TIxaDC::MakeFill(const TBrushObject* brush, TFillSpec& fill) const {
  if (!brush) return false;
  fill.EvenOdd = S.PolyFillMode != WINDING;
  fill.Back = S.BkColor;
  fill.OpaqueBack = S.BkMode == OPAQUE;
  // A brush's cells are screen pixels on every device, as dashes are: a
  // device-pixel pattern at 600 dpi is finer than any viewer or printer
  // draws it, and comes out black, white or striped depending on who draws.
  // They start at the device origin moved onto the nearest whole cell from
  // the paper's corner, so that a page drawn at 96 dpi has every cell on a
  // whole pixel, whichever target drew it.
  const auto cells = [](int dpi, double margin, double& unit, double& origin) {
    unit = std::max(1.0, dpi / 96.0);
    const double offset = std::round(margin * dpi);
    origin = std::round(offset / unit) * unit - offset;
  };
  // The logical resolution: a page played at a zoom has the cells of the
  // page drawn at the zoomed resolution.
  cells(LogPixelsX(), Page().MarginLeft, fill.CellUnitX, fill.CellOriginX);
  cells(LogPixelsY(), Page().MarginTop, fill.CellUnitY, fill.CellOriginY);
  switch (brush->Log.lbStyle) {
    case BS_SOLID:
      fill.Kind = TFillSpec::fkSolid;
      fill.Color = brush->Log.lbColor & 0x00FFFFFF;
      return true;
    case BS_HATCHED:
      if (brush->Log.lbHatch > HS_DIAGCROSS) return false;
      fill.Kind = TFillSpec::fkHatch;
      fill.Color = brush->Log.lbColor & 0x00FFFFFF;
      fill.Hatch = brush->Log.lbHatch;
      return true;
    case BS_PATTERN:
      fill.Kind = TFillSpec::fkPattern;
      fill.Pattern = brush->Pattern;
      fill.Fore = S.TextColor;
      fill.Tile = brush->Tile;
      return true;
    default: return false;
  }
}

void TIxaDC::AddToPath(const TPath& path, bool closedFigure) {
  FPath.Append(path);
  if (closedFigure && !FPath.Empty() && FPath.Segs.back().Op != TPath::opClose) FPath.Close();
}

void TIxaDC::DrawOutline(const TPath& path, bool fill) {
  if (!Sane(path)) return;
  if (InPath()) {
    AddToPath(path, fill);
    return;
  }
  TFillSpec fillSpec;
  if (fill && MakeFill(S.Brush.get(), fillSpec)) DeviceFill(path, fillSpec, Mode());
  TStrokeSpec stroke;
  if (MakeStroke(stroke)) DeviceStroke(path, stroke, Mode());
}

// --- Lines

bool TIxaDC::MoveTo(int32_t x, int32_t y, TPoint* old) {
  if (old) *old = S.CurrentPos;
  S.CurrentPos = TPoint{x, y};
  if (InPath()) {
    const TMapped p = Map(Matrix(), x, y);
    FPath.MoveTo(p.X + 0.5, p.Y + 0.5);
  }
  Notify({.Kind = TIxaDCCall::ckMoveTo, .Values = {x, y}});
  return true;
}

namespace {

// A one-pixel polyline covers its first pixel and stops before its last: the
// path runs through pixel centres, pulled back half a pixel at both ends.
TPath ThinPolyline(std::vector<TMapped> pts, bool thin) {
  TPath path;
  if (pts.size() < 2) return path;
  for (auto& p : pts) {
    p.X += 0.5;
    p.Y += 0.5;
  }
  if (thin) {
    auto pull = [](TMapped& end, const TMapped& from, const TMapped& to) {
      const double dx = to.X - from.X, dy = to.Y - from.Y;
      const double len = std::hypot(dx, dy);
      if (len > 0) {
        end.X -= 0.5 * dx / len;
        end.Y -= 0.5 * dy / len;
      }
    };
    const TMapped first0 = pts[0], first1 = pts[1];
    pull(pts.front(), first0, first1);
    const TMapped last0 = pts[pts.size() - 2], last1 = pts.back();
    pull(pts.back(), last0, last1);
  }
  path.MoveTo(pts[0].X, pts[0].Y);
  for (size_t i = 1; i < pts.size(); ++i) path.LineTo(pts[i].X, pts[i].Y);
  return path;
}

}  // namespace

bool TIxaDC::LineTo(int32_t x, int32_t y) {
  const TAffine m = Matrix();
  TMapped p0 = Map(m, S.CurrentPos.X, S.CurrentPos.Y), p1 = Map(m, x, y);
  p0 = {Round(p0.X), Round(p0.Y)};
  p1 = {Round(p1.X), Round(p1.Y)};
  Notify({.Kind = TIxaDCCall::ckLineTo, .Values = {x, y}});
  S.CurrentPos = TPoint{x, y};
  if (InPath()) {
    if (FPath.Empty()) FPath.MoveTo(p0.X + 0.5, p0.Y + 0.5);
    FPath.LineTo(p1.X + 0.5, p1.Y + 0.5);
    return true;
  }
  TStrokeSpec stroke;
  if (!MakeStroke(stroke)) return true;
  const TPath path = ThinPolyline({p0, p1}, stroke.Width <= 1.0);
  if (Sane(path)) DeviceStroke(path, stroke, Mode());
  return true;
}

// --- Shapes

bool TIxaDC::Shape(TShape kind, int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t x3, int32_t y3,
                   int32_t x4, int32_t y4) {
  Notify({.Kind = TIxaDCCall::ckShape, .Which = kind, .Values = {left, top, right, bottom, x3, y3, x4, y4}});
  const TAffine m = Matrix();
  const bool aligned = m.AxisAligned();
  TStrokeSpec stroke;
  const bool pen = MakeStroke(stroke);
  // The box the outline runs on, and how box space maps to the device.
  double l, t, r, b;
  TAffine toDevice;
  TMapped p3{double(x3), double(y3)}, p4{double(x4), double(y4)};
  double cornerW = x3, cornerH = y3;
  if (aligned) {
    const TMapped a = Map(m, left, top), c = Map(m, right, bottom);
    l = Round(std::min(a.X, c.X));
    r = Round(std::max(a.X, c.X));
    t = Round(std::min(a.Y, c.Y));
    b = Round(std::max(a.Y, c.Y));
    if (r - l < 1 || b - t < 1) return true;
    if (kind == shArc) {
      l += 0.5, t += 0.5, r -= 0.5, b -= 0.5;
    } else if (pen && S.Pen->Style() == PS_INSIDEFRAME && stroke.Width > 1) {
      const double h = stroke.Width / 2;
      l += h, t += h, r -= h, b -= h;
    } else if (pen) {
      l += 0.5, t += 0.5, r -= 0.5, b -= 0.5;
    } else {
      r -= 1, b -= 1;
    }
    if (r < l || b < t) return true;
    p3 = Map(m, x3, y3);
    p4 = Map(m, x4, y4);
    cornerW = std::abs(x3 * m.xx);
    cornerH = std::abs(y3 * m.yy);
  } else {
    l = std::min(left, right), r = std::max(left, right);
    t = std::min(top, bottom), b = std::max(top, bottom);
    if (r - l < 1 || b - t < 1) return true;
    if (pen && S.Pen->Style() == PS_INSIDEFRAME && stroke.Width > 1) {
      const double h = stroke.Width / 2 / std::sqrt(std::abs(m.Determinant()));
      l += h, t += h, r -= h, b -= h;
    }
    toDevice = m;
  }
  const double cx = (l + r) / 2, cy = (t + b) / 2, rx = (r - l) / 2, ry = (b - t) / 2;
  TPath path;
  switch (kind) {
    case shRectangle: AddRect(path, toDevice, l, t, r, b); break;
    case shRoundRect: {
      const double ex = std::min(cornerW, r - l) / 2, ey = std::min(cornerH, b - t) / 2;
      if (ex <= 0 || ey <= 0) {
        AddRect(path, toDevice, l, t, r, b);
        break;
      }
      AddArc(path, toDevice, r - ex, t + ey, ex, ey, -kPi / 2, kPi / 2, true);
      AddArc(path, toDevice, r - ex, b - ey, ex, ey, 0, kPi / 2, false);
      AddArc(path, toDevice, l + ex, b - ey, ex, ey, kPi / 2, kPi / 2, false);
      AddArc(path, toDevice, l + ex, t + ey, ex, ey, kPi, kPi / 2, false);
      path.Close();
      break;
    }
    case shEllipse:
      AddArc(path, toDevice, cx, cy, rx, ry, 0, 2 * kPi, true);
      path.Close();
      break;
    case shArc:
    case shChord:
    case shPie: {
      if (rx <= 0 || ry <= 0) return true;
      const double as = std::atan2((p3.Y - cy) / ry, (p3.X - cx) / rx);
      const double ae = std::atan2((p4.Y - cy) / ry, (p4.X - cx) / rx);
      // Counter-clockwise as seen on the device: decreasing angles while y
      // grows downwards; a mapping that flips an axis turns that round.
      const bool flipped = !aligned && m.Determinant() < 0;
      double sweep = flipped ? ae - as : as - ae;
      while (sweep <= 1e-12) sweep += 2 * kPi;
      while (sweep > 2 * kPi) sweep -= 2 * kPi;
      if (kind == shPie) {
        TMapped c = Map(toDevice, cx, cy);
        // Radials from a pixel centre stay one pixel wide.
        if (aligned) c = {std::floor(c.X) + 0.5, std::floor(c.Y) + 0.5};
        path.MoveTo(c.X, c.Y);
      }
      AddArc(path, toDevice, cx, cy, rx, ry, as, flipped ? sweep : -sweep, kind != shPie);
      if (kind != shArc) path.Close();
      break;
    }
  }
  if (kind == shArc) {
    if (!Sane(path)) return true;
    if (InPath()) {
      AddToPath(path, false);
    } else if (pen) {
      DeviceStroke(path, stroke, Mode());
    }
    return true;
  }
  DrawOutline(path, true);
  return true;
}

bool TIxaDC::Poly(TPolyKind kind, const TPoint* points, int32_t count) {
  if (count < 0 || (count > 0 && !points)) return false;
  if ((kind == pkBezier && (count < 1 || (count - 1) % 3 != 0)) || (kind == pkBezierTo && count % 3 != 0)) return false;
  Notify({.Kind = TIxaDCCall::ckPoly, .Which = kind, .Points = points, .Count = size_t(count)});
  const TAffine m = Matrix();
  std::vector<TMapped> pts;
  pts.reserve(count + 1);
  if (kind == pkPolylineTo || kind == pkBezierTo) pts.push_back(Map(m, S.CurrentPos.X, S.CurrentPos.Y));
  for (int32_t i = 0; i < count; ++i) pts.push_back(Map(m, points[i].X, points[i].Y));
  if (m.AxisAligned())
    for (auto& p : pts) p = {Round(p.X), Round(p.Y)};
  if ((kind == pkPolylineTo || kind == pkBezierTo) && count > 0) S.CurrentPos = points[count - 1];
  TStrokeSpec stroke;
  const bool pen = MakeStroke(stroke);
  TPath path;
  switch (kind) {
    case pkPolygon:
      if (pts.size() < 2) return true;
      path.MoveTo(pts[0].X + 0.5, pts[0].Y + 0.5);
      for (size_t i = 1; i < pts.size(); ++i) path.LineTo(pts[i].X + 0.5, pts[i].Y + 0.5);
      path.Close();
      DrawOutline(path, true);
      return true;
    case pkPolyline:
    case pkPolylineTo:
      if (pts.size() < 2) return true;
      if (InPath()) {
        if (kind == pkPolyline || FPath.Empty()) FPath.MoveTo(pts[0].X + 0.5, pts[0].Y + 0.5);
        for (size_t i = 1; i < pts.size(); ++i) FPath.LineTo(pts[i].X + 0.5, pts[i].Y + 0.5);
        return true;
      }
      path = ThinPolyline(pts, pen && stroke.Width <= 1.0);
      break;
    case pkBezier:
    case pkBezierTo:
      if (pts.size() < 4) return true;
      path.MoveTo(pts[0].X + 0.5, pts[0].Y + 0.5);
      for (size_t i = 1; i + 2 < pts.size(); i += 3)
        path.CurveTo(pts[i].X + 0.5, pts[i].Y + 0.5, pts[i + 1].X + 0.5, pts[i + 1].Y + 0.5, pts[i + 2].X + 0.5,
                     pts[i + 2].Y + 0.5);
      if (InPath()) {
        if (kind == pkBezierTo && !FPath.Empty()) path.Segs.erase(path.Segs.begin());
        AddToPath(path, false);
        return true;
      }
      break;
  }
  if (pen && Sane(path)) DeviceStroke(path, stroke, Mode());
  return true;
}

bool TIxaDC::PolyPolygon(const TPoint* points, const int32_t* counts, int32_t polygons) {
  if (polygons < 0 || (polygons > 0 && (!points || !counts))) return false;
  int64_t total = 0;
  for (int32_t i = 0; i < polygons; ++i) {
    if (counts[i] < 0) return false;
    total += counts[i];
  }
  if (total > (1 << 26)) return false;
  Notify({.Kind = TIxaDCCall::ckPolyPolygon, .Points = points, .Counts = counts, .Count = size_t(polygons)});
  const TAffine m = Matrix();
  const bool aligned = m.AxisAligned();
  TPath path;
  size_t k = 0;
  for (int32_t i = 0; i < polygons; ++i) {
    for (int32_t j = 0; j < counts[i]; ++j, ++k) {
      TMapped p = Map(m, points[k].X, points[k].Y);
      if (aligned) p = {Round(p.X), Round(p.Y)};
      if (j == 0)
        path.MoveTo(p.X + 0.5, p.Y + 0.5);
      else
        path.LineTo(p.X + 0.5, p.Y + 0.5);
    }
    if (counts[i] > 0) path.Close();
  }
  if (!path.Empty()) DrawOutline(path, true);
  return true;
}

int TIxaDC::FillRect(const TRect& rect, const std::shared_ptr<TBrushObject>& brush) {
  if (!brush) return 0;
  Notify(
      {.Kind = TIxaDCCall::ckFillRect, .Values = {rect.Left, rect.Top, rect.Right, rect.Bottom}, .Brush = brush.get()});
  const TAffine m = Matrix();
  TPath path;
  if (m.AxisAligned()) {
    const TMapped a = Map(m, rect.Left, rect.Top), c = Map(m, rect.Right, rect.Bottom);
    double l = Round(a.X), t = Round(a.Y), r = Round(c.X), b = Round(c.Y);
    // A mapping that flips an axis flips the rectangle with it.
    if (m.xx < 0) std::swap(l, r);
    if (m.yy < 0) std::swap(t, b);
    if (r <= l || b <= t) return 1;
    AddRect(path, TAffine{}, l, t, r, b);
  } else {
    if (rect.Right <= rect.Left || rect.Bottom <= rect.Top) return 1;
    AddRect(path, m, rect.Left, rect.Top, rect.Right, rect.Bottom);
  }
  if (!Sane(path)) return 0;
  TFillSpec fill;
  if (MakeFill(brush.get(), fill)) DeviceFill(path, fill, CopyMode());
  return 1;
}

bool TIxaDC::GradientFill(std::span<const TRIVERTEX> vertices, std::span<const uint32_t> indices, uint32_t mode) {
  if (mode > GRADIENT_FILL_TRIANGLE) return false;
  Notify({.Kind = TIxaDCCall::ckGradientFill, .Values = {mode, int64_t(vertices.size()), int64_t(indices.size())}});
  const TAffine m = Matrix();
  auto colour = [](const TRIVERTEX& v) { return RGB(v.Red >> 8, v.Green >> 8, v.Blue >> 8); };
  const size_t each = mode == GRADIENT_FILL_TRIANGLE ? 3 : 2;
  for (size_t i = 0; i + each <= indices.size(); i += each) {
    bool inRange = true;
    for (size_t k = 0; k < each; ++k) inRange = inRange && indices[i + k] < vertices.size();
    if (!inRange) continue;
    TGradientSpec g;
    TPath path;
    if (mode == GRADIENT_FILL_TRIANGLE) {
      g.Kind = TGradientSpec::gkTriangle;
      for (int k = 0; k < 3; ++k) {
        const TRIVERTEX& v = vertices[indices[i + k]];
        const TMapped p = Map(m, v.x, v.y);
        g.X[k] = p.X, g.Y[k] = p.Y, g.Color[k] = colour(v);
        if (k == 0)
          path.MoveTo(p.X, p.Y);
        else
          path.LineTo(p.X, p.Y);
      }
      path.Close();
    } else {
      const TRIVERTEX& a = vertices[indices[i]];
      const TRIVERTEX& b = vertices[indices[i + 1]];
      // The corners may come in any order; the colours go with the sides
      // they were given for.
      const int32_t l = std::min(a.x, b.x), r = std::max(a.x, b.x), t = std::min(a.y, b.y), btm = std::max(a.y, b.y);
      if (l == r || t == btm) continue;
      AddRect(path, m, l, t, r, btm);
      const bool across = mode == GRADIENT_FILL_RECT_H;
      const TMapped from = Map(m, across ? a.x : l, across ? t : a.y);
      const TMapped to = Map(m, across ? b.x : l, across ? t : b.y);
      g.X[0] = from.X, g.Y[0] = from.Y, g.X[1] = to.X, g.Y[1] = to.Y;
      g.Color[0] = colour(a), g.Color[1] = colour(b);
    }
    if (!Sane(path)) continue;
    if (InPath()) {
      AddToPath(path, true);
      continue;
    }
    DeviceGradient(path, g, CopyMode());
  }
  return true;
}

bool TIxaDC::SetPixel(int32_t x, int32_t y, COLORREF color) {
  Notify({.Kind = TIxaDCCall::ckSetPixel, .Values = {x, y, color}});
  const TMapped p = Map(Matrix(), x, y);
  const double px = std::floor(p.X), py = std::floor(p.Y);
  TPath path;
  AddRect(path, TAffine{}, px, py, px + 1, py + 1);
  if (!Sane(path)) return false;
  TFillSpec fill;
  fill.Color = color & 0x00FFFFFF;
  DeviceFill(path, fill, Mode());
  return true;
}

// --- Paths

bool TIxaDC::BeginPath() {
  FPath = TPath{};
  FPathOpen = true;
  FPathDone = false;
  Notify({.Kind = TIxaDCCall::ckBeginPath});
  return true;
}

bool TIxaDC::EndPath() {
  if (!FPathOpen) return false;
  FPathOpen = false;
  FPathDone = true;
  Notify({.Kind = TIxaDCCall::ckEndPath});
  return true;
}

bool TIxaDC::AbortPath() {
  FPath = TPath{};
  FPathOpen = FPathDone = false;
  Notify({.Kind = TIxaDCCall::ckAbortPath});
  return true;
}

bool TIxaDC::CloseFigure() {
  if (!FPathOpen || FPath.Empty()) return false;
  if (FPath.Segs.back().Op != TPath::opClose) FPath.Close();
  Notify({.Kind = TIxaDCCall::ckCloseFigure});
  return true;
}

bool TIxaDC::DrawPath(bool fill, bool stroke) {
  if (!FPathDone) return false;
  Notify({.Kind = TIxaDCCall::ckDrawPath, .Which = (fill ? 1 : 0) | (stroke ? 2 : 0)});
  TPath path = std::move(FPath);
  FPath = TPath{};
  FPathDone = false;
  if (path.Empty() || !Sane(path)) return true;
  TFillSpec fillSpec;
  if (fill && MakeFill(S.Brush.get(), fillSpec)) DeviceFill(path, fillSpec, Mode());
  TStrokeSpec strokeSpec;
  if (stroke && MakeStroke(strokeSpec)) DeviceStroke(path, strokeSpec, Mode());
  return true;
}

bool TIxaDC::SelectClipPath(int mode) {
  if (!FPathDone) return false;
  // The rectangles of the clip take the path's bounding box (ClipBox and the
  // region kind come from them); the path itself narrows them on the device.
  // A union with a path (RGN_OR, RGN_XOR) stays its bounding box: a clip is
  // kept as an intersection of shapes.
  double l = 1e300, t = 1e300, r = -1e300, b = -1e300;
  for (const auto& seg : FPath.Segs) {
    const int n = seg.Op == TPath::opCurve ? 3 : seg.Op == TPath::opClose ? 0 : 1;
    for (int i = 0; i < n; ++i) {
      l = std::min(l, seg.X[i]), r = std::max(r, seg.X[i]);
      t = std::min(t, seg.Y[i]), b = std::max(b, seg.Y[i]);
    }
  }
  TClipPath shape{std::move(FPath), S.PolyFillMode != WINDING, false};
  FPath = TPath{};
  FPathDone = false;
  TDeviceRect box;
  if (l <= r && std::abs(l) < kMaxCoord && std::abs(r) < kMaxCoord && std::abs(t) < kMaxCoord &&
      std::abs(b) < kMaxCoord)
    box = TDeviceRect{static_cast<int32_t>(std::floor(l)), static_cast<int32_t>(std::floor(t)),
                      static_cast<int32_t>(std::ceil(r)), static_cast<int32_t>(std::ceil(b))};
  switch (mode) {
    case RGN_COPY:
      S.Clipped = false;
      S.Clip.clear();
      S.ClipPaths.clear();
      IntersectDeviceClip(box);
      S.ClipPaths.push_back(std::move(shape));
      break;
    case RGN_AND:
      IntersectDeviceClip(box);
      if (S.ClipPaths.size() < kMaxClipPaths) S.ClipPaths.push_back(std::move(shape));
      break;
    case RGN_DIFF:
      shape.Outside = true;
      if (box.Empty() || S.ClipPaths.size() >= kMaxClipPaths) break;
      S.ClipPaths.push_back(std::move(shape));
      break;
    case RGN_OR:
    case RGN_XOR: UniteDeviceClip(box); break;
    default: return false;
  }
  Notify({.Kind = TIxaDCCall::ckSelectClipPath, .Values = {mode}});
  return true;
}

}  // namespace ixa
