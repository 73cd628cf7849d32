// Windows paper and bin numbers against the spooler's media names (PWG
// self-describing names such as iso_a4_210x297mm) and media sources.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace ixa {

struct TStandardPaper {
  int Number;         // Windows paper number
  const char* Media;  // PWG media name
  int Width;          // upright, tenths of a millimetre
  int Length;
  const char16_t* Name;  // as printer drivers name the form
};

// The papers a printer of ours offers when it can print any of them, in
// Windows number order.
std::span<const TStandardPaper> StandardPapers();
const TStandardPaper* FindStandardPaperByNumber(int number);
// By the PWG name, else by its size (to a millimetre) when the name carries one.
const TStandardPaper* FindStandardPaperByMedia(std::string_view media);
// By size, to a millimetre (tenths of a millimetre, upright).
const TStandardPaper* FindStandardPaperBySize(int width, int length);
// A readable name for a PWG name: "na_index-4x6_4x6in" gives "Index 4x6".
std::u16string MediaDisplayName(std::string_view media);
// Width and length (tenths of a millimetre) from a PWG name's size part
// ("..._210x297mm", "..._8.5x11in"); false when it has none.
bool MediaSizeFromName(std::string_view media, int& width, int& length);
// A PWG name for a size of the caller's own.
std::string CustomMediaName(int width, int length);

// Windows bin number for a media source keyword (tray-2 is the lower bin),
// 0 when it has none.
int WindowsBinForSource(std::string_view source);
// The media source keyword of a Windows bin, empty when there is none.
std::string SourceForWindowsBin(int bin);
// A readable name for a media source keyword: "tray-2" gives "Tray 2".
std::u16string SourceDisplayName(std::string_view source);
// The media source keyword of a queue's InputSlot choice ("Tray2" gives
// "tray-2", "LargeCapacity" gives "large-capacity").
std::string SourceFromInputSlot(std::string_view choice);

}  // namespace ixa
