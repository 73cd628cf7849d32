/*
 * Turns a byte string of RTF, or of plain text when it does not open with an RTF header, into a
 * document of text, paragraphs, runs, formats, fonts and pictures. One reader object walks the
 * input once from front to back; braces save and restore a group state, and the destination in
 * that state decides what each byte or control word means. Text bytes are decoded with the current
 * font's code page and appended to an open paragraph, which a paragraph mark completes and moves
 * into the document. Closing a group completes what it collected, such as a picture or a list
 * label. A last step closes whatever the input left open and drops the final paragraph mark, so it
 * has to run before the document is handed out.
 */
#include "rendering/richtext/IxaRtfReader.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/text/IxaTextConversion.h"
#include "rendering/richtext/IxaCodePage.h"
#include "rendering/richtext/IxaRtfLists.h"

namespace ixa {

namespace {

// Twip and size values are clamped so that sums of a few of them never overflow.
constexpr int kMaxTwips = 1 << 22;
// Sizes of things on the page (pictures, line and paragraph spacing) stop at
// about 22 inches, as far as any page goes.
constexpr int kMaxExtent = 32767;
// Letters past this length are read but not stored, so an overlong word is still consumed whole.
// The limit must stay above the longest name in the word tables, or that name could no longer
// match.
constexpr int kMaxControlWordLength = 32;
// A list label is a bullet or a number and its tab; anything longer is cut.
constexpr size_t kMaxLabelLength = 32;

// The limit is 4194304 either way, so adding several clamped indents or positions stays far below
// the int maximum.
int ClampTwips(int v) { return std::clamp(v, -kMaxTwips, kMaxTwips); }

// Where the content of a group goes. Nested groups inherit the value from the group around them,
// so everything inside a skipped group is skipped too until its closing brace brings the outer
// value back.
enum class TDest : uint8_t {
  Text,        // visible document text
  Skip,        // content dropped
  FontTable,   // font entries
  ColorTable,  // colour entries
  Picture,     // \pict data
  Label,       // \pntext or \listtext: a list item's bullet or number
  List,        // list definitions: \listtable, \listoverridetable, \pn
  ListText,    // a list definition's characters (\leveltext, \pntxta ...)
};

// Everything that a closing brace undoes. OpenGroup saves a copy and CloseGroup puts it back, so
// formatting set inside a group ends with it. State that has to outlive a brace, such as the open
// paragraph or the next tab kind, is kept in TReader instead.
struct TGroupState {
  TDest Dest = TDest::Text;
  TIxaRtfCharFormat Char;
  TIxaRtfParaFormat Para;
  int UnicodeSkip = 1;       // \uc
  bool Destination = false;  // this group began with a destination word
  bool Starred = false;      // \* seen: an unknown word makes the group skipped
  // The part of the list definitions this group holds.
  TIxaRtfListGroup ListGroup = TIxaRtfListGroup::None;
  // The list the paragraph is an item of.
  TIxaRtfListRef List;
};

// A reader serves one input: Run moves the document out, and the position, stack and tables are
// not reset. It keeps only a view of the input, so the bytes have to outlive it.
class TReader {
 public:
  TReader(std::string_view input, const TIxaRtfReaderLimits& limits) : FIn(input), FLimits(limits) {}

  // Finish comes before the move because the last paragraph may still sit in FPara, and because it
  // makes sure there is at least one character format.
  TIxaRtfDocument Run() {
    if (LooksLikeRtf())
      ParseRtf();
    else
      ParsePlainText();
    Finish();
    return std::move(FDoc);
  }

 private:
  std::string_view FIn;
  size_t FPos = 0;
  TIxaRtfReaderLimits FLimits;
  TIxaRtfDocument FDoc;
  // States of the groups around the current one. The first entry is the state from before the
  // document's own brace, so a size of 1 means the parser is directly inside the document group,
  // and plain text leaves the stack empty.
  std::vector<TGroupState> FStack;
  TGroupState FState;
  int FSkippedDepth = 0;  // groups nested beyond the cap, being skipped
  // Set at the document's closing brace; ParseRtf then stops, and bytes after it are ignored.
  bool FDone = false;

  // Current paragraph being built.
  TIxaRtfParagraph FPara;
  // Interned character formats.
  std::map<std::string, int> FFormatIndex;
  // \fN numbers to font table indexes.
  std::map<int, int> FFontNumbers;
  int FDefaultFontNumber = -1;
  // Font table entry under construction.
  int FFontEntry = -1;
  // Colour table entry under construction.
  int FRed = 0, FGreen = 0, FBlue = 0;
  // Tells an entry without components, which means the automatic colour, from one that spells out
  // black.
  bool FColorSet = false;
  // FColors and FColorAuto run in parallel, one element for each semicolon in the table, and the
  // number after \cf is the index into both.
  std::vector<COLORREF> FColors;
  std::vector<bool> FColorAuto;
  // Picture under construction.
  TIxaRtfPicture FPict;
  // A goal size of 0 means none was given. The scales are percentages, so 100 leaves the size as
  // it is.
  int FPictGoalW = 0, FPictGoalH = 0, FPictScaleX = 100, FPictScaleY = 100;
  // The first hex digit of a byte still waiting for its second, or -1. Keeping it here lets a
  // digit pair be split by spaces or line ends.
  int FPictHexHigh = -1;
  // The list label being read.
  std::u16string FLabel;
  TIxaRtfListReader FLists;
  // Characters still to skip after \u.
  int FPendingSkip = 0;
  // A double-byte lead byte waiting for its trail.
  int FLeadByte = -1;
  // \cell seen: a tab is due before the next cell's text unless the row ends.
  bool FCellPending = false;
  // Lives outside the group state because a \tq word describes the next \tx only; TabWord and
  // \pard set it back to Left.
  TIxaRtfTabKind FNextTabKind = TIxaRtfTabKind::Left;

  // Only the first five characters after blanks are compared, so any version number after \rtf is
  // accepted. Anything else is read as plain text.
  bool LooksLikeRtf() const {
    size_t p = 0;
    while (p < FIn.size() && (FIn[p] == ' ' || FIn[p] == '\r' || FIn[p] == '\n' || FIn[p] == '\t')) ++p;
    return FIn.substr(p, 5) == "{\\rtf";
  }

  // --- Emitting text

