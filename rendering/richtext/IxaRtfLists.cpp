#include "rendering/richtext/IxaRtfLists.h"

#include <algorithm>

namespace ixa {

namespace {

constexpr int kLevels = 9;
// A label is a bullet or a number and what surrounds it; what goes beyond
// is cut, as the labels a producer writes are.
constexpr size_t kMaxLabelLength = 32;
constexpr size_t kMaxPnText = 16;
// Numbers stop growing here: no count a document can reach by its
// paragraphs comes near it, and one more never overflows.
constexpr int kMaxNumber = 1000000000;
constexpr int kMaxStart = 32767;
// Definitions kept, beyond which further ones are dropped (\list,
// \listoverride) or take the last place (\pn): far more than any document
// defines. Distinct \pn definitions are few; each new one is compared with
// those before it.
constexpr size_t kMaxDefinitions = 4096;
constexpr size_t kMaxPnDefinitions = 256;

std::u16string Ascii(const std::string& s) { return std::u16string(s.begin(), s.end()); }

std::u16string Roman(int n, bool upper) {
  static const struct {
    int Value;
    const char* Digits;
  } kRoman[] = {{1000, "m"}, {900, "cm"}, {500, "d"}, {400, "cd"}, {100, "c"}, {90, "xc"}, {50, "l"},
                {40, "xl"},  {10, "x"},   {9, "ix"},  {5, "v"},    {4, "iv"},  {1, "i"}};
  std::u16string s;
  for (const auto& r : kRoman)
    for (; n >= r.Value; n -= r.Value)
      for (const char* d = r.Digits; *d; ++d) s.push_back(static_cast<char16_t>(upper ? *d - 'a' + 'A' : *d));
  return s;
}

// \levelnfc and \levelnfcn values. Formats not drawn (ordinals, cardinal
// text, the East Asian counting systems) count in decimal.
TIxaRtfNumberFormat FormatOfNfc(int nfc) {
  switch (nfc) {
    case 1: return TIxaRtfNumberFormat::UpperRoman;
    case 2: return TIxaRtfNumberFormat::LowerRoman;
    case 3: return TIxaRtfNumberFormat::UpperLetter;
    case 4: return TIxaRtfNumberFormat::LowerLetter;
    case 22: return TIxaRtfNumberFormat::DecimalZero;
    case 23: return TIxaRtfNumberFormat::Bullet;
    case 255: return TIxaRtfNumberFormat::None;
    default: return TIxaRtfNumberFormat::Decimal;
  }
}

void Append(std::u16string& label, const std::u16string& s) {
  label.append(s, 0, std::min(s.size(), kMaxLabelLength - 1 - std::min(label.size(), kMaxLabelLength - 1)));
}

}  // namespace

std::u16string FormatListNumber(int n, TIxaRtfNumberFormat format) {
  switch (format) {
    case TIxaRtfNumberFormat::Bullet:
    case TIxaRtfNumberFormat::None: return {};
    case TIxaRtfNumberFormat::UpperRoman:
    case TIxaRtfNumberFormat::LowerRoman:
      if (n >= 1 && n < 4000) return Roman(n, format == TIxaRtfNumberFormat::UpperRoman);
      break;
    case TIxaRtfNumberFormat::UpperLetter:
    case TIxaRtfNumberFormat::LowerLetter:
      // a ... z, then aa ... zz, aaa ...: the letter repeated.
      if (n >= 1 && (n - 1) / 26 < 10) {
        const char16_t first = format == TIxaRtfNumberFormat::UpperLetter ? u'A' : u'a';
        return std::u16string(static_cast<size_t>((n - 1) / 26 + 1), static_cast<char16_t>(first + (n - 1) % 26));
      }
      break;
    case TIxaRtfNumberFormat::DecimalZero:
      if (n >= 0 && n < 10) return u"0" + Ascii(std::to_string(n));
      break;
    case TIxaRtfNumberFormat::Decimal: break;
  }
  return Ascii(std::to_string(n));
}

TIxaRtfCharFormat TIxaRtfListLabel::FormatOver(const TIxaRtfCharFormat& text) const {
  TIxaRtfCharFormat f = text;
  const uint16_t set = Chars.Explicit;
  if (set & rcfFace) f.Font = Chars.Font;
  if (set & rcfSize) f.SizeHalfPoints = Chars.SizeHalfPoints;
  if (set & rcfBold) f.Bold = Chars.Bold;
  if (set & rcfItalic) f.Italic = Chars.Italic;
  if (set & rcfUnderline) f.Underline = Chars.Underline;
  if (set & rcfStrike) f.Strike = Chars.Strike;
  if (set & rcfColor) {
    f.AutoColor = Chars.AutoColor;
    f.Color = Chars.Color;
  }
  f.Explicit |= set;
  return f;
}

const char* TIxaRtfListReader::CharacterWord(const std::string& w) {
  static const struct {
    const char* Pn;
    const char* Chars;
  } kWords[] = {{"pnf", "f"},     {"pnfs", "fs"},   {"pnb", "b"},          {"pni", "i"},
                {"pnul", "ul"},   {"pnuld", "uld"}, {"pnuldb", "uldb"},    {"pnulnone", "ulnone"},
                {"pnulw", "ulw"}, {"pncf", "cf"},   {"pnstrike", "strike"}};
  for (const auto& k : kWords)
    if (w == k.Pn) return k.Chars;
  return nullptr;
}

TIxaRtfListGroup TIxaRtfListReader::GroupOf(const std::string& w) {
  if (w == "listtable" || w == "listoverridetable") return TIxaRtfListGroup::Table;
  if (w == "list") return TIxaRtfListGroup::List;
  if (w == "listlevel") return TIxaRtfListGroup::Level;
  if (w == "leveltext") return TIxaRtfListGroup::LevelText;
  if (w == "levelnumbers") return TIxaRtfListGroup::LevelNumbers;
  if (w == "listoverride") return TIxaRtfListGroup::Override;
  if (w == "lfolevel") return TIxaRtfListGroup::OverrideLevel;
  if (w == "pn") return TIxaRtfListGroup::Pn;
  if (w == "pntxtb") return TIxaRtfListGroup::PnTextBefore;
  if (w == "pntxta") return TIxaRtfListGroup::PnTextAfter;
  return TIxaRtfListGroup::None;
}

bool TIxaRtfListReader::IsTextGroup(TIxaRtfListGroup g) {
  return g == TIxaRtfListGroup::LevelText || g == TIxaRtfListGroup::LevelNumbers ||
         g == TIxaRtfListGroup::PnTextBefore || g == TIxaRtfListGroup::PnTextAfter;
}

void TIxaRtfListReader::BeginGroup(TIxaRtfListGroup g) {
  switch (g) {
    case TIxaRtfListGroup::List:
      FInList = FLists.size() < kMaxDefinitions;
      FInLevel = false;
      if (FInList) FLists.emplace_back();
      return;
    case TIxaRtfListGroup::Level:
      FInLevel = FInList && FLists.back().Levels.size() < kLevels;
      if (FInLevel) FLists.back().Levels.emplace_back();
      FLevelText.clear();
      FLevelNumbers.clear();
      return;
    case TIxaRtfListGroup::Override:
      FInOverride = FOverrides.size() < kMaxDefinitions;
      if (FInOverride) {
        FOverrides.emplace_back();
        FOverrides.back().StartAt.fill(-1);
      }
      FOverrideLevel = -1;
      return;
    case TIxaRtfListGroup::OverrideLevel:
      if (FInOverride) FOverrideLevel = std::min(FOverrideLevel + 1, kLevels - 1);
      FOverrideStartAt = false;
      return;
    case TIxaRtfListGroup::Pn:
      FPn = TPn();
      FInPn = true;
      return;
    case TIxaRtfListGroup::LevelText:
    case TIxaRtfListGroup::LevelNumbers:
    case TIxaRtfListGroup::PnTextBefore:
    case TIxaRtfListGroup::PnTextAfter:
      FText = g;
      FTextRead.clear();
      return;
    case TIxaRtfListGroup::None:
    case TIxaRtfListGroup::Table: return;
  }
}

int TIxaRtfListReader::EndGroup(TIxaRtfListGroup g, const TIxaRtfCharFormat& chars, const TIxaRtfParaFormat& para) {
  switch (g) {
    case TIxaRtfListGroup::LevelText: FLevelText = std::move(FTextRead); break;
    case TIxaRtfListGroup::LevelNumbers: FLevelNumbers = std::move(FTextRead); break;
    case TIxaRtfListGroup::PnTextBefore: FPn.Before = FTextRead.substr(0, kMaxPnText); break;
    case TIxaRtfListGroup::PnTextAfter: FPn.After = FTextRead.substr(0, kMaxPnText); break;
    case TIxaRtfListGroup::Level:
      if (FInLevel) {
        TLevel& level = FLists.back().Levels.back();
        level.Chars = chars;
        level.HasIndents = para.LeftIndent != 0 || para.FirstIndent != 0;
        level.LeftIndent = para.LeftIndent;
        level.FirstIndent = para.FirstIndent;
        FinishTemplate();
      }
      FInLevel = false;
      break;
    case TIxaRtfListGroup::List:
      if (FInList) FListById.emplace(FLists.back().Id, FLists.size() - 1);
      FInList = false;
      FInLevel = false;
      break;
    case TIxaRtfListGroup::Override:
      if (FInOverride) FOverrideByNumber.emplace(FOverrides.back().Number, FOverrides.size() - 1);
      FInOverride = false;
      break;
    case TIxaRtfListGroup::Pn: {
      FInPn = false;
      FPnRead = true;
      FPn.Chars = chars;
      // Alike definitions share one place: a producer that repeats the
      // definition in every item continues one list.
      const auto same = std::find(FPns.begin(), FPns.end(), FPn);
      if (same != FPns.end()) return static_cast<int>(same - FPns.begin());
      if (FPns.size() < kMaxPnDefinitions)
        FPns.push_back(FPn);
      else
        FPns.back() = FPn;
      return static_cast<int>(FPns.size()) - 1;
    }
    case TIxaRtfListGroup::OverrideLevel:
    case TIxaRtfListGroup::Table:
    case TIxaRtfListGroup::None: break;
  }
  if (IsTextGroup(g)) FText = TIxaRtfListGroup::None;
  return -1;
}

void TIxaRtfListReader::Char(char16_t c) {
  if (FText != TIxaRtfListGroup::None && FTextRead.size() < 256) FTextRead.push_back(c);
}

// \leveltext is a count and that many characters; \levelnumbers gives, as
// character codes, the places in it (the count's own place being 0) that
// hold a level's number instead of a character.
void TIxaRtfListReader::FinishTemplate() {
  TLevel& level = FLists.back().Levels.back();
  const int own = static_cast<int>(FLists.back().Levels.size()) - 1;
  level.Template.clear();
  if (FLevelText.empty()) {
    // No template: the level's own number and a full stop, or a bullet.
    if (level.Format == TIxaRtfNumberFormat::Bullet)
      level.Template = u"\u2022";
    else if (level.Format != TIxaRtfNumberFormat::None)
      level.Template = {static_cast<char16_t>(own), u'.'};
    return;
  }
  const size_t count = std::min<size_t>(FLevelText[0], FLevelText.size() - 1);
  for (size_t i = 1; i <= count; ++i) {
    const char16_t c = FLevelText[i];
    const bool number = FLevelNumbers.find(static_cast<char16_t>(i)) != std::u16string::npos;
    if (number ? c < kLevels : c >= 0x20) level.Template.push_back(c);
  }
}

bool TIxaRtfListReader::Word(const std::string& w, bool hasParam, int param) {
  const bool on = !hasParam || param != 0;
  if (FInOverride && FOverrideLevel >= 0) {
    if (w == "listoverridestartat") {
      FOverrideStartAt = true;
      return true;
    }
    if (w == "levelstartat" && FOverrideStartAt) {
      FOverrides.back().StartAt[FOverrideLevel] = std::clamp(param, 0, kMaxStart);
      return true;
    }
  }
  if (FInLevel) {
    TLevel& level = FLists.back().Levels.back();
    if (w == "levelnfc" || w == "levelnfcn")
      level.Format = FormatOfNfc(param);
    else if (w == "levelstartat")
      level.StartAt = std::clamp(param, 0, kMaxStart);
    else if (w == "leveljc" || w == "leveljcn")
      level.Align = param == 1 ? TIxaRtfAlign::Center : param == 2 ? TIxaRtfAlign::Right : TIxaRtfAlign::Left;
    else if (w == "levelfollow")
      level.Follow = static_cast<uint8_t>(std::clamp(param, 0, 2));
    else if (w == "levelnorestart")
      level.NoRestart = on;
    else if (w == "levellegal")
      level.Legal = on;
  } else if (FInOverride) {
    if (w == "listid") FOverrides.back().ListId = param;
    if (w == "ls") FOverrides.back().Number = param;
  } else if (FInList) {
    if (w == "listid") FLists.back().Id = param;
  } else if (FInPn) {
    if (w == "pnlvlbody") {
      FPn.Kind = TPnKind::Body;
    } else if (w == "pnlvlblt") {
      FPn.Kind = TPnKind::Bullet;
      FPn.Format = TIxaRtfNumberFormat::Bullet;
    } else if (w == "pnlvlcont") {
      FPn.Kind = TPnKind::Continue;
    } else if (w == "pnlvl") {
      FPn.Kind = TPnKind::Outline;
      FPn.Level = std::clamp(param, 1, kLevels) - 1;
    } else if (w == "pnucrm") {
      FPn.Format = TIxaRtfNumberFormat::UpperRoman;
    } else if (w == "pnlcrm") {
      FPn.Format = TIxaRtfNumberFormat::LowerRoman;
    } else if (w == "pnucltr") {
      FPn.Format = TIxaRtfNumberFormat::UpperLetter;
    } else if (w == "pnlcltr") {
      FPn.Format = TIxaRtfNumberFormat::LowerLetter;
    } else if (w == "pndec" || w == "pncard" || w == "pnord" || w == "pnordt") {
      FPn.Format = TIxaRtfNumberFormat::Decimal;
    } else if (w == "pnstart") {
      FPn.StartAt = std::clamp(param, 0, kMaxStart);
    } else if (w == "pnindent") {
      FPn.Indent = std::clamp(param, -kMaxStart, kMaxStart);
    }
    // A \pn group of Word's names its list too; the paragraph's own \ls counts.
    if (w == "ls" || w == "ilvl") return true;
  }
  // Every other word of the definitions is read and has no part in a label.
  return w.starts_with("list") || w.starts_with("level") || w.starts_with("lfo") || (FInPn && w.starts_with("pn"));
}

bool TIxaRtfListReader::Number(const TIxaRtfListRef& ref, TIxaRtfListLabel& label) {
  if (ref.Override > 0) {
    FPnPrevious = -1;
    FPnRead = false;
    return ListNumber(ref, label);
  }
  if (ref.Pn >= 0 && ref.Pn < static_cast<int>(FPns.size())) return PnNumber(ref.Pn, label);
  FPnPrevious = -1;
  FPnRead = false;
  return false;
}

// Each list counts on its own, across the overrides that name it, and across
// paragraphs that are none of its items; a level's number starts again when a
// level above it counts on. An override that sets a level's start makes the
// list start again there.
bool TIxaRtfListReader::ListNumber(const TIxaRtfListRef& ref, TIxaRtfListLabel& label) {
  const auto ovAt = FOverrideByNumber.find(ref.Override);
  if (ovAt == FOverrideByNumber.end()) return false;
  TOverride* ov = &FOverrides[ovAt->second];
  const auto listAt = FListById.find(ov->ListId);
  if (listAt == FListById.end()) return false;
  const TList* list = &FLists[listAt->second];

  // A level the list does not define counts in decimal, followed by a full stop.
  static const TLevel kUndefined;
  auto levelAt = [&](int k) -> const TLevel& {
    return k < static_cast<int>(list->Levels.size()) ? list->Levels[k] : kUndefined;
  };
  auto [it, added] = FCounts.try_emplace(list->Id);
  TCount& count = it->second;
  if (added)
    for (int k = 0; k < kLevels; ++k) count.StartAt[k] = levelAt(k).StartAt;
  if (!ov->Used) {
    ov->Used = true;
    for (int k = 0; k < kLevels; ++k)
      if (ov->StartAt[k] >= 0) {
        count.StartAt[k] = ov->StartAt[k];
        count.Counted[k] = false;
      }
  }

  const int own = std::clamp(ref.Level, 0, kLevels - 1);
  const TLevel& level = levelAt(own);
  if (!count.Counted[own]) {
    count.N[own] = count.StartAt[own];
    count.Counted[own] = true;
  } else if (count.N[own] < kMaxNumber) {
    ++count.N[own];
  }
  for (int k = own + 1; k < kLevels; ++k)
    if (!levelAt(k).NoRestart) count.Counted[k] = false;

  const std::u16string& pattern =
      static_cast<int>(list->Levels.size()) > own ? level.Template : std::u16string{static_cast<char16_t>(own), u'.'};
  label = TIxaRtfListLabel();
  for (char16_t c : pattern) {
    if (c >= kLevels) {
      Append(label.Text, std::u16string(1, c));
      continue;
    }
    // A level above that has not counted yet shows its start.
    const int n = count.Counted[c] ? count.N[c] : count.StartAt[c];
    const TIxaRtfNumberFormat format = level.Legal && c != own ? TIxaRtfNumberFormat::Decimal : levelAt(c).Format;
    Append(label.Text, FormatListNumber(n, format));
  }
  if (level.Follow == 0) label.Text.push_back(kRtfTab);
  if (level.Follow == 1) label.Text.push_back(u' ');
  label.Chars = level.Chars;
  label.Align = level.Align;
  label.HasIndents = level.HasIndents;
  label.LeftIndent = level.LeftIndent;
  label.FirstIndent = level.FirstIndent;
  return true;
}

// Paragraph numbering counts on while the paragraphs keep one definition; a
// paragraph that brings a definition of its own starts again at its \pnstart,
// unless the paragraph before was numbered by the same definition (as
// producers that repeat it in every item write it).
bool TIxaRtfListReader::PnNumber(int d, TIxaRtfListLabel& label) {
  const bool fresh = FPnRead;
  FPnRead = false;
  const TPn& pn = FPns[d];
  if (pn.Kind == TPnKind::Continue) return false;
  const bool afterSame = FPnPrevious == d;
  const bool afterOutline = FPnPrevious >= 0 && FPns[FPnPrevious].Kind == TPnKind::Outline;
  FPnPrevious = d;

  int n = 0;
  if (pn.Kind == TPnKind::Body) {
    if (FPnCountDef != d || (fresh && !afterSame)) {
      FPnCountDef = d;
      FPnCount = pn.StartAt;
    } else if (FPnCount < kMaxNumber) {
      ++FPnCount;
    }
    n = FPnCount;
  } else if (pn.Kind == TPnKind::Outline) {
    // An outline's levels count as one list: a level starts again below a
    // level that counts on, and the whole outline where it begins anew.
    if (fresh && !afterOutline) FOutlineDef.fill(0);
    const int l = pn.Level;
    if (FOutlineDef[l] != d + 1) {
      FOutlineDef[l] = d + 1;
      FOutlineCount[l] = pn.StartAt;
    } else if (FOutlineCount[l] < kMaxNumber) {
      ++FOutlineCount[l];
    }
    for (int k = l + 1; k < kLevels; ++k) FOutlineDef[k] = 0;
    n = FOutlineCount[l];
  }

  label = TIxaRtfListLabel();
  Append(label.Text, pn.Before);
  Append(label.Text, FormatListNumber(n, pn.Format));
  Append(label.Text, pn.After);
  if (pn.Kind == TPnKind::Bullet && label.Text.empty()) label.Text = u"\u2022";
  label.Text.push_back(kRtfTab);
  label.Chars = pn.Chars;
  return true;
}

}  // namespace ixa
