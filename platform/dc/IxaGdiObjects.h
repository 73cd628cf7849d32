// The objects behind HGDIOBJ and HDC handles, and the table that hands the
// handles out. Internal to the platform layer.
//
// A handle is a slot index (low 20 bits, plus one so that 0 stays "none")
// and the slot's generation (high 12 bits). Deleting an object bumps its
// slot's generation, so a stale handle no longer matches and is refused even
// after the slot has been reused. The system is single-threaded; the table
// is not locked.
//
// Device contexts hold their selected objects by shared_ptr, so an object
// deleted while selected (or held by a SaveDC level) stays alive until the
// last context lets it go: deletion is deferred without any bookkeeping.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "platform/base/IxaCairoHandles.h"
#include "platform/base/IxaGdiTypes.h"

namespace ixa {

class TIxaDC;
class TIxaRealisedFont;
struct TPatternTile;

class TGdiObject {
 public:
  explicit TGdiObject(int kind) : FKind(kind) {}
  virtual ~TGdiObject() = default;
  int Kind() const { return FKind; }
  HGDIOBJ Handle() const { return FHandle; }
  bool Stock() const { return FStock; }

 private:
  friend class TGdiHandleTable;
  int FKind;
  HGDIOBJ FHandle = 0;
  bool FStock = false;
};

class TFontObject : public TGdiObject {
 public:
  explicit TFontObject(const LOGFONTW& lf) : TGdiObject(OBJ_FONT), Log(lf) {}
  LOGFONTW Log;
  // The realised font for one em size, kept while the object lives so that
  // repeated text calls reuse the layout.
  std::shared_ptr<TIxaRealisedFont> Realised;
  int32_t RealisedHeight = 0;  // the logical height Realised was made for
};

class TPenObject : public TGdiObject {
 public:
  explicit TPenObject(const LOGPEN& lp) : TGdiObject(OBJ_PEN), Log(lp) {}
  LOGPEN Log;
  uint32_t Style() const { return Log.lopnStyle & PS_STYLE_MASK; }
};

class TBrushObject : public TGdiObject {
 public:
  explicit TBrushObject(const LOGBRUSH& lb) : TGdiObject(OBJ_BRUSH), Log(lb) {}
  LOGBRUSH Log;
  // BS_PATTERN: the 8x8 cells copied from the bitmap when the brush was made
  // (row 0 at the top; bit 7 of a row is its leftmost pixel; 1 = background).
  std::array<uint8_t, 8> Pattern{};
  // BS_PATTERN from a colour bitmap: its pixels, which draw as they are.
  std::shared_ptr<const TPatternTile> Tile;
};

// Owns a cairo image surface (ARGB32, premultiplied).
class TBitmapObject : public TGdiObject {
 public:
  TBitmapObject(int32_t width, int32_t height, uint32_t bitsPerPixel);
  ~TBitmapObject() override;
  TBitmapObject(const TBitmapObject&) = delete;
  TBitmapObject& operator=(const TBitmapObject&) = delete;
  int32_t Width() const { return FWidth; }
  int32_t Height() const { return FHeight; }
  uint32_t BitsPerPixel() const { return FBitsPerPixel; }
  // Null when the pixels could not be allocated.
  cairo_surface_t* Surface() const { return FSurface.get(); }
  // 1-bit bitmaps keep their rows (word aligned, as given) for pattern brushes.
  std::vector<uint8_t> MonoRows;

 private:
  int32_t FWidth;
  int32_t FHeight;
  uint32_t FBitsPerPixel;
  TOwned<cairo_surface_t> FSurface;
};

class TPaletteObject : public TGdiObject {
 public:
  TPaletteObject() : TGdiObject(OBJ_PAL) {}
  std::vector<PALETTEENTRY> Entries;
};

class TDCObject : public TGdiObject {
 public:
  TDCObject(int kind, std::unique_ptr<TIxaDC> dc);
  ~TDCObject() override;
  TIxaDC& DC() { return *FDC; }

 private:
  std::unique_ptr<TIxaDC> FDC;
};

class TGdiHandleTable {
 public:
  static TGdiHandleTable& Instance();
  // Gives the new handle, or 0 when the table is full.
  HGDIOBJ Add(std::shared_ptr<TGdiObject> obj);
  // Null for 0, unknown, stale or deleted handles.
  std::shared_ptr<TGdiObject> Find(HGDIOBJ handle) const;
  template <class T>
  std::shared_ptr<T> FindAs(HGDIOBJ handle, int kind) const {
    auto obj = Find(handle);
    if (!obj || obj->Kind() != kind) return nullptr;
    return std::static_pointer_cast<T>(obj);
  }
  // Removes the object from the table; stock objects stay. Gives false for
  // unknown handles.
  bool Remove(HGDIOBJ handle);
  HGDIOBJ Stock(int index);
  // Handles in use: objects and contexts, stock objects included.
  size_t Live() const { return FLive; }
  // The 1x1 bitmap a memory context starts with.
  HGDIOBJ DefaultBitmap() const { return FDefaultBitmap; }

 private:
  TGdiHandleTable();
  void MakeStock();
  struct TSlot {
    uint32_t Generation = 1;
    std::shared_ptr<TGdiObject> Object;
  };
  std::vector<TSlot> FSlots;
  std::deque<uint32_t> FFree;  // oldest freed first: a stale handle meets a new generation late
  size_t FLive = 0;
  std::array<HGDIOBJ, DEFAULT_GUI_FONT + 1> FStock{};
  HGDIOBJ FDefaultBitmap = 0;
};

// The device context of a DC handle, or null.
TIxaDC* FindDC(HDC dc);

}  // namespace ixa
