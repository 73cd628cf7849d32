// The text of a page where it prints: every text call of the page (text
// records, rich text, justified text) as playback draws it, read back as
// characters with their boxes and arranged in lines, top to bottom and left
// to right. ixaconvert writes it as plain text (-f txt); the viewer finds,
// highlights, selects and copies in it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/surfaces/IxaSurface.h"

namespace ixa {

class TIxaIxaFile;

// Page units: points (1/72 inch) from the paper's top-left corner.
struct TIxaTextBox {
  float Left = 0, Top = 0, Right = 0, Bottom = 0;
};

// One line of the page. Boxes holds one box per character of Text; a space
// that stands for a gap between words drawn apart spans that gap.
struct TIxaTextLine {
  std::u32string Text;
  std::vector<TIxaTextBox> Boxes;
  float Top = 0, Bottom = 0, Baseline = 0;
};

struct TIxaPageText {
  double Width = 0, Height = 0;  // the paper, points
  std::vector<TIxaTextLine> Lines;
};

// A place in a page's text: a line and a character of it; Char may be the
// line's length (after its last character).
struct TIxaTextPos {
  int32_t Line = 0;
  int32_t Char = 0;
  auto operator<=>(const TIxaTextPos&) const = default;
};

// What a page's text keeps: every character's box, to draw, select and
// copy; or the lines alone, to search (the lines' text, bands and order are
// the same, and Boxes stay empty).
enum class TIxaTextDetail { Boxes, LinesOnly };

// The page (1-based) laid out as it prints. The document's zoom and its own
// printer setup are as they were afterwards.
TIxaPageText PageText(TIxaIxaFile& doc, int32_t page, TIxaTextDetail detail = TIxaTextDetail::Boxes);

// The lines of what a text surface kept at dpi, on paper of that size.
TIxaPageText ArrangePageText(const std::vector<std::vector<TIxaDrawnChar>>& drawn, double dpi, double widthPoints,
                             double heightPoints, TIxaTextDetail detail = TIxaTextDetail::Boxes);

// The page as plain UTF-8 text, spaced as it prints: a line of text per
// line, words in columns by where they start, blank lines for vertical gaps.
std::string PageTextLayout(const TIxaPageText& text);

// Where needle occurs in each line, in reading order; folded to lower case
// unless matchCase. Occurrences do not overlap and do not span lines.
struct TIxaTextHit {
  int32_t Line = 0;
  int32_t Start = 0;
  int32_t Length = 0;
};
std::vector<TIxaTextHit> FindInPageText(const TIxaPageText& text, std::u32string_view needle, bool matchCase);

// Tells from a page's records, without playing them, whether its text can
// hold a needle: a page is ruled out only when no line of its PageText can
// contain it, so a search passes over it without laying it out. Text comes
// to a line from the strings of the text records, one text call each, as
// they are: tabs and no-break spaces read as spaces, control characters
// drop out, and a space may join two calls. So each run of the needle
// between spaces stands inside one string, or starts at the end of one and
// goes on in others. A page with anything else that may draw text (rich or
// justified text, pictures, bar codes, records of other types), or with text
// that may be reordered or replaced when drawn (right-to-left scripts,
// surrogates), is never ruled out.
class TIxaTextPrecheck {
 public:
  TIxaTextPrecheck(std::u32string_view needle, bool matchCase);
  // False only when page (1-based) cannot hold the needle.
  bool MayHold(TIxaIxaFile& doc, int32_t page);

 private:
  // Marks the runs that FText may hold: whole, or from its end on.
  void Mark();

  bool FMatchCase;
  std::vector<std::u32string> FRuns;  // folded unless FMatchCase
  std::vector<bool> FFound;
  std::u32string FText;  // the string being read, as its line reads it
};

// The place nearest the point (page units): on the line whose band holds y
// (or the nearest), before the character whose middle lies right of x.
TIxaTextPos TextPosAt(const TIxaPageText& text, double x, double y);
// The text from one place to the other (either order), lines ended by "\n".
std::string TextBetween(const TIxaPageText& text, TIxaTextPos from, TIxaTextPos to);
// The end of the page's text, for selecting all of it.
TIxaTextPos TextEnd(const TIxaPageText& text);

}  // namespace ixa
