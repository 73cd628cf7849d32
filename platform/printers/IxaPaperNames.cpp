/*
 * Translates between Windows numbers for papers and trays, the spooler's media and source
 * keywords, and names for people to read. Two constant tables hold the known pairs, and the
 * lookups scan them from the top, so row order decides which of several matches is returned. A
 * media name that is not in the table is parsed for its size and looked up by that instead. Names
 * derived from keywords, for papers and trays alike, come out of one word-splitting routine.
 * Nothing here keeps state, so calls may come in any order.
 */
#include "platform/printers/IxaPaperNames.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/text/IxaTextConversion.h"

namespace ixa {

namespace {

// Row order matters where two rows share a size: 125 x 176 mm is both number 35 and number 98, and
// a search by size returns 35 because it comes first. Sizes in inches are rounded to a tenth of a
// millimetre, so 7.25 in is 1841.5 and stored as 1842.
constexpr TStandardPaper kPapers[] = {
    {1, "na_letter_8.5x11in", 2159, 2794, u"Letter"},
    {3, "na_ledger_11x17in", 2794, 4318, u"Tabloid"},
    {5, "na_legal_8.5x14in", 2159, 3556, u"Legal"},
    {6, "na_invoice_5.5x8.5in", 1397, 2159, u"Statement"},
    {7, "na_executive_7.25x10.5in", 1842, 2667, u"Executive"},
    {8, "iso_a3_297x420mm", 2970, 4200, u"A3"},
    {9, "iso_a4_210x297mm", 2100, 2970, u"A4"},
    {11, "iso_a5_148x210mm", 1480, 2100, u"A5"},
    {12, "jis_b4_257x364mm", 2570, 3640, u"B4 (JIS)"},
    {13, "jis_b5_182x257mm", 1820, 2570, u"B5 (JIS)"},
    {14, "na_foolscap_8.5x13in", 2159, 3302, u"Folio"},
    {16, "na_10x14_10x14in", 2540, 3556, u"10x14"},
    {19, "na_number-9_3.875x8.875in", 984, 2254, u"Envelope #9"},
    {20, "na_number-10_4.125x9.5in", 1048, 2413, u"Envelope #10"},
    {21, "na_number-11_4.5x10.375in", 1143, 2635, u"Envelope #11"},
    {22, "na_number-12_4.75x11in", 1207, 2794, u"Envelope #12"},
    {23, "na_number-14_5x11.5in", 1270, 2921, u"Envelope #14"},
    {24, "na_c_17x22in", 4318, 5588, u"C size sheet"},
    {25, "na_d_22x34in", 5588, 8636, u"D size sheet"},
    {26, "na_e_34x44in", 8636, 11176, u"E size sheet"},
    {27, "iso_dl_110x220mm", 1100, 2200, u"Envelope DL"},
    {28, "iso_c5_162x229mm", 1620, 2290, u"Envelope C5"},
    {29, "iso_c3_324x458mm", 3240, 4580, u"Envelope C3"},
    {30, "iso_c4_229x324mm", 2290, 3240, u"Envelope C4"},
    {31, "iso_c6_114x162mm", 1140, 1620, u"Envelope C6"},
    {32, "iso_c6c5_114x229mm", 1140, 2290, u"Envelope C65"},
    {34, "iso_b5_176x250mm", 1760, 2500, u"Envelope B5"},
    {35, "iso_b6_125x176mm", 1250, 1760, u"Envelope B6"},
    {36, "om_italian_110x230mm", 1100, 2300, u"Envelope"},
    {37, "na_monarch_3.875x7.5in", 984, 1905, u"Envelope Monarch"},
    {38, "na_personal_3.625x6.5in", 921, 1651, u"6 3/4 Envelope"},
    {42, "iso_b4_250x353mm", 2500, 3530, u"B4 (ISO)"},
    {43, "jpn_hagaki_100x148mm", 1000, 1480, u"Japanese Postcard"},
    {44, "na_9x11_9x11in", 2286, 2794, u"9x11"},
    {45, "na_10x11_10x11in", 2540, 2794, u"10x11"},
    {47, "om_invite_220x220mm", 2200, 2200, u"Envelope Invite"},
    {50, "na_letter-extra_9.5x12in", 2413, 3048, u"Letter Extra"},
    {51, "na_legal-extra_9.5x15in", 2413, 3810, u"Legal Extra"},
    {53, "iso_a4-extra_235.5x322.3mm", 2355, 3223, u"A4 Extra"},
    {63, "iso_a3-extra_322x445mm", 3220, 4450, u"A3 Extra"},
    {64, "iso_a5-extra_174x235mm", 1740, 2350, u"A5 Extra"},
    {65, "iso_b5-extra_201x276mm", 2010, 2760, u"B5 (ISO) Extra"},
    {66, "iso_a2_420x594mm", 4200, 5940, u"A2"},
    {69, "jpn_oufuku_148x200mm", 2000, 1480, u"Double Japan Postcard Rotated"},
    {70, "iso_a6_105x148mm", 1050, 1480, u"A6"},
    {88, "jis_b6_128x182mm", 1280, 1820, u"B6 (JIS)"},
    {93, "prc_16k_146x215mm", 1460, 2150, u"PRC 16K"},
    {94, "prc_32k_97x151mm", 970, 1510, u"PRC 32K"},
    {96, "prc_1_102x165mm", 1020, 1650, u"PRC Envelope #1"},
    {97, "prc_2_102x176mm", 1020, 1760, u"PRC Envelope #2"},
    {98, "prc_3_125x176mm", 1250, 1760, u"PRC Envelope #3"},
    {99, "prc_4_110x208mm", 1100, 2080, u"PRC Envelope #4"},
    {100, "prc_5_110x220mm", 1100, 2200, u"PRC Envelope #5"},
    {101, "prc_6_120x230mm", 1200, 2300, u"PRC Envelope #6"},
    {102, "prc_7_160x230mm", 1600, 2300, u"PRC Envelope #7"},
    {103, "prc_8_120x309mm", 1200, 3090, u"PRC Envelope #8"},
    {105, "prc_10_324x458mm", 3240, 4580, u"PRC Envelope #10"},
};

// Several keywords may share a bin: "top" and "upper" both give 1, while 1 gives back "tray-1". No
// row uses bin 0, which leaves 0 free to mean no match.
struct TSourceBin {
  const char* Source;
  int Bin;
};
// The first source listed for a bin is the one a job asks for.
constexpr TSourceBin kSources[] = {
    {"auto", 7},
    {"tray-1", 1},
    {"top", 1},
    {"upper", 1},
    {"tray-2", 2},
    {"bottom", 2},
    {"lower", 2},
    {"tray-3", 3},
    {"middle", 3},
    {"manual", 4},
    {"by-pass-tray", 4},
    {"envelope", 5},
    {"large-capacity", 11},
};

// Takes the whole text as a number or fails. The copy is needed because strtod wants a terminating
// null, which a string_view does not promise, and the end pointer test turns down trailing
// characters as in "11a". The range test also stops infinity and NaN, and keeps the later scaling
// by at most 254 well inside an int.
bool ParseNumber(std::string_view s, double& value) {
  if (s.empty() || s.size() > 20) return false;
  std::string text(s);
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return end == text.c_str() + text.size() && value > 0 && value < 100000;
}

}  // namespace

std::span<const TStandardPaper> StandardPapers() { return kPapers; }

// The result points into the constant table, so it stays valid for the whole run and is not to be
// freed.
const TStandardPaper* FindStandardPaperByNumber(int number) {
  for (const TStandardPaper& p : kPapers)
    if (p.Number == number) return &p;
  return nullptr;
}

// Reads only what follows the last underscore, so the middle part of na_10x14_10x14in is not
// mistaken for the size. For na_letter_8.5x11in the scale is 254 and the result 2159 by 2794.
// width and length are written only on success.
bool MediaSizeFromName(std::string_view media, int& width, int& length) {
  const size_t us = media.rfind('_');
  if (us == std::string_view::npos) return false;
  std::string_view size = media.substr(us + 1);
  double scale;
  if (size.ends_with("mm"))
    scale = 10.0;
  else if (size.ends_with("in"))
    scale = 254.0;
  else
    return false;
  size.remove_suffix(2);
  const size_t x = size.find('x');
  double w, l;
  if (x == std::string_view::npos || !ParseNumber(size.substr(0, x), w) || !ParseNumber(size.substr(x + 1), l))
    return false;
  width = static_cast<int>(std::lround(w * scale));
  length = static_cast<int>(std::lround(l * scale));
  return true;
}

// The limit of 10 tenths is inclusive. The sides are not swapped, so 2970 by 2100 does not find
// A4.
const TStandardPaper* FindStandardPaperBySize(int width, int length) {
  for (const TStandardPaper& p : kPapers)
    if (std::abs(p.Width - width) <= 10 && std::abs(p.Length - length) <= 10) return &p;
  return nullptr;
}

const TStandardPaper* FindStandardPaperByMedia(std::string_view media) {
  // Queues made from a driver's page sizes name borderless media so.
  if (media.ends_with("_borderless")) media.remove_suffix(11);
  // The exact name goes first because sizes are not unique: prc_3_125x176mm gives number 98 here,
  // while its size alone would give 35.
  for (const TStandardPaper& p : kPapers)
    if (media == p.Media) return &p;
  int w, l;
  // custom_210x297mm_210x297mm is in no row, but its size reads as 2100 by 2970 and so finds A4.
  if (!MediaSizeFromName(media, w, l)) return nullptr;
  return FindStandardPaperBySize(w, l);
}

std::u16string MediaDisplayName(std::string_view media) {
  if (media.ends_with("_borderless")) media.remove_suffix(11);
  const size_t first = media.find('_');
  const size_t last = media.rfind('_');
  std::string_view middle = media;
  // Needs two separate underscores; with one or none the whole name is kept.
  if (first != std::string_view::npos && last > first) middle = media.substr(first + 1, last - first - 1);
  if (media.starts_with("custom_")) middle = media.substr(last + 1);
  return SourceDisplayName(middle);
}

// The size goes in twice, as the name part and as the part MediaSizeFromName reads back. 2159 by
// 2794 gives custom_215.9x279.4mm_215.9x279.4mm; whole millimetres drop the decimal, so 2100 is
// written as 210.
std::string CustomMediaName(int width, int length) {
  auto mm = [](int tenths) {
    std::string s = std::to_string(tenths / 10);
    if (tenths % 10) s += "." + std::to_string(tenths % 10);
    return s;
  };
  const std::string size = mm(width) + "x" + mm(length) + "mm";
  return "custom_" + size + "_" + size;
}

int WindowsBinForSource(std::string_view source) {
  for (const TSourceBin& s : kSources)
    if (source == s.Source) return s.Bin;
  return 0;
}

std::string SourceForWindowsBin(int bin) {
  for (const TSourceBin& s : kSources)
    if (s.Bin == bin) return s.Source;
  return {};
}

std::u16string SourceDisplayName(std::string_view source) {
  std::string name;
  bool upper = true;
  for (char c : source) {
    if (c == '-' || c == '_') {
      name += ' ';
      upper = true;
    } else {
      // The cast matters for bytes above 0x7F: toupper is undefined for negative values other than
      // EOF.
      name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
      upper = false;
    }
  }
  return Utf8ToUtf16(name);
}

std::string SourceFromInputSlot(std::string_view choice) {
  std::string source;
  char prev = 0;
  for (char c : choice) {
    const bool isUpper = std::isupper(static_cast<unsigned char>(c));
    const bool isDigit = std::isdigit(static_cast<unsigned char>(c));
    // A dash goes in where a capital follows a non-capital or a digit follows a non-digit, but not
    // at the start. Tray10 becomes tray-10, and a run of capitals stays together, so MPTray
    // becomes mptray.
    if (!source.empty() && ((isUpper && !std::isupper(static_cast<unsigned char>(prev))) ||
                            (isDigit && !std::isdigit(static_cast<unsigned char>(prev)))))
      source += '-';
    if (c == '_' || c == ' ') c = '-';
    source += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // prev keeps the original case; with the lowered letter, each capital in a run would look like
    // the start of a word.
    prev = c;
  }
  return source;
}

}  // namespace ixa
