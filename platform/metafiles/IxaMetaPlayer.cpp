/*
 * Tracks a metafile's drawing state beside the device context, so that the context can go back to
 * the caller's state and be brought forward again at any point. Attribute setters and clip calls
 * update FState and the context together, while mapping changes go into FState and reach the
 * context through ApplyTransform. Restore and a replaced clip region run Rebuild, which replays
 * the attributes, both clip lists and then the transform. Handles put into the object table belong
 * to the player. Bounds-checked record reads and DIB helpers for the record players come last.
 */
#include "platform/metafiles/IxaMetaPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/base/IxaEndian.h"
#include "platform/dc/IxaGdi.h"
#include "platform/pictures/IxaDibDecode.h"

namespace ixa::meta {

namespace {

// A hostile file could otherwise make every restore replay an unbounded
// clip history, or copy it into an unbounded stack of saved states.
constexpr size_t KMaxClipOps = 256;
constexpr size_t KMaxSavedStates = 256;

}  // namespace

// --- transforms

bool Usable(const TAffine& t) {
  for (double v : {t.xx, t.yx, t.xy, t.yy})
    if (!std::isfinite(v) || std::fabs(v) > 1e6) return false;
  for (double v : {t.x0, t.y0})
    if (!std::isfinite(v) || std::fabs(v) > 1e9) return false;
  // The determinant is the area scale, so 1e-7 by 1e-6 is refused as singular although neither
  // factor is 0.
  return std::fabs(t.xx * t.yy - t.yx * t.xy) > 1e-12;
}

// --- TMetaPlayer

TMetaPlayer::TMetaPlayer(HDC dc, uint32_t tableSize) : FDc(dc), FTable(tableSize, 0) {
  // Read before Rebuild, which sets the context's transform to Total(), a product that already
  // contains FBase.
  XFORM base;
  if (GetWorldTransform(dc, &base)) FBase = ToAffine(base);
  FCallerState.emplace(dc);
  Rebuild();
}

TMetaPlayer::~TMetaPlayer() {
  FCallerState.reset();
  // The value ~0u marks a slot taken without an object (see StoreFirstFree) and must not reach
  // DeleteObject.
  for (HGDIOBJ h : FTable)
    if (h && h != static_cast<HGDIOBJ>(~0u)) DeleteObject(h);
  for (HGDIOBJ h : FRetired) DeleteObject(h);
}

void TMetaPlayer::SetDeviceResolution(double pxPerMmX, double pxPerMmY) {
  if (std::isfinite(pxPerMmX) && pxPerMmX > 0) FPxPerMmX = pxPerMmX;
  if (std::isfinite(pxPerMmY) && pxPerMmY > 0) FPxPerMmY = pxPerMmY;
}

// The right-hand factor acts first: World, then the mapping, FPlacement and FBase. With
// FWindowOnly the window becomes 0..1: origin 100 and extent 200 take x = 150 to 0.25, which a
// placement 400 wide starting at 10 turns into 110.
TAffine TMetaPlayer::Total() const {
  const TPlayState& s = FState;
  TAffine map = TAffine::Translate(-s.WinOrgX, -s.WinOrgY);
  if (FWindowOnly) {
    map = TAffine::Scale(1 / s.WinExtX, 1 / s.WinExtY) * map;
  } else {
    double sx = 1, sy = 1;
    switch (s.MapMode) {
      case MM_ANISOTROPIC:
        sx = s.VpExtX / s.WinExtX;
        sy = s.VpExtY / s.WinExtY;
        break;
      case MM_ISOTROPIC: {
        sx = s.VpExtX / s.WinExtX;
        sy = s.VpExtY / s.WinExtY;
        // Both axes take the smaller magnitude but keep their own sign: 10 and -5 become 5 and -5.
        const double m = std::min(std::fabs(sx), std::fabs(sy));
        sx = std::copysign(m, sx);
        sy = std::copysign(m, sy);
        break;
      }
      case MM_LOMETRIC: sx = 0.1; break;
      case MM_HIMETRIC: sx = 0.01; break;
      case MM_LOENGLISH: sx = 0.254; break;
      case MM_HIENGLISH: sx = 0.0254; break;
      case MM_TWIPS: sx = 25.4 / 1440; break;
      default: break;  // MM_TEXT
    }
    if (s.MapMode >= MM_LOMETRIC && s.MapMode <= MM_TWIPS) {
      // Metric modes: y grows upwards.
      sy = -sx * FPxPerMmY;
      // Must follow the line for sy, which needs sx still in millimetres. At 4 pixels per
      // millimetre MM_LOMETRIC ends as 0.4 and -0.4.
      sx = sx * FPxPerMmX;
    }
    map = TAffine::Translate(s.VpOrgX, s.VpOrgY) * (TAffine::Scale(sx, sy) * map);
  }
  return FBase * (FPlacement * (map * s.World));
}

// An unusable total leaves the context's transform as it was; FState keeps the new values, so a
// later change can make the total usable again.
void TMetaPlayer::ApplyTransform() {
  const TAffine t = Total();
  if (Usable(t)) SetWorldTransform(FDc, ToXform(t));
}

void TMetaPlayer::Retire(HGDIOBJ handle) {
  if (handle) FRetired.push_back(handle);
}

// Takes ownership either way: with an index past the table the handle is deleted at once, as no
// slot would free it later.
void TMetaPlayer::Store(uint32_t index, HGDIOBJ handle) {
  if (!ValidIndex(index)) {
    if (handle) DeleteObject(handle);
    return;
  }
  Retire(FTable[index]);
  FTable[index] = handle;
}

// Records name objects by slot, so a failed creation (handle 0) must use one up too, or the later
// indices would shift.
bool TMetaPlayer::StoreFirstFree(HGDIOBJ handle) {
  for (HGDIOBJ& slot : FTable)
    if (slot == 0) {
      // A placeholder (palette, region) still takes its slot.
      slot = handle ? handle : static_cast<HGDIOBJ>(~0u);
      return true;
    }
  if (handle) DeleteObject(handle);
  return false;
}

HGDIOBJ TMetaPlayer::Lookup(uint32_t index) const {
  if (!ValidIndex(index) || FTable[index] == static_cast<HGDIOBJ>(~0u)) return 0;
  return FTable[index];
}

// The object's type decides which FState field remembers it for Rebuild; other types are neither
// stored nor selected. Stock objects bypass the table, so the player does not delete them.
void TMetaPlayer::Select(uint32_t index) {
  HGDIOBJ h = (index & 0x80000000u) ? GetStockObject(static_cast<int>(index & 0x7FFFFFFFu)) : Lookup(index);
  if (!h) return;
  switch (GetObjectType(h)) {
    case OBJ_PEN: FState.Pen = h; break;
    case OBJ_BRUSH: FState.Brush = h; break;
    case OBJ_FONT: FState.Font = h; break;
    default: return;
  }
  SelectObject(FDc, h);
}

void TMetaPlayer::Delete(uint32_t index) {
  if (!ValidIndex(index)) return;
  if (FTable[index] != static_cast<HGDIOBJ>(~0u)) Retire(FTable[index]);
  FTable[index] = 0;
}

// Like the other attribute setters, this writes FState too: a value set on the context alone would
// be lost at the next Rebuild. The ixa:: prefix is needed because the member's own name hides the
// drawing function.
void TMetaPlayer::SetTextColor(COLORREF c) {
  FState.TextColor = c & 0xFFFFFF;
  ixa::SetTextColor(FDc, FState.TextColor);
}
void TMetaPlayer::SetBkColor(COLORREF c) {
  FState.BkColor = c & 0xFFFFFF;
  ixa::SetBkColor(FDc, FState.BkColor);
}
void TMetaPlayer::SetBkMode(int mode) {
  if (mode != TRANSPARENT && mode != OPAQUE) return;
  FState.BkMode = mode;
  ixa::SetBkMode(FDc, mode);
}
void TMetaPlayer::SetRop2(int rop) {
  if (rop < R2_BLACK || rop > R2_WHITE) return;
  FState.Rop2 = rop;
  ixa::SetROP2(FDc, rop);
}
void TMetaPlayer::SetStretchMode(int mode) {
  if (mode < BLACKONWHITE || mode > HALFTONE) return;
  FState.StretchMode = mode;
  ixa::SetStretchBltMode(FDc, mode);
}
void TMetaPlayer::SetPolyFill(int mode) {
  if (mode != ALTERNATE && mode != WINDING) return;
  FState.PolyFill = mode;
  ixa::SetPolyFillMode(FDc, mode);
}
void TMetaPlayer::SetTextAlign(uint32_t align) {
  FState.TextAlign = align;
  ixa::SetTextAlign(FDc, align);
}

void TMetaPlayer::Save() {
  if (FSaved.size() < KMaxSavedStates) FSaved.push_back(FState);
}

// Negative values count back from the newest state, positive ones up from the oldest: with three
// saved, -1 gives index 2 and 1 gives index 0. The chosen state and those above it leave the
// stack. Zero or an out-of-range value does nothing.
void TMetaPlayer::Restore(int32_t relative) {
  const int64_t count = static_cast<int64_t>(FSaved.size());
  const int64_t index = relative < 0 ? count + relative : static_cast<int64_t>(relative) - 1;
  if (relative == 0 || index < 0 || index >= count) return;
  FState = std::move(FSaved[static_cast<size_t>(index)]);
  FSaved.resize(static_cast<size_t>(index));
  Rebuild();
}

// Leaves the operation's own transform in the context, so callers must run ApplyTransform
// afterwards.
void TMetaPlayer::ApplyClip(const TClipOp& op) {
  if (!Usable(op.Transform)) return;
  SetWorldTransform(FDc, ToXform(op.Transform));
  switch (op.Kind) {
    case TClipOp::ckIntersect:
      for (const TRect& r : op.Rects) IntersectClipRect(FDc, r.Left, r.Top, r.Right, r.Bottom);
      break;
    case TClipOp::ckExclude:
      for (const TRect& r : op.Rects) ExcludeClipRect(FDc, r.Left, r.Top, r.Right, r.Bottom);
      break;
    case TClipOp::ckRegion:
      if (op.Mode == RGN_DIFF) {
        for (const TRect& r : op.Rects) ExcludeClipRect(FDc, r.Left, r.Top, r.Right, r.Bottom);
      } else if (op.Mode == RGN_AND && op.Rects.size() <= 1) {
        const TRect r = op.Rects.empty() ? TRect{} : op.Rects.front();
        IntersectClipRect(FDc, r.Left, r.Top, r.Right, r.Bottom);
      } else {
        // The rectangles must act as one shape. Intersecting with two separate ones in turn would
        // leave nothing, so a path gathers them and is combined with the clip in one step.
        BeginPath(FDc);
        for (const TRect& r : op.Rects) Rectangle(FDc, r.Left, r.Top, r.Right, r.Bottom);
        EndPath(FDc);
        SelectClipPath(FDc, op.Mode);
      }
      break;
  }
}

// Total() is stored with the rectangle because a replay may come after the mapping has changed.
void TMetaPlayer::IntersectClip(const TRect& r) {
  if (FState.Clip.size() >= KMaxClipOps) return;
  auto op = std::make_shared<const TClipOp>(TClipOp{TClipOp::ckIntersect, RGN_AND, Total(), {r}});
  ApplyClip(*op);
  FState.Clip.push_back(std::move(op));
  ApplyTransform();
}

void TMetaPlayer::ExcludeClip(const TRect& r) {
  if (FState.Clip.size() >= KMaxClipOps) return;
  auto op = std::make_shared<const TClipOp>(TClipOp{TClipOp::ckExclude, RGN_AND, Total(), {r}});
  ApplyClip(*op);
  FState.Clip.push_back(std::move(op));
  ApplyTransform();
}

void TMetaPlayer::SelectClipRegion(std::vector<TRect> rects, int mode) {
  if (mode == RGN_COPY) {
    // MetaClip stays and keeps bounding the picture. The new region is stored as RGN_AND because
    // Rebuild starts from the caller's clip, which a copy would replace.
    FState.Clip.clear();
    if (!rects.empty())
      FState.Clip.push_back(
          std::make_shared<const TClipOp>(TClipOp{TClipOp::ckRegion, RGN_AND, DeviceToTarget(), std::move(rects)}));
    Rebuild();
    return;
  }
  if (mode < RGN_AND || mode > RGN_DIFF || FState.Clip.size() >= KMaxClipOps) return;
  auto op = std::make_shared<const TClipOp>(TClipOp{TClipOp::ckRegion, mode, DeviceToTarget(), std::move(rects)});
  ApplyClip(*op);
  FState.Clip.push_back(std::move(op));
  ApplyTransform();
}

// The context needs no call, since the same operations stay in force in the same order; moving
// them protects them from a later RGN_COPY.
void TMetaPlayer::SetMetaRegion() {
  if (FState.MetaClip.size() + FState.Clip.size() > KMaxClipOps) return;
  FState.MetaClip.insert(FState.MetaClip.end(), FState.Clip.begin(), FState.Clip.end());
  FState.Clip.clear();
}

// Back to the caller's state, then forward to ours.
void TMetaPlayer::Rebuild() {
  // The current position is not part of FState, so it is fetched before the caller's state returns
  // and set again at the end.
  TPoint position;
  const bool hadPosition = GetCurrentPositionEx(FDc, &position);
  FCallerState.emplace(FDc);
  // World transforms need the advanced mode, and restoring the caller's state may have switched it
  // off.
  SetGraphicsMode(FDc, GM_ADVANCED);
  SelectObject(FDc, FState.Pen ? FState.Pen : GetStockObject(BLACK_PEN));
  SelectObject(FDc, FState.Brush ? FState.Brush : GetStockObject(WHITE_BRUSH));
  if (FState.Font) SelectObject(FDc, FState.Font);
  ixa::SetTextColor(FDc, FState.TextColor);
  ixa::SetBkColor(FDc, FState.BkColor);
  ixa::SetBkMode(FDc, FState.BkMode);
  ixa::SetROP2(FDc, FState.Rop2);
  ixa::SetStretchBltMode(FDc, FState.StretchMode);
  ixa::SetPolyFillMode(FDc, FState.PolyFill);
  ixa::SetTextAlign(FDc, FState.TextAlign);
  // Order matters: a region added with RGN_OR before an intersection gives another clip than one
  // added after it.
  for (const auto& op : FState.MetaClip) ApplyClip(*op);
  for (const auto& op : FState.Clip) ApplyClip(*op);
  ApplyTransform();
  if (hadPosition) MoveToEx(FDc, position.X, position.Y, nullptr);
}

// --- TRecordReader

uint8_t TRecordReader::U8(uint64_t offset) const {
  if (!Has(offset, 1)) throw TBadRecord{};
  return FData[offset];
}
uint16_t TRecordReader::U16(uint64_t offset) const {
  if (!Has(offset, 2)) throw TBadRecord{};
  return GetLE16(FData.data() + offset);
}
uint32_t TRecordReader::U32(uint64_t offset) const {
  if (!Has(offset, 4)) throw TBadRecord{};
  return GetLE32(FData.data() + offset);
}
float TRecordReader::F32(uint64_t offset) const {
  if (!Has(offset, 4)) throw TBadRecord{};
  return GetLEF32(FData.data() + offset);
}
// The check on the 64-bit values comes before the casts, so a huge offset cannot be shortened into
// a valid one. An offset equal to the size with count 0 gives an empty view.
std::span<const uint8_t> TRecordReader::Bytes(uint64_t offset, uint64_t count) const {
  if (!Has(offset, count)) throw TBadRecord{};
  return FData.subspan(static_cast<size_t>(offset), static_cast<size_t>(count));
}

// --- DIB helpers

// A brush that repeats the DIB's pixels. Monochrome brushes paint their 0
// bits in the text colour and 1 bits in the background colour when drawn;
// a DIB that cannot be decoded gives a grey brush.
HBRUSH DibPatternBrush(std::span<const uint8_t> header, std::span<const uint8_t> bits, bool monochrome) {
  TDibDecodeOptions options;
  options.MaxPixels = 1 << 20;  // a pattern, not a picture
  const auto image = TryDecodeDib(header, bits, options);
  if (!image || image->Empty()) return CreateSolidBrush(RGB(128, 128, 128));
  // The brush keeps at most this much of it.
  const int32_t w = std::min(image->Width, 256), h = std::min(image->Height, 256);
  HBITMAP bitmap = 0;
  if (monochrome) {
    // CreateBitmap wants rows padded to 16 bits: 16 pixels take 2 bytes, 17 take 4.
    const size_t rowBytes = ((size_t(w) + 15) / 16) * 2;
    std::vector<uint8_t> rows(rowBytes * h, 0);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const uint32_t p = image->At(x, y);
        // The weights add up to 10, hence the threshold of 128 * 10: pure green gives 1530 and
        // sets its bit, pure red gives 765 and does not.
        const unsigned lum = ArgbRed(p) * 3 + ArgbGreen(p) * 6 + ArgbBlue(p);
        if (lum >= 128 * 10) rows[y * rowBytes + x / 8] |= uint8_t(0x80 >> (x % 8));
      }
    bitmap = CreateBitmap(w, h, 1, 1, rows.data());
  } else {
    std::vector<uint32_t> pixels(size_t(w) * h);
    for (int32_t y = 0; y < h; ++y)
      for (int32_t x = 0; x < w; ++x) {
        const uint32_t p = image->At(x, y);
        pixels[size_t(y) * w + x] = (uint32_t(ArgbRed(p)) << 16) | (uint32_t(ArgbGreen(p)) << 8) | ArgbBlue(p);
      }
    bitmap = CreateBitmap(w, h, 1, 32, pixels.data());
  }
  HBRUSH brush = bitmap ? CreatePatternBrush(bitmap) : 0;
  if (bitmap) DeleteObject(bitmap);  // the brush keeps its own copy
  return brush ? brush : CreateSolidBrush(RGB(128, 128, 128));
}

// Both views point into dib, so its data must outlive them. On false they are left unchanged; a
// split exactly at the end succeeds with empty bits.
bool SplitPackedDib(std::span<const uint8_t> dib, std::span<const uint8_t>& header, std::span<const uint8_t>& bits) {
  try {
    const uint64_t at = ReadDibHeader(dib).PackedBitsOffset();
    if (at > dib.size()) return false;
    header = dib.first(static_cast<size_t>(at));
    bits = dib.subspan(static_cast<size_t>(at));
    return true;
  } catch (const EInvalidGraphic&) {
    return false;
  }
}

}  // namespace ixa::meta
