// What the device-context calls give for a handle that names no context,
// and for a context asked to store into no place: callers rely on these
// results to tell a refused call from a drawn one.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dc/IxaGdi.h"
#include "platform/surfaces/IxaSurface.h"

namespace ixa {
namespace {

// The tests rely on this value never being given out as a handle. It is not zero, so it also tests
// the lookup of a handle that merely looks plausible.
constexpr HDC kNoContext = 0x7FFFFFF1u;

// One row of the table: the name shown when the row fails, the call itself, and the result it must
// give for a handle that names no context. Run widens its result to int64_t so that handles,
// flags, counts and colours fit one signature.
struct TRefusal {
  const char* Call;
  std::function<int64_t(HDC)> Run;
  // Held in 64 bits, so the 0xFFFFFFFF expected of RealizePalette compares as 4294967295 and not
  // as -1.
  int64_t Result;
};

// Runs each call in the table with the same unknown handle. The expected result is 0 in every row
// but RealizePalette, where 0 is an ordinary answer, as the next test shows on a live context.
TEST(GdiUnknownHandle, EveryCallGivesItsRefusalResult) {
  // The three points serve two rows: PolyPolygon reads them as one polygon, so the count must stay
  // 3, and PolyBezierTo as one curve, two control points and an end point.
  const TPoint points[3] = {{0, 0}, {5, 5}, {0, 5}};
  const int32_t counts[1] = {3};
  const TRect rect{0, 0, 4, 4};
  const XFORM identity;
  // Passed twice in the StretchDIBits row, for both of its byte arguments.
  const std::vector<uint8_t> bytes(64, 0);
  const uint32_t pixel = 0xFF000000u;
  // The rows capture these places by reference, so they must be declared before the table and
  // outlive it. They give the calls somewhere to store, so that a missing place is not what gets
  // refused; their contents are not checked.
  TPoint point;
  TSize size;
  TRect box;
  XFORM xf;
  TEXTMETRICW tm;
  int32_t widths[1];
  const std::vector<TRefusal> table = {
      {"GetDeviceCaps", [](HDC dc) { return GetDeviceCaps(dc, LOGPIXELSX); }, 0},
      {"SetLogicalResolution",
       [](HDC dc) {
         // The call returns a size, and a row can compare only one number, so the width stands for
         // it. The PictureDrawSize row uses the height in the same way.
         return int64_t(SetLogicalResolution(dc, {300, 300}).cx);
       },
       0},
      {"SelectObject", [](HDC dc) { return int64_t(SelectObject(dc, GetStockObject(BLACK_PEN))); }, 0},
      {"GetCurrentObject", [](HDC dc) { return int64_t(GetCurrentObject(dc, OBJ_PEN)); }, 0},
      {"SaveDC", [](HDC dc) { return int64_t(SaveDC(dc)); }, 0},
      {"RestoreDC", [](HDC dc) { return int64_t(RestoreDC(dc, -1)); }, 0},
      {"SetTextAlign", [](HDC dc) { return int64_t(SetTextAlign(dc, TA_BASELINE)); }, 0},
      {"GetTextAlign", [](HDC dc) { return int64_t(GetTextAlign(dc)); }, 0},
      {"SetBkMode", [](HDC dc) { return int64_t(SetBkMode(dc, TRANSPARENT)); }, 0},
      {"GetBkColor", [](HDC dc) { return int64_t(GetBkColor(dc)); }, 0},
      {"SetROP2", [](HDC dc) { return int64_t(SetROP2(dc, R2_NOP)); }, 0},
      {"GetMapMode", [](HDC dc) { return int64_t(GetMapMode(dc)); }, 0},
      {"SetWindowExtEx", [](HDC dc) { return int64_t(SetWindowExtEx(dc, 10, 10, nullptr)); }, 0},
      {"GetViewportOrgEx", [&](HDC dc) { return int64_t(GetViewportOrgEx(dc, &point)); }, 0},
      {"GetWindowExtEx", [&](HDC dc) { return int64_t(GetWindowExtEx(dc, &size)); }, 0},
      {"SetWorldTransform", [&](HDC dc) { return int64_t(SetWorldTransform(dc, identity)); }, 0},
      {"GetWorldTransform", [&](HDC dc) { return int64_t(GetWorldTransform(dc, &xf)); }, 0},
      {"LPtoDP", [&](HDC dc) { return int64_t(LPtoDP(dc, &point, 1)); }, 0},
      {"IntersectClipRect", [](HDC dc) { return int64_t(IntersectClipRect(dc, 0, 0, 5, 5)); }, 0},
      {"ResetClipRegion", [](HDC dc) { return int64_t(ResetClipRegion(dc)); }, 0},
      {"GetClipBox", [&](HDC dc) { return int64_t(GetClipBox(dc, &box)); }, 0},
      {"ExtTextOutW", [](HDC dc) { return int64_t(ExtTextOutW(dc, 0, 0, 0, nullptr, u"x", 1, nullptr)); }, 0},
      {"GetTextMetricsW", [&](HDC dc) { return int64_t(GetTextMetricsW(dc, &tm)); }, 0},
      {"GetTextExtentExPointW", [&](HDC dc) { return int64_t(GetTextExtentExPointW(dc, u"x", 1, widths)); }, 0},
      {"GetCurrentPositionEx", [&](HDC dc) { return int64_t(GetCurrentPositionEx(dc, &point)); }, 0},
      {"Pie", [](HDC dc) { return int64_t(Pie(dc, 0, 0, 9, 9, 9, 0, 0, 0)); }, 0},
      {"PolyPolygon", [&](HDC dc) { return int64_t(PolyPolygon(dc, points, counts, 1)); }, 0},
      {"PolyBezierTo", [&](HDC dc) { return int64_t(PolyBezierTo(dc, points, 3)); }, 0},
      {"FillRect", [&](HDC dc) { return int64_t(FillRect(dc, rect, HBRUSH(GetStockObject(BLACK_BRUSH)))); }, 0},
      {"StrokeAndFillPath", [](HDC dc) { return int64_t(StrokeAndFillPath(dc)); }, 0},
      {"StretchDIBits",
       [&](HDC dc) { return int64_t(StretchDIBits(dc, 0, 0, 1, 1, 0, 0, 1, 1, bytes, bytes, 0, SRCCOPY)); }, 0},
      {"StretchArgbPixels", [&](HDC dc) { return int64_t(StretchArgbPixels(dc, 0, 0, 1, 1, &pixel, 1, 1, 1)); }, 0},
      {"PictureDrawSize", [&](HDC dc) { return int64_t(PictureDrawSize(dc, rect).cy); }, 0},
      {"SelectPalette", [](HDC dc) { return int64_t(SelectPalette(dc, 0, false)); }, 0},
      {"RealizePalette", [](HDC dc) { return int64_t(RealizePalette(dc)); }, 0xFFFFFFFF},
      {"GetSystemPaletteEntries", [](HDC dc) { return int64_t(GetSystemPaletteEntries(dc, 0, 0, nullptr)); }, 0},
  };
  // EXPECT_EQ lets the loop go on after a mismatch, so one run reports every row that differs,
  // each by its call name.
  for (const TRefusal& refusal : table) EXPECT_EQ(refusal.Run(kNoContext), refusal.Result) << refusal.Call;
}

// Here the context is live, so a refusal comes from the null place or the unknown palette and not
// from the context handle.
TEST(GdiUnknownHandle, StateCopiesNeedAPlaceAndPalettesAKnownHandle) {
  TDevicePage page;
  page.DpiX = page.DpiY = 96;
  auto surface = CreateRecordingSurface(page);
  const HDC dc = surface->Handle();
  EXPECT_FALSE(GetWindowExtEx(dc, nullptr));
  EXPECT_FALSE(GetViewportExtEx(dc, nullptr));
  EXPECT_FALSE(GetWindowOrgEx(dc, nullptr));
  EXPECT_FALSE(GetViewportOrgEx(dc, nullptr));
  EXPECT_FALSE(GetWorldTransform(dc, nullptr));
  EXPECT_FALSE(GetCurrentPositionEx(dc, nullptr));
  TSize extent;
  // The counterpart to the null calls above: with a place to store into, the same context answers,
  // which shows that the null pointer was the reason for the refusal.
  EXPECT_TRUE(GetWindowExtEx(dc, &extent));
  // The palette handle is unknown, so nothing is selected and the result is 0, the same as for an
  // unknown context.
  EXPECT_EQ(SelectPalette(dc, 0x7FFFFFF2u, false), 0u);
  // On a live context the answer is 0 entries, not the 0xFFFFFFFF of an unknown handle, so a
  // caller can tell the two apart.
  EXPECT_EQ(RealizePalette(dc), 0u);
  // Asks for no entries and gives no buffer. The 0 matches the result for an unknown context, so
  // this call alone does not show whether the handle was known.
  EXPECT_EQ(GetSystemPaletteEntries(dc, 0, 0, nullptr), 0u);
}

}  // namespace
}  // namespace ixa