  static std::string FormatKey(const TIxaRtfCharFormat& f) {
    // The buffer has to hold the sum of the fields below, since put does not check bounds. Fields
    // are copied one by one because padding bytes in the struct could make equal formats look
    // different. A field added to the format must be added here too, or two formats that differ
    // only in it would share one index.
    std::string key(sizeof(int) * 8 + 16, '\0');
    size_t o = 0;
    auto put = [&](const void* p, size_t n) {
      std::memcpy(key.data() + o, p, n);
      o += n;
    };
    put(&f.Font, sizeof f.Font);
    put(&f.SizeHalfPoints, sizeof f.SizeHalfPoints);
    // The switches share one byte, a bit for each: bold with automatic colour is 1 + 16 = 17.
    uint8_t flags = (f.Bold ? 1 : 0) | (f.Italic ? 2 : 0) | (f.Strike ? 4 : 0) | (f.Hidden ? 8 : 0) |
                    (f.AutoColor ? 16 : 0) | (f.HasHighlight ? 32 : 0);
    put(&flags, 1);
    put(&f.Underline, 1);
    put(&f.Color, sizeof f.Color);
    put(&f.Highlight, sizeof f.Highlight);
    put(&f.Script, 1);
    put(&f.OffsetHalfPoints, sizeof f.OffsetHalfPoints);
    put(&f.Explicit, sizeof f.Explicit);
    key.resize(o);
    return key;
  }

  // Returns the index of an equal format, adding it when it is new. The map stores the vector's
  // size from before the push, which is exactly the index the new element gets, so formats must
  // not be removed or reordered while reading.
  int InternFormat(const TIxaRtfCharFormat& f) {
    auto [it, added] = FFormatIndex.emplace(FormatKey(f), static_cast<int>(FDoc.CharFormats.size()));
    if (added) FDoc.CharFormats.push_back(f);
    return it->second;
  }

  // The one place where document text grows, keeping the text, the paragraph length and the run
  // lengths in step. The pending flag is cleared before the tab is appended, otherwise the nested
  // call would see it again and never end.
  void AppendChar(char16_t c, int picture = -1) {
    if (FCellPending && c != kRtfParagraphEnd) {
      FCellPending = false;
      AppendChar(kRtfTab);
    }
    const int format = InternFormat(FState.Char);
    // Taken after a pending tab has been written, so that a new run starts at this character and
    // not at the tab.
    const int pos = FDoc.Length();
    FDoc.Text.push_back(c);
    // A run goes on only while the format stays the same and neither side is a picture, so a
    // picture's run is exactly one character long.
    if (FPara.Runs.empty() || FPara.Runs.back().Format != format || FPara.Runs.back().Picture >= 0 || picture >= 0) {
      TIxaRtfRun run;
      run.Start = pos;
      run.Format = format;
      run.Picture = picture;
      FPara.Runs.push_back(run);
    }
    FPara.Runs.back().Length++;
    FPara.Length++;
  }

  // A character of the text or of the list label being read.
  void Emit(char16_t c) {
    if (FState.Dest == TDest::Label) {
      if (FLabel.size() < kMaxLabelLength) FLabel.push_back(c);
      return;
    }
    if (FState.Dest == TDest::ListText) return FLists.Char(c);
    AppendChar(c);
  }

  // Paragraph formatting is read when the paragraph ends, so a word anywhere before the mark
  // counts for all of it. The pending cell tab is dropped first: a\cell b\cell\row becomes a, tab,
  // b, mark, with no tab after the last cell. LabelFromList follows the format assignment because
  // it may fill in the indents.
  void EndParagraph() {
    FCellPending = false;
    AppendChar(kRtfParagraphEnd);
    FPara.Format = FState.Para;
    LabelFromList();
    FDoc.Paragraphs.push_back(std::move(FPara));
    FPara = TIxaRtfParagraph();
    FPara.Start = FDoc.Length();
  }

  void Finish() {
    // Input that ends inside groups closes them, so that what they were
    // collecting (a picture) is kept.
    FPendingSkip = 0;
    // Flushed before any group closes, so that the replacement character lands in the destination
    // the lead byte belonged to.
    FlushLeadByte();
    // The loop stops at one entry because that one is the state from before the document's brace;
    // the last paragraph below still needs the document group's own formatting in FState.
    while (FStack.size() > 1) {
      EndDestination();
      FState = std::move(FStack.back());
      FStack.pop_back();
    }
    // Text after the last mark becomes a paragraph that has no mark of its own.
    if (FPara.Length > 0) {
      FPara.Format = FState.Para;
      LabelFromList();
      FDoc.Paragraphs.push_back(std::move(FPara));
    } else if (!FDoc.Paragraphs.empty()) {
      // The last paragraph mark of a document is the control's final one,
      // which is not part of its text (saving and loading again must not
      // add an empty paragraph each time).
      TIxaRtfParagraph& last = FDoc.Paragraphs.back();
      // Paragraphs stored so far end with their mark, so one character can be taken from the text,
      // the paragraph and its last run alike. For a\par\par the second paragraph held only its
      // mark and disappears, leaving the letter and the first mark.
      FDoc.Text.pop_back();
      last.Length--;
      if (--last.Runs.back().Length == 0) last.Runs.pop_back();
      if (last.Length == 0) FDoc.Paragraphs.pop_back();
    }
    // An empty document still gets one format, so that index 0 exists.
    if (FDoc.CharFormats.empty()) FDoc.CharFormats.push_back(FState.Char);
  }

  // --- Plain text

  void ParsePlainText() {
    // There is no code page to go by in plain text, so Windows-1252 is assumed for all of it.
    const TIxaCodePage& cp = TIxaCodePage::Get(1252);
    for (size_t i = 0; i < FIn.size(); ++i) {
      const uint8_t b = static_cast<uint8_t>(FIn[i]);
      if (b == '\r') {
        // A carriage return and line feed pair ends one paragraph, not two; either of them alone
        // ends one as well.
        if (i + 1 < FIn.size() && FIn[i + 1] == '\n') ++i;
        EndParagraph();
      } else if (b == '\n') {
        EndParagraph();
      } else if (b == '\t') {
        AppendChar(kRtfTab);
      } else if (b >= 0x20 || b == 0x0B) {
        // A vertical tab is a line break inside the paragraph. Other control bytes fall through
        // the conditions and are dropped.
        AppendChar(b == 0x0B ? kRtfLineBreak : cp.Decode(b));
      }
    }
  }

  // --- Rich text

  const TIxaCodePage& CurrentCodePage() const {
    // A font number missing from the table is stored as -1 and falls back to the default font. A
    // font whose code page is 0 named no usable character set, so the document's code page
    // applies.
    const int font = FState.Char.Font >= 0 ? FState.Char.Font : FDoc.DefaultFont;
    if (font >= 0 && font < static_cast<int>(FDoc.Fonts.size()) && FDoc.Fonts[font].CodePage != 0)
      return TIxaCodePage::Get(FDoc.Fonts[font].CodePage);
    return TIxaCodePage::Get(FDoc.CodePage);
  }

