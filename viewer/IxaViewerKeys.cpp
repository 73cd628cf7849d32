/*
 * Maps a key with its modifiers to a viewer command, and works out where a scroll request leaves a
 * bar. A Scroll action carries the bar, code and position that ScrollTarget can resolve against a
 * bar's range. Neither function keeps state or moves anything; that is left to the caller. The
 * help text restates the key table by hand, so the two must be changed together.
 */
#include "viewer/IxaViewerKeys.h"

#include <algorithm>

namespace ixa {

// Shift and Alt count only for Home and End, which pass the key on when a modifier is held. The
// other keys look at Ctrl alone, so Shift+PageDown still gives NextPage.
TIxaKeyAction KeyAction(TIxaKey key, bool ctrl, bool shift, bool alt) {
  using enum TIxaKeyCommand;
  auto scroll = [](TIxaScrollBar bar, TIxaScrollCode code, int32_t position = 0) {
    return TIxaKeyAction{Scroll, bar, code, position};
  };
  switch (key) {
    case TIxaKey::PageUp: return {ctrl ? FirstPage : PriorPage};
    case TIxaKey::PageDown: return {ctrl ? LastPage : NextPage};
    case TIxaKey::Up: return scroll(TIxaScrollBar::Vert, ctrl ? sbPageUp : sbLineUp);
    case TIxaKey::Down: return scroll(TIxaScrollBar::Vert, ctrl ? sbPageDown : sbLineDown);
    case TIxaKey::Left: return scroll(TIxaScrollBar::Horz, ctrl ? sbPageUp : sbLineUp);
    case TIxaKey::Right: return scroll(TIxaScrollBar::Horz, ctrl ? sbPageDown : sbLineDown);
    case TIxaKey::Home:
      if (ctrl || shift || alt) return {};
      return scroll(TIxaScrollBar::Horz, sbThumbPosition, 0);
    case TIxaKey::End:
      if (ctrl || shift || alt) return {};
      return scroll(TIxaScrollBar::Horz, sbThumbPosition, EndScrollPosition);
    case TIxaKey::Other: break;
  }
  return {};
}

double ScrollTarget(TIxaScrollCode code, int32_t position, double value, const TIxaScrollRange& range) {
  double target = value;
  switch (code) {
    case sbLineUp: target = value - range.Increment; break;
    case sbLineDown: target = value + range.Increment; break;
    case sbPageUp: target = value - range.PageSize; break;
    case sbPageDown: target = value + range.PageSize; break;
    // The position is an offset from Lower, not an absolute bar value.
    case sbThumbPosition: target = range.Lower + position; break;
  }
  // When the page is smaller than the view, Upper − PageSize falls below Lower, and std::clamp
  // needs ordered bounds. With 0..500 and a PageSize of 800, last becomes 0 and each request ends
  // at 0.
  const double last = std::max(range.Lower, range.Upper - range.PageSize);
  return std::clamp(target, range.Lower, last);
}

std::string KeyboardHelpText() {
  static constexpr const char* lines[] = {
      "Keyboard Navigation in the IXA Previewer",
      "",
      "UP - scroll current page up one line",
      "CTRL-UP - scroll current page up one screenful within the page",
      "DOWN - scroll current page down one line",
      "CTRL-DOWN - scroll current page down one screenful within the page",
      "PGUP - move to previous page",
      "CTRL-PGUP - move to first page",
      "PGDN - move to next page",
      "CTRL-PGDN - move to last page",
      "RIGHT - incremental movement right",
      "CTRL-RIGHT - move one screenful to the right",
      "LEFT - incremental movement left",
      "CTRL-LEFT - move one screenful to the left",
      "HOME - move screen to left edge of page",
      "END - move screen to right edge of page",
  };
  std::string text;
  for (const char* line : lines) text.append(line).append("\n");
  return text;
}

}  // namespace ixa
