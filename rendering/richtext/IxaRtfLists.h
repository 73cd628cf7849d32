// Numbered and bulleted lists whose labels a document defines but does not
// write out. Word processors that write minimal rich text leave out the
// \listtext or \pntext they would otherwise put before each item, and leave
// the numbering to the definitions: the list table (\listtable,
// \listoverridetable, with \ls and \ilvl on each paragraph) or the older
// paragraph numbering (\pn). The reader hands the definitions' control words
// and characters here and asks, as each paragraph ends, for its label; the
// counting follows the paragraphs in the order they are read.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "rendering/richtext/IxaRtfDocument.h"

namespace ixa {

enum class TIxaRtfNumberFormat : uint8_t {
  Decimal,
  DecimalZero,  // 01, 02 ... 10
  UpperRoman,
  LowerRoman,
  UpperLetter,  // A ... Z, AA, BB ...
  LowerLetter,
  Bullet,  // no number: the label is the template's own text
  None,    // no number either
};

// n as a label shows it. What a format cannot show (0 in letters, 4000 in
// roman numerals) is shown as a decimal number.
std::u16string FormatListNumber(int n, TIxaRtfNumberFormat format);

// The groups of the list definitions. The reader tags each group it opens
// with one of these and reports its end.
enum class TIxaRtfListGroup : uint8_t {
  None,
  Table,          // \listtable or \listoverridetable
  List,           // \list
  Level,          // \listlevel
  LevelText,      // \leveltext: the label's template
  LevelNumbers,   // \levelnumbers: where in the template the numbers go
  Override,       // \listoverride
  OverrideLevel,  // \lfolevel
  Pn,             // \pn: one paragraph's numbering
  PnTextBefore,   // \pntxtb
  PnTextAfter,    // \pntxta
};

// Which list a paragraph is an item of: \ls and \ilvl, or a \pn definition.
struct TIxaRtfListRef {
  int Override = 0;  // \ls; 0: none
  int Level = 0;     // \ilvl
  int Pn = -1;       // a \pn definition; -1: none
};

// What a paragraph's label is to look like.
struct TIxaRtfListLabel {
  std::u16string Text;      // ends in the character that follows the number (a tab, usually)
  TIxaRtfCharFormat Chars;  // the attributes the definition sets (its Explicit bits)
  TIxaRtfAlign Align = TIxaRtfAlign::Left;
  bool HasIndents = false;  // the definition's indents, for a paragraph without its own
  int LeftIndent = 0;
  int FirstIndent = 0;

  // The label's format: the item's text format with what the definition sets.
  TIxaRtfCharFormat FormatOver(const TIxaRtfCharFormat& text) const;
};

class TIxaRtfListReader {
 public:
  // The group a control word opens in the list definitions, None when the
  // word opens none of theirs. pn only counts in a paragraph's text.
  static TIxaRtfListGroup GroupOf(const std::string& word);
  // Text groups collect characters (Char); the others control words (Word).
  static bool IsTextGroup(TIxaRtfListGroup group);
  // The character-formatting word a \pn word stands for (\pnf for \f ...).
  static const char* CharacterWord(const std::string& word);

  void BeginGroup(TIxaRtfListGroup group);
  // A group ends. Level and Pn take the character and paragraph attributes
  // their words set; the end of a Pn group returns the definition's number
  // (to be the paragraph's TIxaRtfListRef::Pn), every other end -1.
  int EndGroup(TIxaRtfListGroup group, const TIxaRtfCharFormat& chars, const TIxaRtfParaFormat& para);
  // A control word inside the definitions; false when it is none of theirs
  // (character or paragraph formatting, which the reader applies itself).
  bool Word(const std::string& word, bool hasParam, int param);
  // A character of a text group. Numbers' places in a template are the
  // code units 0 to 8, as they were written.
  void Char(char16_t c);

  // Counts the paragraph that ends as an item of its list and gives its
  // label; false when the paragraph is no numbered or bulleted item.
  bool Number(const TIxaRtfListRef& ref, TIxaRtfListLabel& label);

 private:
  struct TLevel {
    TIxaRtfNumberFormat Format = TIxaRtfNumberFormat::Decimal;
    int StartAt = 1;
    // The template: code units 0 to 8 stand for the number of that level.
    std::u16string Template;
    uint8_t Follow = 0;  // after the label: 0 a tab, 1 a space, 2 nothing
    TIxaRtfAlign Align = TIxaRtfAlign::Left;
    bool NoRestart = false;
    bool Legal = false;  // every level's number in decimal
    TIxaRtfCharFormat Chars;
    bool HasIndents = false;
    int LeftIndent = 0, FirstIndent = 0;
  };
  struct TList {
    int Id = 0;
    std::vector<TLevel> Levels;  // at most kLevels
  };
  struct TOverride {
    int Number = 0;  // \ls
    int ListId = 0;
    std::array<int, 9> StartAt;  // \listoverridestartat per level; -1: none
    bool Used = false;
  };
  // The numbers a list has reached, per level.
  struct TCount {
    std::array<int, 9> N{};
    std::array<bool, 9> Counted{};
    std::array<int, 9> StartAt{};
  };
  enum class TPnKind : uint8_t { Body, Bullet, Outline, Continue };
  struct TPn {
    TPnKind Kind = TPnKind::Body;
    int Level = 0;  // \pnlvlN - 1, for Outline
    TIxaRtfNumberFormat Format = TIxaRtfNumberFormat::Decimal;
    int StartAt = 1;
    std::u16string Before, After;
    TIxaRtfCharFormat Chars;
    int Indent = 0;
    friend bool operator==(const TPn&, const TPn&) = default;
  };

  bool ListNumber(const TIxaRtfListRef& ref, TIxaRtfListLabel& label);
  bool PnNumber(int pn, TIxaRtfListLabel& label);
  void FinishTemplate();

  std::vector<TList> FLists;
  std::vector<TOverride> FOverrides;
  std::map<int, size_t> FListById, FOverrideByNumber;  // the first of each
  std::map<int, TCount> FCounts;                       // by list id
  std::vector<TPn> FPns;

  // What is being read.
  bool FInList = false, FInLevel = false, FInOverride = false, FInPn = false;
  int FOverrideLevel = -1;        // the \lfolevel being read in an override
  bool FOverrideStartAt = false;  // \listoverridestartat seen in it
  TIxaRtfListGroup FText = TIxaRtfListGroup::None;
  std::u16string FTextRead, FLevelText, FLevelNumbers;
  TPn FPn;
  bool FPnRead = false;  // a \pn group was read since the last paragraph ended

  // \pn counting: the running definition and number of plain numbering,
  // the outline's numbers per level, and the previous paragraph's definition.
  int FPnCountDef = -1, FPnCount = 0;
  std::array<int, 9> FOutlineDef{}, FOutlineCount{};
  int FPnPrevious = -1;
};

}  // namespace ixa