  // Each pass moves FPos forward by at least one byte, which is what ends the loop on damaged
  // input. The check for deep groups comes before the switch so that nothing inside them is
  // interpreted.
  void ParseRtf() {
    while (FPos < FIn.size() && !FDone) {
      const char c = FIn[FPos];
      if (FSkippedDepth > 0) {
        SkipDeepGroup();
        continue;
      }
      switch (c) {
        case '{':
          ++FPos;
          OpenGroup();
          break;
        case '}':
          ++FPos;
          CloseGroup();
          break;
        case '\\':
          ++FPos;
          ControlSequence();
          break;
        case '\r':
        case '\n': ++FPos; break;
        default:
          ++FPos;
          if (static_cast<uint8_t>(c) < 0x20 && c != '\t') break;
          ByteChar(static_cast<uint8_t>(c));
          break;
      }
    }
  }

  // Inside groups nested beyond the depth limit: count braces and drop everything.
  void SkipDeepGroup() {
    // The count starts at 1 for the brace OpenGroup has already consumed. When it falls back to 0,
    // normal parsing goes on in the enclosing group, whose state was never pushed or changed.
    const char c = FIn[FPos++];
    if (c == '\\') {
      if (FPos < FIn.size()) ++FPos;  // an escaped brace does not count
    } else if (c == '{') {
      ++FSkippedDepth;
    } else if (c == '}') {
      --FSkippedDepth;
    }
  }

  void OpenGroup() {
    FPendingSkip = 0;
    FlushLeadByte();
    // Nothing is pushed for a group beyond the cap; its closing brace is consumed by
    // SkipDeepGroup, so pushes and pops stay paired.
    if (static_cast<int>(FStack.size()) >= FLimits.MaxDepth) {
      FSkippedDepth = 1;
      return;
    }
    FStack.push_back(FState);
    // Formatting and destination are inherited, but these three describe the new group itself. An
    // inherited ListGroup, for instance, would make EndDestination end the same list group twice.
    FState.Destination = false;
    FState.Starred = false;
    FState.ListGroup = TIxaRtfListGroup::None;
  }

  void CloseGroup() {
    FPendingSkip = 0;
    FlushLeadByte();
    if (FStack.empty()) {
      FDone = true;  // the document's own closing brace (or one too many)
      return;
    }
    // Has to run before the pop, as it needs both the closing group's state and its parent's.
    EndDestination();
    if (FStack.size() == 1) {
      // The document's group: its state stays, for the last paragraph.
      FDone = true;
      return;
    }
    FState = std::move(FStack.back());
    FStack.pop_back();
  }

  // Completes what the group that is closing was collecting.
  void EndDestination() {
    // The top of the stack is the state of the group around the closing one, so callers must make
    // sure the stack is not empty.
    const TDest parent = FStack.back().Dest;
    // Comparing with the parent finds the outermost group of a destination. A group nested inside
    // \pict inherits Picture and has a Picture parent, so its brace does not finish the picture
    // early.
    if (FState.Dest == TDest::Picture && parent != TDest::Picture) FinishPicture();
    if (FState.Dest == TDest::Label && parent == TDest::Text) {
      FPara.Label = std::move(FLabel);
      FPara.LabelFormat = InternFormat(FState.Char);
      FLabel.clear();
    }
    // Closing the group of a single font ends its entry, so stray text before the next \f is not
    // added to its name.
    if (FState.Dest == TDest::FontTable && parent == TDest::FontTable) FFontEntry = -1;
    if (FState.ListGroup != TIxaRtfListGroup::None) {
      const int pn = FLists.EndGroup(FState.ListGroup, FState.Char, FState.Para);
      // Written into the parent's saved state because the current one is about to be discarded,
      // while the paragraph this numbering applies to follows after the brace.
      if (pn >= 0) FStack.back().List.Pn = pn;
    }
  }

  bool TakesText() const {
    return FState.Dest == TDest::Text || FState.Dest == TDest::Label || FState.Dest == TDest::ListText;
  }

  // A lead byte whose trail never came shows as U+FFFD in text and is dropped in other
  // destinations.
  void FlushLeadByte() {
    if (FLeadByte >= 0) {
      FLeadByte = -1;
      if (TakesText()) Emit(u'\uFFFD');
    }
  }

  // One byte of text, raw or as \'hh.
  void ByteChar(uint8_t b) {
    // Checked before the destination, so a fallback byte counts the same whether it was written
    // raw, escaped or as \'hh.
    if (FPendingSkip > 0) {
      --FPendingSkip;
      return;
    }
    switch (FState.Dest) {
      case TDest::ListText:
        // A template's number places are control codes, kept as they are.
        if (b < 0x20 && FLeadByte < 0) return FLists.Char(b);
        [[fallthrough]];
      case TDest::Text:
      case TDest::Label: {
        if (b == '\t') {
          Emit(kRtfTab);
          return;
        }
        if (b < 0x20 && FLeadByte < 0) return;  // control bytes are no text
        const TIxaCodePage& cp = CurrentCodePage();
        // The trail may be raw or hex, since both arrive here. In code page 932, \'82\'a0 stores
        // 0x82 on the first call and emits the single character U+3042 on the second.
        if (FLeadByte >= 0) {
          const uint8_t lead = static_cast<uint8_t>(FLeadByte);
          FLeadByte = -1;
          Emit(cp.DecodePair(lead, b));
        } else if (cp.IsLeadByte(b)) {
          FLeadByte = b;
        } else {
          Emit(cp.Decode(b));
        }
        return;
      }
      case TDest::FontTable: FontNameByte(b); return;
      case TDest::ColorTable:
        if (b == ';') EndColor();
        return;
      case TDest::Picture: PictureHex(b); return;
      case TDest::List:
      case TDest::Skip: return;
    }
  }

  void Unicode(int value) {
    // RTF writes values above 32767 as negative numbers: -3913 becomes 61623, which is U+F0B7. The
    // caller clamps to -32768..65535, so the result fits in 16 bits.
    char16_t c = static_cast<char16_t>(value < 0 ? value + 65536 : value);
    FLeadByte = -1;
    if (TakesText())
      Emit(c);
    else if (FState.Dest == TDest::FontTable)
      FontNameChar(c);
    // Set last, so that the skipping starts with whatever follows the character just emitted.
    FPendingSkip = FState.UnicodeSkip;
  }

  // A control symbol or word that stands for one character.
  void SpecialChar(char16_t c) {
    // This count serves the symbols such as \~ and \-. Words have been counted in ControlWord and
    // get here only when nothing is left to skip.
    if (FPendingSkip > 0) {
      --FPendingSkip;
      return;
    }
    if (TakesText())
      Emit(c);
    else if (FState.Dest == TDest::FontTable)
      FontNameChar(c);
  }

