// The state machine shared by the two metafile players: the metafile's own
// mapping and world transform, its object table, its saved states and its
// clipping, kept apart from the caller's context so that the picture can be
// placed by one world transform and every change undone at the end.
//
// The context's state is only ever changed forward (select, set, intersect
// clip); where a metafile asks for a reset (a restored state, a clip region
// replaced), the player restores the context to the state it found and
// applies its own tracked state again.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/base/IxaAffine.h"
#include "platform/dc/IxaGdi.h"

namespace ixa::meta {

// Whether a metafile may set this transform: finite, not singular, not
// absurdly large.
bool Usable(const TAffine& t);

struct TClipOp {
  enum TKind : uint8_t { ckIntersect, ckExclude, ckRegion } Kind = ckIntersect;
  int Mode = RGN_AND;  // regions
  TAffine Transform;   // the one in force when the clip was set
  std::vector<TRect> Rects;
};

struct TPlayState {
  int MapMode = MM_TEXT;
  double WinOrgX = 0, WinOrgY = 0, WinExtX = 1, WinExtY = 1;
  double VpOrgX = 0, VpOrgY = 0, VpExtX = 1, VpExtY = 1;
  TAffine World;
  HGDIOBJ Pen = 0, Brush = 0, Font = 0;  // 0: the defaults chosen at the start
  COLORREF TextColor = 0, BkColor = 0xFFFFFF;
  int BkMode = OPAQUE, Rop2 = R2_COPYPEN, StretchMode = BLACKONWHITE, PolyFill = ALTERNATE;
  uint32_t TextAlign = 0;
  // Shared: saved states copy the lists, not the rectangles.
  std::vector<std::shared_ptr<const TClipOp>> MetaClip;  // made permanent by SETMETARGN
  std::vector<std::shared_ptr<const TClipOp>> Clip;
};

class TMetaPlayer {
 public:
  // toPicture maps the metafile's device space (after its own mapping) onto
  // the caller's logical space (placement and the caller's world transform).
  TMetaPlayer(HDC dc, uint32_t tableSize);
  ~TMetaPlayer();
  TMetaPlayer(const TMetaPlayer&) = delete;
  TMetaPlayer& operator=(const TMetaPlayer&) = delete;

  HDC Dc() const { return FDc; }
  TPlayState& State() { return FState; }
  // The caller's world transform; set once, before drawing.
  const TAffine& Base() const { return FBase; }
  void SetPlacement(const TAffine& placement) { FPlacement = placement; }
  // Metafile device units per millimetre (for the metric mapping modes).
  void SetDeviceResolution(double pxPerMmX, double pxPerMmY);
  // Placeable metafiles map their window onto the picture and ignore the
  // viewport; enhanced ones use both.
  void SetWindowOnly(bool windowOnly) { FWindowOnly = windowOnly; }

  // Logical -> the caller's logical space, and device -> the same.
  TAffine Total() const;
  TAffine DeviceToTarget() const { return FBase * FPlacement; }
  // Sets the context's world transform to Total(); call after mapping changes.
  void ApplyTransform();

  // --- Objects (index into the metafile's table)
  bool ValidIndex(uint32_t index) const { return index < FTable.size(); }
  void Store(uint32_t index, HGDIOBJ handle);  // replaces (and retires) what was there
  // WMF: the lowest free slot; false when the table is full.
  bool StoreFirstFree(HGDIOBJ handle);
  void Select(uint32_t index);  // stock objects: high bit set
  void Delete(uint32_t index);
  HGDIOBJ Lookup(uint32_t index) const;

  // --- Attributes (state and context together)
  void SetTextColor(COLORREF c);
  void SetBkColor(COLORREF c);
  void SetBkMode(int mode);
  void SetRop2(int rop);
  void SetStretchMode(int mode);
  void SetPolyFill(int mode);
  void SetTextAlign(uint32_t align);

  // --- Saved states and clipping
  void Save();
  void Restore(int32_t relative);
  void IntersectClip(const TRect& r);
  void ExcludeClip(const TRect& r);
  // rects in metafile device units; an empty list with RGN_COPY resets.
  void SelectClipRegion(std::vector<TRect> rects, int mode);
  void SetMetaRegion();

 private:
  void Rebuild();
  void ApplyClip(const TClipOp& op);
  void Retire(HGDIOBJ handle);

  HDC FDc;
  // The caller's state, saved while the metafile plays. Emplacing anew
  // restores it and saves it again (a rebuild); the destructor resets it
  // before deleting the metafile's objects, which it had selected.
  std::optional<TIxaSavedDC> FCallerState;
  TAffine FBase, FPlacement;
  double FPxPerMmX = 1, FPxPerMmY = 1;
  bool FWindowOnly = false;
  TPlayState FState;
  std::vector<TPlayState> FSaved;
  std::vector<HGDIOBJ> FTable;
  std::vector<HGDIOBJ> FRetired;  // deleted only at the end: a restored state may still select them
};

// Bounds-checked little-endian reads from one record; a read past its end
// raises TBadRecord, which skips the record.
struct TBadRecord {};

class TRecordReader {
 public:
  explicit TRecordReader(std::span<const uint8_t> data) : FData(data) {}
  size_t Size() const { return FData.size(); }
  bool Has(uint64_t offset, uint64_t count) const { return offset <= FData.size() && count <= FData.size() - offset; }
  uint8_t U8(uint64_t offset) const;
  uint16_t U16(uint64_t offset) const;
  int16_t I16(uint64_t offset) const { return static_cast<int16_t>(U16(offset)); }
  uint32_t U32(uint64_t offset) const;
  int32_t I32(uint64_t offset) const { return static_cast<int32_t>(U32(offset)); }
  float F32(uint64_t offset) const;
  std::span<const uint8_t> Bytes(uint64_t offset, uint64_t count) const;

 private:
  std::span<const uint8_t> FData;
};

// A pattern brush repeating the DIB's pixels (monochrome: painted in the
// text and background colours).
HBRUSH DibPatternBrush(std::span<const uint8_t> header, std::span<const uint8_t> bits, bool monochrome);

// A DIB stored in one piece (header, table, pixels): the split point.
// Nothing when the header cannot be read or the table runs past the end.
bool SplitPackedDib(std::span<const uint8_t> dib, std::span<const uint8_t>& header, std::span<const uint8_t>& bits);

void PlayEnhanced(HDC dc, std::span<const uint8_t> data, const TRect& rect);
void PlayPlaceable(HDC dc, std::span<const uint8_t> data, const TRect& rect);

}  // namespace ixa::meta
