// The viewer's keyboard table and the scroll requests it makes. A request
// moves a scroll bar the way a click on the bar would, so keys and bars take
// one path and raise the same scroll events.
#pragma once

#include <cstdint>
#include <string>

namespace ixa {

enum class TIxaKey { PageUp, PageDown, Up, Down, Left, Right, Home, End, Other };
enum class TIxaScrollBar { Horz, Vert };
// The scroll-bar request codes, numbered as the bars number them.
enum TIxaScrollCode : uint8_t { sbLineUp = 0, sbLineDown = 1, sbPageUp = 2, sbPageDown = 3, sbThumbPosition = 4 };

enum class TIxaKeyCommand { None, PriorPage, FirstPage, NextPage, LastPage, Scroll };

struct TIxaKeyAction {
  TIxaKeyCommand Command = TIxaKeyCommand::None;
  TIxaScrollBar Bar = TIxaScrollBar::Vert;
  TIxaScrollCode Code = sbLineUp;
  int32_t Position = 0;
};

// What a key does; None passes the key on.
TIxaKeyAction KeyAction(TIxaKey key, bool ctrl, bool shift, bool alt);

// A scroll bar's range: positions lower..upper − pageSize.
struct TIxaScrollRange {
  double Lower = 0;
  double Upper = 0;
  double PageSize = 0;
  double Increment = 24;
};
// The position a request leaves the bar at, clamped to the range. A page
// step moves by the visible extent.
double ScrollTarget(TIxaScrollCode code, int32_t position, double value, const TIxaScrollRange& range);

// The line step of both bars, in pixels.
inline constexpr int32_t ScrollIncrement = 24;
// The position End asks for; the bar clamps it to its range.
inline constexpr int32_t EndScrollPosition = 2000;

// The keyboard-help message, every line ended by a line break.
std::string KeyboardHelpText();

}  // namespace ixa