  void ControlSequence() {
    if (FPos >= FIn.size()) return;
    const char c = FIn[FPos];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))) {
      ++FPos;
      ControlSymbol(c);
      return;
    }
    std::string word;
    while (FPos < FIn.size() && ((FIn[FPos] >= 'a' && FIn[FPos] <= 'z') || (FIn[FPos] >= 'A' && FIn[FPos] <= 'Z'))) {
      if (static_cast<int>(word.size()) < kMaxControlWordLength) word.push_back(FIn[FPos]);
      ++FPos;
    }
    bool hasParam = false;
    int param = 0;
    if (FPos < FIn.size() && (FIn[FPos] == '-' || (FIn[FPos] >= '0' && FIn[FPos] <= '9'))) {
      bool negative = false;
      if (FIn[FPos] == '-') {
        negative = true;
        ++FPos;
      }
      int64_t value = 0;
      while (FPos < FIn.size() && FIn[FPos] >= '0' && FIn[FPos] <= '9') {
        // Digits stop adding up once the value reaches 2 to the 40th, so the next step cannot
        // overflow 64 bits; the remaining digits are still consumed. A parameter of 99999999999
        // ends up as 2147483647, and its negation fits in an int as well.
        if (value < INT64_C(1) << 40) value = value * 10 + (FIn[FPos] - '0');
        ++FPos;
        hasParam = true;
      }
      value = std::min<int64_t>(value, INT_MAX);
      param = static_cast<int>(negative ? -value : value);
    }
    // Just one space is taken; a second one is text.
    if (FPos < FIn.size() && FIn[FPos] == ' ') ++FPos;  // the delimiting space belongs to the word
    ControlWord(word, hasParam, param);
  }

  void ControlSymbol(char c) {
    switch (c) {
      case '\\':
      case '{':
      case '}': ByteChar(static_cast<uint8_t>(c)); return;
      case '\'': {
        int value = 0;
        int digits = 0;
        // Stops at the first character that is no hex digit and leaves it to be parsed normally.
        // \'e9 gives byte 233; without a digit nothing is emitted.
        while (digits < 2 && FPos < FIn.size()) {
          const int h = HexValue(FIn[FPos]);
          if (h < 0) break;
          value = value * 16 + h;
          ++digits;
          ++FPos;
        }
        if (digits > 0) ByteChar(static_cast<uint8_t>(value));
        return;
      }
      // Only remembered here; whether the group is skipped is settled in ControlWord, once the
      // word after it turns out to be known or not.
      case '*': FState.Starred = true; return;
      case '~': SpecialChar(u'\u00A0'); return;
      case '-': SpecialChar(u'\u00AD'); return;
      case '_': SpecialChar(u'\u2011'); return;
      case '\r':
      case '\n':
        if (FPendingSkip > 0) {
          --FPendingSkip;
          return;
        }
        // A backslash at the end of a line means the same as \par.
        if (FState.Dest == TDest::Text) EndParagraph();
        return;
      case '\t': SpecialChar(kRtfTab); return;
      default:
        if (FPendingSkip > 0) --FPendingSkip;
        return;  // \| \: and other symbols without text
    }
  }

  static int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  }

  // Destinations whose content is never document text.
  static bool IsSkippedDestination(const std::string& w) {
    // Consulted after DestinationWords and ListWord, so a list word named here is skipped only
    // where ListWord did not take it, such as \pn inside a label. Names are compared whole and
    // with their case.
    static const char* const kSkipped[] = {
        "info",
        "stylesheet",
        "header",
        "headerl",
        "headerr",
        "headerf",
        "footer",
        "footerl",
        "footerr",
        "footerf",
        "footnote",
        "annotation",
        "atnid",
        "atnauthor",
        "xe",
        "tc",
        "fldinst",
        "pn",
        "pntxta",
        "pntxtb",
        "listtable",
        "listoverridetable",
        "revtbl",
        "rsidtbl",
        "generator",
        "themedata",
        "colorschememapping",
        "datastore",
        "latentstyles",
        "xmlnstbl",
        "mmathPr",
        "nonshppict",
        "bkmkstart",
        "bkmkend",
        "object",
        "objdata",
        "objclass",
        "objname",
        "shpinst",
        "sp",
        "sn",
        "sv",
        "datafield",
        "template",
        "private",
        "filetbl",
        "title",
        "subject",
        "author",
        "operator",
        "keywords",
        "comment",
        "doccomm",
        "company",
        "manager",
        "category",
        "buptim",
        "creatim",
        "revtim",
        "printim",
        "userprops",
        "docvar",
        "pgdsctbl",
        "defchp",
        "defpap",
        "fchars",
        "lchars",
        "ftnsep",
        "ftnsepc",
        "ftncn",
        "aftnsep",
        "aftnsepc",
        "aftncn",
        "passwordhash",
        "wgrffmtfilter",
        "blipuid",
        "picprop",
        "shpgrp",
        "background",
        "ud",
        "upr",
        "falt",
        "panose",
        "fname",
        "protusertbl",
        "mhtmltag",
        "htmltag",
    };
    for (const char* s : kSkipped)
      if (w == s) return true;
    return false;
  }

  // The change lasts until the group's brace restores the outer state. Setting Destination keeps a
  // later unknown word in a \* group from turning it into a skipped one.
  void EnterDestination(TDest dest) {
    FState.Dest = dest;
    FState.Destination = true;
    FPendingSkip = 0;
  }

  // The list definitions, and which list a paragraph is an item of. Inside a
  // definition, character and paragraph formatting go on as usual: they set
  // what a level's label looks like.
  bool ListWord(const std::string& w, bool hasParam, int param) {
    // Returns true when the word is used up; on false ControlWord goes on with it. Tables and \pn
    // open only from document text, while their parts open only inside a definition.
    const TIxaRtfListGroup group = TIxaRtfListReader::GroupOf(w);
    const bool inLists = FState.Dest == TDest::List || FState.Dest == TDest::ListText;
    const bool opens = group == TIxaRtfListGroup::Table || group == TIxaRtfListGroup::Pn
                           ? FState.Dest == TDest::Text
                           : group != TIxaRtfListGroup::None && inLists;
    if (opens) {
      EnterDestination(TIxaRtfListReader::IsTextGroup(group) ? TDest::ListText : TDest::List);
      FState.ListGroup = group;
      FLists.BeginGroup(group);
      if (group == TIxaRtfListGroup::Level || group == TIxaRtfListGroup::Pn) {
        // A level starts from blank formatting, so that what EndGroup receives is what the
        // definition itself set and nothing inherited from the text around it.
        FState.Char = TIxaRtfCharFormat();
        FState.Para = TIxaRtfParaFormat();
      }
      return true;
    }
    if (FState.Dest == TDest::Text && (w == "ls" || w == "ilvl")) {
      (w == "ls" ? FState.List.Override : FState.List.Level) = std::max(param, 0);
      return true;
    }
    // An unknown destination among the definitions (a picture bullet) is skipped whole.
    if (!inLists || (FState.Starred && !FState.Destination)) return false;
    if (const char* chars = TIxaRtfListReader::CharacterWord(w)) {
      ControlWord(chars, hasParam, param);
      return true;
    }
    return FLists.Word(w, hasParam, param);
  }

  // A list item that comes without its label gets the one its list defines,
  // in the format of the item's first characters.
  void LabelFromList() {
    TIxaRtfListLabel label;
    // Number is asked first on purpose: it runs for each finished paragraph, also when the
    // paragraph brought its own label. With the tests swapped it would never hear of those items.
    if (!FLists.Number(FState.List, label) || !FPara.Label.empty()) return;
    FPara.Label = std::move(label.Text);
    FPara.LabelAlign = label.Align;
    const TIxaRtfCharFormat& text = FPara.Runs.empty() ? FState.Char : FDoc.CharFormats[FPara.Runs.front().Format];
    FPara.LabelFormat = InternFormat(label.FormatOver(text));
    TIxaRtfParaFormat& pf = FPara.Format;
    // Indents from the list apply only where the paragraph has none, so explicit \li or \fi values
    // win.
    if (label.HasIndents && pf.LeftIndent == 0 && pf.FirstIndent == 0) {
      pf.LeftIndent = ClampTwips(label.LeftIndent);
      pf.FirstIndent = ClampTwips(label.FirstIndent);
    }
  }

  // A control word as its handler sees it.
  struct TWord {
    // A view of the caller's string, valid only while the handler runs.
    std::string_view Name;
    bool HasParam = false;
    int Param = 0;
    // A toggle without a parameter, or with any but 0, switches on.
    bool On() const { return !HasParam || Param != 0; }
  };
  using TWordHandler = void (*)(TReader&, const TWord&);
  using TWordTable = std::unordered_map<std::string_view, TWordHandler>;

  static TWordHandler Find(const TWordTable& table, std::string_view w) {
    const auto it = table.find(w);
    return it == table.end() ? nullptr : it->second;
  }

  void ControlWord(const std::string& w, bool hasParam, int param) {
    // A control word after \u counts as one of the characters to skip.
    if (FPendingSkip > 0) {
      // \bin is counted like any other word but must still be carried out, otherwise its raw bytes
      // would be parsed as braces and control words.
      --FPendingSkip;
      if (w != "bin") return;
    }
    // Nothing but \bin matters in skipped content, and for the same reason: its data may hold
    // braces that would upset the nesting.
    if (FState.Dest == TDest::Skip) {
      if (w == "bin" && hasParam) SkipBinary(param, false);
      return;
    }
    const TWord word{w, hasParam, param};
    if (const TWordHandler handler = Find(DestinationWords(), w)) return handler(*this, word);
    if (ListWord(w, hasParam, param)) return;
    if (IsSkippedDestination(w)) return EnterDestination(TDest::Skip);

    // These destinations return before the text words are tried, because the same name can mean
    // different things: \f defines a font inside the font table and selects one in text.
    switch (FState.Dest) {
      case TDest::FontTable: return FontTableWord(w, hasParam, param);
      case TDest::ColorTable: return ColorTableWord(w, param);
      case TDest::Picture: return PictureWord(w, hasParam, param);
      default: break;
    }
    if (const TWordHandler handler = Find(TextWords(), w)) return handler(*this, word);

    // An unknown word after \* makes its group one to skip.
    if (FState.Starred && !FState.Destination) EnterDestination(TDest::Skip);
  }

  // Words that open a destination, wherever they appear.
  static const TWordTable& DestinationWords() {
    static const TWordTable table = {
        {"fonttbl", [](TReader& r, const TWord&) { r.EnterDestination(TDest::FontTable); }},
        {"colortbl",
         [](TReader& r, const TWord&) {
           // A later colour table replaces an earlier one instead of adding to it, so the indexes
           // start again from 0.
           r.EnterDestination(TDest::ColorTable);
           r.FColors.clear();
           r.FColorAuto.clear();
           r.FColorSet = false;
           r.FRed = r.FGreen = r.FBlue = 0;
         }},
        {"pict",
         [](TReader& r, const TWord&) {
           // Clears what an earlier picture may have left, including an unpaired hex digit, so
           // sizes and data do not carry over.
           r.EnterDestination(TDest::Picture);
           r.FPict = TIxaRtfPicture();
           r.FPictGoalW = r.FPictGoalH = 0;
           r.FPictScaleX = r.FPictScaleY = 100;
           r.FPictHexHigh = -1;
         }},
        {"pntext", &LabelWord},
        {"listtext", &LabelWord},
        {"fldrslt", &ResultWord},
        {"shppict", &ResultWord},
        {"result", &ResultWord},
        {"shptxt", &ResultWord},
    };
    return table;
  }

  static void LabelWord(TReader& r, const TWord&) {
    // Only a paragraph's own label counts; one inside anything else is dropped.
    r.EnterDestination(r.FState.Dest == TDest::Text ? TDest::Label : TDest::Skip);
    r.FLabel.clear();
  }

  // A field's or a shape's shown part: its text is the document's.
  static void ResultWord(TReader& r, const TWord&) { r.FState.Destination = true; }

  // The words of the document text: document-wide settings, characters,
  // character and paragraph formatting.
  static const TWordTable& TextWords() {
    static const TWordTable table = {
        // Document-wide.
        {"rtf", [](TReader&, const TWord&) {}},
        {"ansi", &CodePageWord<1252>},
        {"mac", &CodePageWord<10000>},
        {"pc", &CodePageWord<437>},
        {"pca", &CodePageWord<850>},
        {"ansicpg",
         [](TReader& r, const TWord& w) {
           if (w.HasParam && w.Param > 0) r.FDoc.CodePage = TIxaCodePage::Get(w.Param).Number();
         }},
        {"deff",
         [](TReader& r, const TWord& w) {
           r.FDefaultFontNumber = w.Param;
           // \deff normally comes before the font table, so the number is kept and FontTableWord
           // resolves it when that font appears; this lookup covers the opposite order.
           if (auto it = r.FFontNumbers.find(w.Param); it != r.FFontNumbers.end()) r.FDoc.DefaultFont = it->second;
         }},
        {"deftab",
         [](TReader& r, const TWord& w) {
           if (w.Param > 0) r.FDoc.DefaultTabWidth = std::min(w.Param, kMaxTwips);
         }},
        {"uc", [](TReader& r, const TWord& w) { r.FState.UnicodeSkip = std::clamp(w.Param, 0, 16); }},
        {"u",
         [](TReader& r, const TWord& w) {
           if (w.HasParam) r.Unicode(std::clamp(w.Param, -32768, 65535));
         }},
        {"bin",
         [](TReader& r, const TWord& w) {
           if (w.HasParam) r.SkipBinary(w.Param, false);
         }},

        // Characters.
        {"par", &ParagraphEndWord},
        {"page", &ParagraphEndWord},
        {"sect", &ParagraphEndWord},
        {"row", &ParagraphEndWord},
        {"cell", &CellWord},
        {"nestcell", &CellWord},
        {"line", &CharWord<kRtfLineBreak>},
        {"tab", &CharWord<kRtfTab>},
        {"emdash", &CharWord<u'\u2014'>},
        {"endash", &CharWord<u'\u2013'>},
        {"bullet", &CharWord<u'\u2022'>},
        {"lquote", &CharWord<u'\u2018'>},
        {"rquote", &CharWord<u'\u2019'>},
        {"ldblquote", &CharWord<u'\u201C'>},
        {"rdblquote", &CharWord<u'\u201D'>},
        {"emspace", &CharWord<u'\u2003'>},
        {"enspace", &CharWord<u'\u2002'>},
        {"qmspace", &CharWord<u'\u2005'>},
        {"zwj", &CharWord<u'\u200D'>},
        {"zwnj", &CharWord<u'\u200C'>},
        {"ltrmark", &CharWord<u'\u200E'>},
        {"rtlmark", &CharWord<u'\u200F'>},

        // Character formatting.
        {"plain", [](TReader& r, const TWord&) { r.FState.Char = TIxaRtfCharFormat(); }},
        {"f",
         [](TReader& r, const TWord& w) {
           // An unknown number selects -1, for which CurrentCodePage uses the default font. The
           // face still counts as set explicitly.
           auto it = r.FFontNumbers.find(w.Param);
           r.FState.Char.Font = it == r.FFontNumbers.end() ? -1 : it->second;
           r.FState.Char.Explicit |= rcfFace;
         }},
        {"fs",
         [](TReader& r, const TWord& w) {
           // Sizes are in half points: the fallback 24 is 12 points, and the range runs from 1 to
           // 1638 points.
           r.FState.Char.SizeHalfPoints = w.HasParam && w.Param > 0 ? std::clamp(w.Param, 2, 3276) : 24;
           r.FState.Char.Explicit |= rcfSize;
         }},
        {"b", &ToggleWord<&TIxaRtfCharFormat::Bold, rcfBold>},
        {"i", &ToggleWord<&TIxaRtfCharFormat::Italic, rcfItalic>},
        {"strike", &ToggleWord<&TIxaRtfCharFormat::Strike, rcfStrike>},
        {"striked", &ToggleWord<&TIxaRtfCharFormat::Strike, rcfStrike>},
        {"v", &ToggleWord<&TIxaRtfCharFormat::Hidden, 0>},
        {"ul", &UnderlineWord<TIxaRtfUnderline::Single>},
        {"ulnone", &UnderlineWord<TIxaRtfUnderline::None>},
        {"ulw", &UnderlineWord<TIxaRtfUnderline::Words>},
        {"uldb", &UnderlineWord<TIxaRtfUnderline::Double>},
        {"uld", &UnderlineWord<TIxaRtfUnderline::Dotted>},
        {"uldash", &UnderlineWord<TIxaRtfUnderline::Dash>},
        {"uldashd", &UnderlineWord<TIxaRtfUnderline::Dash>},
        {"uldashdd", &UnderlineWord<TIxaRtfUnderline::Dash>},
        {"ulldash", &UnderlineWord<TIxaRtfUnderline::Dash>},
        {"ulwave", &UnderlineWord<TIxaRtfUnderline::Wave>},
        {"ululdbwave", &UnderlineWord<TIxaRtfUnderline::Wave>},
        {"ulhwave", &UnderlineWord<TIxaRtfUnderline::Wave>},
        {"ulth", &UnderlineWord<TIxaRtfUnderline::Thick>},
        {"ulthd", &UnderlineWord<TIxaRtfUnderline::Thick>},
        {"ulthdash", &UnderlineWord<TIxaRtfUnderline::Thick>},
        {"ulthldash", &UnderlineWord<TIxaRtfUnderline::Thick>},
        {"ulthdashd", &UnderlineWord<TIxaRtfUnderline::Thick>},
        {"ulthdashdd", &UnderlineWord<TIxaRtfUnderline::Thick>},
        {"cf",
         [](TReader& r, const TWord& w) {
           r.SetColor(w.Param, r.FState.Char.AutoColor, r.FState.Char.Color);
           r.FState.Char.Explicit |= rcfColor;
         }},
        {"highlight", &HighlightWord},
        {"cb", &HighlightWord},
        {"chcbpat", &HighlightWord},
        {"super", [](TReader& r, const TWord&) { r.FState.Char.Script = 1; }},
        {"sub", [](TReader& r, const TWord&) { r.FState.Char.Script = -1; }},
        {"nosupersub",
         [](TReader& r, const TWord&) {
           r.FState.Char.Script = 0;
           r.FState.Char.OffsetHalfPoints = 0;
         }},
        {"up", [](TReader& r,
                  const TWord& w) { r.FState.Char.OffsetHalfPoints = std::clamp(w.HasParam ? w.Param : 6, 0, 3276); }},
        {"dn", [](TReader& r,
                  const TWord& w) { r.FState.Char.OffsetHalfPoints = -std::clamp(w.HasParam ? w.Param : 6, 0, 3276); }},

        // Paragraph formatting.
        {"pard",
         [](TReader& r, const TWord&) {
           // The list reference goes with the paragraph formatting, so a paragraph after \pard is
           // no list item until \ls or a new \pn group says so.
           r.FState.Para = TIxaRtfParaFormat();
           r.FState.List = TIxaRtfListRef();
           r.FNextTabKind = TIxaRtfTabKind::Left;
         }},
        {"ql", &AlignWord<TIxaRtfAlign::Left>},
        {"qr", &AlignWord<TIxaRtfAlign::Right>},
        {"qc", &AlignWord<TIxaRtfAlign::Center>},
        {"qj", &AlignWord<TIxaRtfAlign::Justify>},
        {"qd", &AlignWord<TIxaRtfAlign::Justify>},
        {"li", [](TReader& r, const TWord& w) { r.FState.Para.LeftIndent = ClampTwips(w.Param); }},
        {"ri", [](TReader& r, const TWord& w) { r.FState.Para.RightIndent = ClampTwips(w.Param); }},
        {"fi", [](TReader& r, const TWord& w) { r.FState.Para.FirstIndent = ClampTwips(w.Param); }},
        {"sb", [](TReader& r, const TWord& w) { r.FState.Para.SpaceBefore = std::clamp(w.Param, 0, kMaxExtent); }},
        {"sa", [](TReader& r, const TWord& w) { r.FState.Para.SpaceAfter = std::clamp(w.Param, 0, kMaxExtent); }},
        {"sl",
         [](TReader& r, const TWord& w) { r.FState.Para.LineSpacing = std::clamp(w.Param, -kMaxExtent, kMaxExtent); }},
        {"slmult", [](TReader& r, const TWord& w) { r.FState.Para.LineMultiple = w.On(); }},
        {"tqr", &TabKindWord<TIxaRtfTabKind::Right>},
        {"tqc", &TabKindWord<TIxaRtfTabKind::Center>},
        {"tqdec", &TabKindWord<TIxaRtfTabKind::Decimal>},
        {"tx", &TabWord<false>},
        {"tb", &TabWord<true>},
    };
    return table;
  }

  template <int CodePage>
  static void CodePageWord(TReader& r, const TWord&) {
    r.FDoc.CodePage = CodePage;
  }

  static void ParagraphEndWord(TReader& r, const TWord&) {
    // A paragraph word inside a label or a list definition must not split the document's
    // paragraph.
    if (r.FState.Dest == TDest::Text) r.EndParagraph();
  }

  static void CellWord(TReader& r, const TWord&) {
    // Only noted here, because whether a tab belongs after the cell depends on what follows: more
    // text writes it, the end of the row drops it.
    if (r.FState.Dest == TDest::Text) r.FCellPending = true;
  }

  template <char16_t C>
  static void CharWord(TReader& r, const TWord&) {
    r.SpecialChar(C);
  }

  // Hidden text has no bit (Flag 0): a caller's default font has no hidden attribute.
  template <bool TIxaRtfCharFormat::*Field, uint16_t Flag>
  static void ToggleWord(TReader& r, const TWord& w) {
    // \b and \b1 switch on, \b0 switches off. The Explicit bit is set in both cases, so an
    // attribute turned off by the document can be told from one it never mentioned.
    r.FState.Char.*Field = w.On();
    r.FState.Char.Explicit |= Flag;
  }

  template <TIxaRtfUnderline Kind>
  static void UnderlineWord(TReader& r, const TWord& w) {
    r.FState.Char.Underline = w.On() ? Kind : TIxaRtfUnderline::None;
    r.FState.Char.Explicit |= rcfUnderline;
  }

  static void HighlightWord(TReader& r, const TWord& w) {
    bool autoColor = true;
    COLORREF color = 0;
    r.SetColor(w.Param, autoColor, color);
    // \highlight0, an index outside the table and an automatic entry all mean no highlight.
    r.FState.Char.HasHighlight = !autoColor && w.Param > 0;
    r.FState.Char.Highlight = color;
  }

  template <TIxaRtfAlign Align>
  static void AlignWord(TReader& r, const TWord&) {
    r.FState.Para.Align = Align;
  }

  template <TIxaRtfTabKind Kind>
  static void TabKindWord(TReader& r, const TWord&) {
    r.FNextTabKind = Kind;
  }

  // \tb is a bar tab, drawn as a left one; \tx takes the kind a \tq word set.
  template <bool Bar>
  static void TabWord(TReader& r, const TWord& w) {
    // The kind is used up by one stop: \tqr\tx5000\tx7000 gives a right tab at 5000 and a left one
    // at 7000.
    r.AddTab(std::clamp(w.Param, 0, kMaxTwips), Bar ? TIxaRtfTabKind::Left : r.FNextTabKind);
    r.FNextTabKind = TIxaRtfTabKind::Left;
  }

  // Keeps the stops sorted by position and without duplicates. Setting a position again changes
  // its kind, which works even when the limit is reached, while new stops beyond the limit are
  // dropped.
  void AddTab(int position, TIxaRtfTabKind kind) {
    auto& tabs = FState.Para.Tabs;
    auto it = std::lower_bound(tabs.begin(), tabs.end(), position,
                               [](const TIxaRtfTabStop& t, int p) { return t.Position < p; });
    if (it != tabs.end() && it->Position == position) {
      it->Kind = kind;
      return;
    }
    if (static_cast<int>(tabs.size()) >= FLimits.MaxTabStops) return;
    tabs.insert(it, TIxaRtfTabStop{position, kind});
  }

  void SetColor(int index, bool& autoColor, COLORREF& color) const {
    // Index 0 is taken as automatic whatever the table says, so the first entry's colour is not
    // used even if it has components.
    if (index <= 0 || index >= static_cast<int>(FColors.size()) || FColorAuto[index]) {
      autoColor = true;
      color = 0;
      return;
    }
    autoColor = false;
    color = FColors[index];
  }

  // \bin N: N raw bytes follow. Beyond the end of the input the data stops.
  void SkipBinary(int count, bool keep) {
    if (count <= 0) return;
    // FPos stands just after the word and its delimiting space, and never goes past the end of the
    // input, so the subtraction cannot wrap around.
    const size_t n = std::min(static_cast<size_t>(count), FIn.size() - FPos);
    if (keep) FPict.Data.insert(FPict.Data.end(), FIn.begin() + FPos, FIn.begin() + FPos + n);
    FPos += n;
  }

  // --- Font table

  void FontTableWord(const std::string& w, bool hasParam, int param) {
    if (w == "f" && hasParam) {
      // \fN starts an entry. A number defined before is overwritten in place, so that formats
      // already holding its index stay valid.
      auto it = FFontNumbers.find(param);
      if (it == FFontNumbers.end()) {
        it = FFontNumbers.emplace(param, static_cast<int>(FDoc.Fonts.size())).first;
        FDoc.Fonts.emplace_back();
      } else {
        FDoc.Fonts[it->second] = TIxaRtfFont();
      }
      FFontEntry = it->second;
      if (param == FDefaultFontNumber) FDoc.DefaultFont = FFontEntry;
      return;
    }
    if (FFontEntry < 0) return;
    TIxaRtfFont& font = FDoc.Fonts[FFontEntry];
    if (w == "fcharset") {
      font.CharSet = param;
      // The character set supplies a code page only when none is set, and \cpg overwrites without
      // asking, so \cpg wins in either order.
      if (font.CodePage == 0) font.CodePage = CodePageOfCharSet(param);
    } else if (w == "cpg") {
      if (param > 0) font.CodePage = TIxaCodePage::Get(param).Number();
    } else if (w == "froman") {
      font.Family = FF_ROMAN;
    } else if (w == "fswiss") {
      font.Family = FF_SWISS;
    } else if (w == "fmodern") {
      font.Family = FF_MODERN;
    } else if (w == "fscript") {
      font.Family = FF_SCRIPT;
    } else if (w == "fdecor") {
      font.Family = FF_DECORATIVE;
    }
  }

  void FontNameByte(uint8_t b) {
    // A semicolon ends the name; text after it is ignored until the next \f opens an entry.
    if (b == ';') {
      FFontEntry = -1;
      return;
    }
    if (FFontEntry < 0) return;
    const TIxaRtfFont& font = FDoc.Fonts[FFontEntry];
    const TIxaCodePage& cp = TIxaCodePage::Get(font.CodePage ? font.CodePage : FDoc.CodePage);
    // Names are read byte by byte without pairing, so under a double-byte code page only ASCII is
    // kept and a byte from 0x80 up becomes a question mark.
    FontNameChar(cp.IsDoubleByte() ? (b < 0x80 ? static_cast<char16_t>(b) : u'?') : cp.Decode(b));
  }

  void FontNameChar(char16_t c) {
    if (FFontEntry < 0) return;
    std::u16string& name = FDoc.Fonts[FFontEntry].Name;
    // Blanks before the name are dropped, those inside it stay, and a name is cut at 64
    // characters.
    if (name.empty() && c == u' ') return;
    if (name.size() < 64) name.push_back(c);
  }

  // --- Colour table

  void ColorTableWord(const std::string& w, int param) {
    const int v = std::clamp(param, 0, 255);
    if (w == "red") {
      FRed = v;
      FColorSet = true;
    } else if (w == "green") {
      FGreen = v;
      FColorSet = true;
    } else if (w == "blue") {
      FBlue = v;
      FColorSet = true;
    }
  }

  void EndColor() {
    // For ;\red255\green0\blue0; the first semicolon stores an automatic entry 0 and the second
    // stores pure red as entry 1, the one \cf1 picks.
    FColors.push_back(RGB(static_cast<uint8_t>(FRed), static_cast<uint8_t>(FGreen), static_cast<uint8_t>(FBlue)));
    FColorAuto.push_back(!FColorSet);
    FRed = FGreen = FBlue = 0;
    FColorSet = false;
  }

  // --- Pictures

  void PictureWord(const std::string& w, bool hasParam, int param) {
    if (w == "pngblip")
      FPict.Kind = TIxaRtfPictureKind::Png;
    else if (w == "jpegblip")
      FPict.Kind = TIxaRtfPictureKind::Jpeg;
    else if (w == "emfblip")
      FPict.Kind = TIxaRtfPictureKind::Emf;
    else if (w == "wmetafile") {
      FPict.Kind = TIxaRtfPictureKind::Wmf;
      FPict.MetafileMapMode = param;
    } else if (w == "dibitmap")
      FPict.Kind = TIxaRtfPictureKind::Dib;
    else if (w == "wbitmap")
      FPict.Kind = TIxaRtfPictureKind::DeviceBitmap;
    else if (w == "picw")
      FPict.SourceWidth = std::clamp(param, 0, kMaxTwips);
    else if (w == "pich")
      FPict.SourceHeight = std::clamp(param, 0, kMaxTwips);
    else if (w == "picwgoal")
      FPictGoalW = std::clamp(param, 0, kMaxTwips);
    else if (w == "pichgoal")
      FPictGoalH = std::clamp(param, 0, kMaxTwips);
    else if (w == "picscalex")
      FPictScaleX = std::clamp(param, 1, 1000);
    else if (w == "picscaley")
      FPictScaleY = std::clamp(param, 1, 1000);
    else if (w == "wbmbitspixel")
      FPict.BitsPerPixel = std::clamp(param, 0, 64);
    else if (w == "wbmwidthbytes")
      FPict.WidthBytes = std::clamp(param, 0, kMaxTwips);
    else if (w == "bin" && hasParam)
      SkipBinary(param, true);
  }

  void PictureHex(uint8_t b) {
    const int h = HexValue(static_cast<char>(b));
    // Line ends, spaces and other characters between the digits are passed over without losing a
    // waiting high digit.
    if (h < 0) return;
    if (FPictHexHigh < 0) {
      FPictHexHigh = h;
    } else {
      FPict.Data.push_back(static_cast<uint8_t>(FPictHexHigh * 16 + h));
      FPictHexHigh = -1;
    }
  }

  // Size on the page in twips: the goal sizes when given, else the source
  // size (pixels at 96 per inch for bitmaps, hundredths of a millimetre for
  // metafiles), scaled by \picscalex / \picscaley.
  void FinishPicture() {
    const bool metafile = FPict.Kind == TIxaRtfPictureKind::Wmf || FPict.Kind == TIxaRtfPictureKind::Emf;
    auto fromSource = [&](int v) {
      // An inch is 1440 twips, 2540 hundredths of a millimetre or 96 pixels, hence 15 twips a
      // pixel. The metafile product can exceed 32 bits and is computed in 64, while a pixel count
      // limited to 4194304 times 15 still fits in an int.
      return metafile ? static_cast<int>(static_cast<int64_t>(v) * 1440 / 2540) : std::min(v * 15, kMaxTwips);
    };
    const int64_t w = FPictGoalW > 0 ? FPictGoalW : fromSource(FPict.SourceWidth);
    const int64_t h = FPictGoalH > 0 ? FPictGoalH : fromSource(FPict.SourceHeight);
    // A bitmap 100 pixels wide without a goal size is 1500 twips; at a scale of 50 it takes 750.
    FPict.Width = static_cast<int>(std::min<int64_t>(w * FPictScaleX / 100, kMaxExtent));
    FPict.Height = static_cast<int>(std::min<int64_t>(h * FPictScaleY / 100, kMaxExtent));
    // The picture takes its place in the text of the group around it.
    TIxaRtfCharFormat saved = FState.Char;
    // AppendChar reads the format from FState, which still belongs to the closing \pict group, so
    // the outer format is lent to it and put back afterwards.
    FState.Char = FStack.back().Char;
    // Only a picture directly in document text is kept; one inside a label or a definition is
    // dropped. The push comes first because the run stores the index of the picture just added.
    if (FStack.back().Dest == TDest::Text) {
      FDoc.Pictures.push_back(std::move(FPict));
      AppendChar(kRtfObject, static_cast<int>(FDoc.Pictures.size()) - 1);
    }
    FState.Char = saved;
    FPict = TIxaRtfPicture();
  }
};

}  // namespace

// Each call builds its own reader, so nothing carries over between documents, and the bytes need
// to stay valid only during the call.
TIxaRtfDocument ReadRtf(std::string_view bytes, const TIxaRtfReaderLimits& limits) {
  return TReader(bytes, limits).Run();
}

}  // namespace ixa
