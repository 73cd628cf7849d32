// The model a rich-text document is read into: the text as a rich edit
// control holds it (a paragraph end, a line break, a tab and a picture are one
// character each), paragraphs with their formatting, runs of characters
// sharing one character format, and the pictures.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/base/IxaGdiTypes.h"

namespace ixa {

// The characters that stand for structure in the text.
constexpr char16_t kRtfParagraphEnd = u'\r';
constexpr char16_t kRtfLineBreak = u'\v';
constexpr char16_t kRtfTab = u'\t';
constexpr char16_t kRtfObject = u'\uFFFC';  // a picture

enum class TIxaRtfUnderline : uint8_t { None, Single, Words, Double, Dotted, Dash, Wave, Thick };
enum class TIxaRtfAlign : uint8_t { Left, Center, Right, Justify };
enum class TIxaRtfTabKind : uint8_t { Left, Center, Right, Decimal };

// Which character attributes the document itself set; the rest may come from
// a caller's default font.
enum : uint16_t {
  rcfFace = 1,
  rcfSize = 2,
  rcfBold = 4,
  rcfItalic = 8,
  rcfUnderline = 16,
  rcfStrike = 32,
  rcfColor = 64,
};

struct TIxaRtfCharFormat {
  int Font = -1;            // index into the font table; -1: the default font
  int SizeHalfPoints = 24;  // 12 points, the rich-text default
  bool Bold = false;
  bool Italic = false;
  bool Strike = false;
  bool Hidden = false;
  TIxaRtfUnderline Underline = TIxaRtfUnderline::None;
  bool AutoColor = true;  // no colour given: the default text colour
  COLORREF Color = 0;
  bool HasHighlight = false;
  COLORREF Highlight = 0;
  int8_t Script = 0;         // 1 superscript, -1 subscript
  int OffsetHalfPoints = 0;  // baseline raised (+) or lowered (-) by \up / \dn
  uint16_t Explicit = 0;     // rcf* bits the document set
  friend bool operator==(const TIxaRtfCharFormat&, const TIxaRtfCharFormat&) = default;
};

struct TIxaRtfTabStop {
  int Position = 0;  // twips from the left edge of the text area
  TIxaRtfTabKind Kind = TIxaRtfTabKind::Left;
  friend bool operator==(const TIxaRtfTabStop&, const TIxaRtfTabStop&) = default;
};

struct TIxaRtfParaFormat {
  TIxaRtfAlign Align = TIxaRtfAlign::Left;
  int LeftIndent = 0;  // twips
  int RightIndent = 0;
  int FirstIndent = 0;  // relative to LeftIndent; may be negative
  int SpaceBefore = 0;
  int SpaceAfter = 0;
  // \sl: 0 single; > 0 at least that many twips; < 0 exactly that many.
  // With LineMultiple, LineSpacing / 240 lines.
  int LineSpacing = 0;
  bool LineMultiple = false;
  std::vector<TIxaRtfTabStop> Tabs;  // ascending
  friend bool operator==(const TIxaRtfParaFormat&, const TIxaRtfParaFormat&) = default;
};

struct TIxaRtfFont {
  std::u16string Name;
  int CharSet = 0;
  int CodePage = 0;  // 0: the document's
  int Family = 0;    // FF_* of LOGFONTW
};

enum class TIxaRtfPictureKind : uint8_t { Unknown, Png, Jpeg, Emf, Wmf, Dib, DeviceBitmap };

struct TIxaRtfPicture {
  TIxaRtfPictureKind Kind = TIxaRtfPictureKind::Unknown;
  std::vector<uint8_t> Data;  // as stored (hexadecimal or \bin decoded)
  int Width = 0;              // twips on the page, after goal sizes and scaling
  int Height = 0;
  int SourceWidth = 0;  // \picw / \pich as written
  int SourceHeight = 0;
  int MetafileMapMode = 0;  // \wmetafileN
  // A device bitmap's layout (\wbmbitspixel, \wbmwidthbytes): its rows
  // are stored top down, each padded to a whole number of 16-bit words.
  int BitsPerPixel = 1;
  int WidthBytes = 0;
};

// A run: consecutive characters of one paragraph with one character format.
struct TIxaRtfRun {
  int Start = 0;  // character position in the document
  int Length = 0;
  int Format = 0;    // index into TIxaRtfDocument::CharFormats
  int Picture = -1;  // for a one-character picture run: index into Pictures
};

struct TIxaRtfParagraph {
  int Start = 0;
  int Length = 0;  // including the paragraph end when there is one
  TIxaRtfParaFormat Format;
  // A list item's bullet or number as its producer wrote it (\pntext,
  // \listtext), usually ending in a tab. It is drawn before the first line
  // but is no part of the text, as a rich edit control keeps numbering out
  // of its character positions.
  std::u16string Label;
  int LabelFormat = 0;  // index into TIxaRtfDocument::CharFormats
  // Where the label stands against the first line's indent: from it (Left),
  // ending at it (Right) or centred on it.
  TIxaRtfAlign LabelAlign = TIxaRtfAlign::Left;
  std::vector<TIxaRtfRun> Runs;  // cover Start .. Start + Length, in order
};

struct TIxaRtfDocument {
  std::u16string Text;
  std::vector<TIxaRtfParagraph> Paragraphs;
  std::vector<TIxaRtfCharFormat> CharFormats;
  std::vector<TIxaRtfFont> Fonts;
  std::vector<TIxaRtfPicture> Pictures;
  int DefaultFont = -1;  // \deff, index into Fonts
  int DefaultTabWidth = 720;
  int CodePage = 1252;

  int Length() const { return static_cast<int>(Text.size()); }
  void Clear() { *this = TIxaRtfDocument(); }
};

}  // namespace ixa
