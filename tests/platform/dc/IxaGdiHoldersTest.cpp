// The scope holders for drawing objects: what they own goes at the end of
// the scope, and a selection gives its place back.
#include <gtest/gtest.h>

#include <stdexcept>
#include <utility>

#include "platform/dc/IxaGdiHolders.h"
#include "platform/surfaces/IxaSurface.h"

namespace ixa {
namespace {

TEST(GdiHolders, AnObjectGoesWithItsHolderAndAMoveHandsItOn) {
  // The raw handle is kept outside both scopes so that it can still be queried once the holders
  // are gone.
  HGDIOBJ handle = 0;
  {
    TIxaGdiObject outer;
    {
      TIxaGdiObject pen(CreatePen(PS_SOLID, 1, RGB(1, 2, 3)));
      handle = pen.Handle();
      ASSERT_EQ(GetObjectType(handle), OBJ_PEN);
      outer = std::move(pen);
      // The moved-from holder must be empty, or its destructor would delete the pen that outer now
      // owns.
      EXPECT_FALSE(pen);
    }
    EXPECT_EQ(GetObjectType(handle), OBJ_PEN);  // the moved-from holder deleted nothing
    EXPECT_EQ(outer.Handle(), handle);
  }
  // Type 0 means that the handle no longer names an object.
  EXPECT_EQ(GetObjectType(handle), 0);
  const TIxaGdiObject refused(CreatePen(14, 1, 0));  // an unknown style: nothing to own
  EXPECT_FALSE(refused);
}

TEST(GdiHolders, ASelectionPutsBackWhatItReplaced) {
  TDevicePage page;
  page.DpiX = page.DpiY = 96;
  auto surface = CreateRecordingSurface(page);
  const HDC dc = surface->Handle();
  const HGDIOBJ before = GetCurrentObject(dc, OBJ_BRUSH);
  {
    const TIxaGdiObject brush(CreateSolidBrush(RGB(9, 9, 9)));
    // Declared after the brush and so destroyed before it: the old brush is back in the context
    // before the new one is deleted. Keep this order.
    const TIxaSelection selected(dc, brush.Handle());
    EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush.Handle());
  }
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), before);
}

TEST(GdiHolders, AnExceptionThatPassesLeavesNoHandleBehind) {
  TDevicePage page;
  page.DpiX = page.DpiY = 96;
  auto surface = CreateRecordingSurface(page);
  const HDC dc = surface->Handle();
  const HGDIOBJ pen = GetCurrentObject(dc, OBJ_PEN);
  // The baseline is taken after the surface exists, so handles made along with the surface do not
  // count as leaks.
  const size_t start = GdiHandleCount();
  HGDIOBJ made = 0;
  try {
    const TIxaGdiObject brush(CreateSolidBrush(RGB(1, 1, 1)));
    const TIxaGdiObject red(CreatePen(PS_SOLID, 3, RGB(255, 0, 0)));
    const TIxaSelection selected(dc, red.Handle());
    made = red.Handle();
    // The two are the brush and the pen; a selection makes no handle of its own.
    EXPECT_EQ(GdiHandleCount(), start + 2);
    // Unwinding runs the destructors in reverse order: first the selection restores the old pen,
    // then the red pen and the brush are deleted.
    throw std::runtime_error("drawing failed");
  } catch (const std::runtime_error&) {
  }
  EXPECT_EQ(GdiHandleCount(), start);
  EXPECT_EQ(GetObjectType(made), 0);
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
}

TEST(GdiHolders, TheHandleCountCountsWhatIsMadeUntilItIsDeleted) {
  // The count takes no context and may already include other objects, so the checks compare with
  // this start value and not with a fixed number.
  const size_t start = GdiHandleCount();
  const HGDIOBJ brush = CreateSolidBrush(RGB(2, 2, 2));
  EXPECT_EQ(GdiHandleCount(), start + 1);
  DeleteObject(GetStockObject(NULL_BRUSH));  // a stock object stays, and stays counted
  EXPECT_EQ(GdiHandleCount(), start + 1);
  ASSERT_TRUE(DeleteObject(brush));
  EXPECT_EQ(GdiHandleCount(), start);
}

}  // namespace
}  // namespace ixa
