/*
 * Hands out 32-bit handles for drawing objects and contexts and turns them back into the objects.
 * One process-wide table fills itself with the stock objects when first used; after that, adding
 * takes a slot, finding checks the handle against it, and removing empties it for reuse. The table
 * holds one shared reference per object, so removal ends the handle at once, while the object
 * lasts as long as another holder keeps it.
 */
#include "platform/dc/IxaGdiObjects.h"

#include <cairo.h>

#include <algorithm>
#include <string_view>

#include "platform/dc/IxaDC.h"

namespace ixa {

namespace {

constexpr uint32_t kIndexBits = 20;
constexpr uint32_t kIndexMask = (1u << kIndexBits) - 1;
// The 12 bits left above the index, so the highest generation is 4095.
constexpr uint32_t kGenerationMask = (1u << (32 - kIndexBits)) - 1;
// Far more than a report ever holds at once; a leak stops here instead of
// exhausting memory.
constexpr size_t kMaxObjects = kIndexMask - 1;

// Copies at most LF_FACESIZE - 1 characters of the face name, leaving room for the terminator. A
// positive height is a cell height, a negative one a character height.
LOGFONTW StockFont(std::u16string_view face, int32_t height, int32_t weight, int pitch) {
  LOGFONTW lf;
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfPitchAndFamily = static_cast<uint8_t>(pitch);
  const size_t n = std::min<size_t>(face.size(), LF_FACESIZE - 1);
  std::copy_n(face.begin(), n, lf.lfFaceName);
  return lf;
}

}  // namespace

TBitmapObject::TBitmapObject(int32_t width, int32_t height, uint32_t bitsPerPixel)
    : TGdiObject(OBJ_BITMAP), FWidth(width), FHeight(height), FBitsPerPixel(bitsPerPixel) {
  if (width > 0 && height > 0) {
    // The surface is ARGB32 whatever bitsPerPixel says; the depth is only recorded.
    FSurface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
    // On failure cairo returns an error surface, not null, so the status must be checked for
    // Surface() to give null.
    if (cairo_surface_status(FSurface.get()) != CAIRO_STATUS_SUCCESS) FSurface.reset();
  }
}

TBitmapObject::~TBitmapObject() = default;

TDCObject::TDCObject(int kind, std::unique_ptr<TIxaDC> dc) : TGdiObject(kind), FDC(std::move(dc)) {}
// Defined here because destroying the unique_ptr needs the complete TIxaDC, which the header only
// forward declares.
TDCObject::~TDCObject() = default;

TGdiHandleTable& TGdiHandleTable::Instance() {
  static TGdiHandleTable table;
  return table;
}

// MakeStock must work on this object directly: calling Instance() from here would re-enter the
// static's initialisation.
TGdiHandleTable::TGdiHandleTable() { MakeStock(); }

HGDIOBJ TGdiHandleTable::Add(std::shared_ptr<TGdiObject> obj) {
  if (!obj || FLive >= kMaxObjects) return 0;
  uint32_t index;
  if (!FFree.empty()) {
    index = FFree.back();
    FFree.pop_back();
  } else {
    index = static_cast<uint32_t>(FSlots.size());
    FSlots.emplace_back();
  }
  TSlot& slot = FSlots[index];
  slot.Object = std::move(obj);
  // The first slot's first handle is 1 | (1 << 20) = 0x00100001; after a removal the same slot
  // gives 0x00200001.
  const HGDIOBJ handle = (index + 1) | (slot.Generation << kIndexBits);
  slot.Object->FHandle = handle;
  ++FLive;
  return handle;
}

std::shared_ptr<TGdiObject> TGdiHandleTable::Find(HGDIOBJ handle) const {
  const uint32_t index = (handle & kIndexMask);
  // The index part is one-based, so a value equal to the slot count is still valid.
  if (index == 0 || index > FSlots.size()) return nullptr;
  const TSlot& slot = FSlots[index - 1];
  if (!slot.Object || (handle >> kIndexBits) != slot.Generation) return nullptr;
  return slot.Object;
}

bool TGdiHandleTable::Remove(HGDIOBJ handle) {
  auto obj = Find(handle);
  if (!obj) return false;
  // Deleting a stock object reports success but changes nothing, so its handle stays good.
  if (obj->Stock()) return true;
  TSlot& slot = FSlots[(handle & kIndexMask) - 1];
  // Steps 1 to 4095, then wraps to 1, as 4095 % 4095 + 1 = 1.
  slot.Generation = (slot.Generation % kGenerationMask) + 1;  // never 0
  // Slot, free list and count are all settled before the last reference can go. The local obj also
  // holds one until return, and slot must not be used once a destructor may have grown FSlots.
  std::shared_ptr<TGdiObject> dying = std::move(slot.Object);
  FFree.push_front((handle & kIndexMask) - 1);
  --FLive;
  dying.reset();  // may run a DC destructor, which may call back into the table
  return true;
}

HGDIOBJ TGdiHandleTable::Stock(int index) {
  // An index in range with no stock object gives 0 too, since FStock starts zeroed.
  if (index < 0 || index >= static_cast<int>(FStock.size())) return 0;
  return FStock[index];
}

void TGdiHandleTable::MakeStock() {
  auto add = [this](int index, std::shared_ptr<TGdiObject> obj) {
    // Must be marked before it is added, as Remove relies on this flag to keep it.
    obj->FStock = true;
    FStock[index] = Add(std::move(obj));
  };
  auto brush = [&](int index, uint32_t style, COLORREF color) {
    LOGBRUSH lb;
    lb.lbStyle = style;
    lb.lbColor = color;
    add(index, std::make_shared<TBrushObject>(lb));
  };
  brush(WHITE_BRUSH, BS_SOLID, RGB(255, 255, 255));
  brush(LTGRAY_BRUSH, BS_SOLID, RGB(192, 192, 192));
  brush(GRAY_BRUSH, BS_SOLID, RGB(128, 128, 128));
  brush(DKGRAY_BRUSH, BS_SOLID, RGB(64, 64, 64));
  brush(BLACK_BRUSH, BS_SOLID, RGB(0, 0, 0));
  brush(NULL_BRUSH, BS_NULL, 0);
  auto pen = [&](int index, uint32_t style, COLORREF color) {
    LOGPEN lp;
    lp.lopnStyle = style;
    lp.lopnColor = color;
    add(index, std::make_shared<TPenObject>(lp));
  };
  pen(WHITE_PEN, PS_SOLID, RGB(255, 255, 255));
  pen(BLACK_PEN, PS_SOLID, RGB(0, 0, 0));
  pen(NULL_PEN, PS_NULL, 0);
  auto font = [&](int index, const LOGFONTW& lf) { add(index, std::make_shared<TFontObject>(lf)); };
  font(OEM_FIXED_FONT, StockFont(u"Courier New", 12, FW_NORMAL, int(FIXED_PITCH) | FF_MODERN));
  font(ANSI_FIXED_FONT, StockFont(u"Courier New", 12, FW_NORMAL, int(FIXED_PITCH) | FF_MODERN));
  font(ANSI_VAR_FONT, StockFont(u"MS Sans Serif", 12, FW_NORMAL, int(VARIABLE_PITCH) | FF_SWISS));
  font(SYSTEM_FONT, StockFont(u"System", 16, FW_BOLD, int(VARIABLE_PITCH) | FF_SWISS));
  font(DEVICE_DEFAULT_FONT, StockFont(u"System", 16, FW_BOLD, int(VARIABLE_PITCH) | FF_SWISS));
  font(SYSTEM_FIXED_FONT, StockFont(u"Courier New", 15, FW_NORMAL, int(FIXED_PITCH) | FF_MODERN));
  font(DEFAULT_GUI_FONT, StockFont(u"MS Shell Dlg", -11, FW_NORMAL, int(VARIABLE_PITCH) | FF_SWISS));
  auto palette = std::make_shared<TPaletteObject>();
  // The twenty static colours of the classic system palette.
  static const uint8_t kStatic[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                                         {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                                         {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
                                         {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                                         {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
  for (const auto& c : kStatic) palette->Entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
  add(DEFAULT_PALETTE, palette);
  auto bitmap = std::make_shared<TBitmapObject>(1, 1, 1);
  // Marked by hand because this bitmap has no stock index: it is reached through DefaultBitmap(),
  // not Stock().
  bitmap->FStock = true;
  FDefaultBitmap = Add(std::move(bitmap));
}

// The pointer is borrowed: the table's reference keeps the context alive, so it must not be used
// after the handle is removed. The kind check makes the static_cast valid.
TIxaDC* FindDC(HDC dc) {
  auto& table = TGdiHandleTable::Instance();
  auto obj = table.Find(dc);
  if (!obj || (obj->Kind() != OBJ_DC && obj->Kind() != OBJ_MEMDC)) return nullptr;
  return &static_cast<TDCObject&>(*obj).DC();
}

}  // namespace ixa
