// The keyboard table and the scroll requests.
#include "viewer/IxaViewerKeys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace ixa {
namespace {

using enum TIxaKeyCommand;

// Checks how a key press becomes a viewer command, how a scroll request becomes a position, and
// what the keyboard help says. KeyAction picks the command; when that is Scroll, its code and
// position are the kind of request that ScrollTarget resolves against a range. The tests share no
// state, and each table row is judged alone.
TEST(ViewerKeysTest, TheTable) {
  struct TCase {
    TIxaKey Key;
    bool Ctrl, Shift, Alt;
    TIxaKeyCommand Command;
    TIxaScrollBar Bar;
    TIxaScrollCode Code;
    int32_t Position;
  };
  const auto V = TIxaScrollBar::Vert;
  const auto H = TIxaScrollBar::Horz;
  const TCase cases[] = {
      {TIxaKey::PageUp, false, false, false, PriorPage, V, sbLineUp, 0},
      {TIxaKey::PageUp, true, false, false, FirstPage, V, sbLineUp, 0},
      {TIxaKey::PageDown, false, true, true, NextPage, V, sbLineUp, 0},
      {TIxaKey::PageDown, true, false, false, LastPage, V, sbLineUp, 0},
      {TIxaKey::Up, false, false, false, Scroll, V, sbLineUp, 0},
      {TIxaKey::Up, true, false, false, Scroll, V, sbPageUp, 0},
      {TIxaKey::Down, false, false, false, Scroll, V, sbLineDown, 0},
      {TIxaKey::Down, true, true, false, Scroll, V, sbPageDown, 0},
      {TIxaKey::Left, false, false, false, Scroll, H, sbLineUp, 0},
      {TIxaKey::Left, true, false, false, Scroll, H, sbPageUp, 0},
      {TIxaKey::Right, false, false, true, Scroll, H, sbLineDown, 0},
      {TIxaKey::Right, true, false, false, Scroll, H, sbPageDown, 0},
      {TIxaKey::Home, false, false, false, Scroll, H, sbThumbPosition, 0},
      {TIxaKey::End, false, false, false, Scroll, H, sbThumbPosition, 2000},
      {TIxaKey::Home, false, true, false, None, V, sbLineUp, 0},
      {TIxaKey::Home, true, false, false, None, V, sbLineUp, 0},
      {TIxaKey::End, false, false, true, None, V, sbLineUp, 0},
      {TIxaKey::Other, false, false, false, None, V, sbLineUp, 0},
  };
  for (const TCase& c : cases) {
    const TIxaKeyAction a = KeyAction(c.Key, c.Ctrl, c.Shift, c.Alt);
    const int row = static_cast<int>(&c - cases);
    EXPECT_EQ(a.Command, c.Command) << row;
    // Bar, code and position mean something only for Scroll; in the other rows they are fillers.
    if (a.Command != Scroll) continue;
    EXPECT_EQ(a.Bar, c.Bar) << row;
    EXPECT_EQ(a.Code, c.Code) << row;
    EXPECT_EQ(a.Position, c.Position) << row;
  }
}

TEST(ViewerKeysTest, ScrollTargetsStayInTheRange) {
  const TIxaScrollRange range{0, 1123, 800, 24};  // 323 pixels to scroll
  struct TCase {
    TIxaScrollCode Code;
    int32_t Position;
    double Value, Expected;
  };
  // Line up from 10 would reach -14 and stops at 0; line down from 310 would reach 334 and stops
  // at 323. A thumb request ignores the current value, and position 2000 ends at 323 too, which is
  // how the End key can ask for the edge without knowing the page's size.
  const TCase cases[] = {
      {sbLineDown, 0, 0, 24},          {sbLineUp, 0, 10, 0},         {sbPageDown, 0, 0, 323},   {sbPageUp, 0, 300, 0},
      {sbThumbPosition, 2000, 0, 323}, {sbThumbPosition, 0, 200, 0}, {sbLineDown, 0, 310, 323},
  };
  for (const TCase& c : cases) EXPECT_DOUBLE_EQ(ScrollTarget(c.Code, c.Position, c.Value, range), c.Expected);
  // A page smaller than the view cannot scroll.
  EXPECT_DOUBLE_EQ(ScrollTarget(sbThumbPosition, 2000, 0, {0, 500, 800, 24}), 0);
}

TEST(ViewerKeysTest, HelpTextLines) {
  const std::string text = KeyboardHelpText();
  // Searching backwards from position 0 can match only there, so this tests the beginning of the
  // text.
  EXPECT_EQ(text.rfind("Keyboard Navigation in the IXA Previewer\n\nUP - scroll current page up one line\n", 0), 0u);
  EXPECT_NE(text.find("\nCTRL-PGDN - move to last page\n"), std::string::npos);
  EXPECT_TRUE(text.ends_with("END - move screen to right edge of page\n"));
  // The title and the blank line take two of the 16 breaks, leaving 14 for the rest. A key line
  // added or removed changes this number.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 16);
}

}  // namespace
}  // namespace ixa
