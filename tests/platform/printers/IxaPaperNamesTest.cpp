/*
 * Checks the tables and parsers that translate between the media and tray names of IPP and CUPS
 * and the paper and bin numbers of Windows. Plain functions are called with literal names, so no
 * printer or spooler is needed. Sizes are in tenths of a millimetre throughout.
 */
#include <gtest/gtest.h>

#include "platform/printers/IxaPaperNames.h"

using namespace ixa;

// The size decides, not only the name: "om_own-a4_210x297mm" still gives 9. A size that fits no
// standard paper, a malformed name and a number too large for a double (1e999) all give null.
TEST(IxaPaperNames, MediaNamesToWindowsPapers) {
  const struct {
    const char* Media;
    int Number;
  } cases[] = {
      {"na_letter_8.5x11in", 1},       {"na_legal_8.5x14in", 5},         {"iso_a4_210x297mm", 9},
      {"iso_a3_297x420mm", 8},         {"iso_a5_148x210mm", 11},         {"jis_b5_182x257mm", 13},
      {"na_executive_7.25x10.5in", 7}, {"na_number-10_4.125x9.5in", 20}, {"iso_dl_110x220mm", 27},
      {"om_own-a4_210x297mm", 9},  // an A4 by another name
  };
  for (const auto& c : cases) {
    const TStandardPaper* p = FindStandardPaperByMedia(c.Media);
    ASSERT_NE(p, nullptr) << c.Media;
    EXPECT_EQ(p->Number, c.Number) << c.Media;
  }
  EXPECT_EQ(FindStandardPaperByMedia("na_index-4x6_4x6in"), nullptr);
  EXPECT_EQ(FindStandardPaperByMedia("garbage"), nullptr);
  EXPECT_EQ(FindStandardPaperByMedia("x_1e999x2mm"), nullptr);
  EXPECT_STREQ(FindStandardPaperByNumber(9)->Media, "iso_a4_210x297mm");
  EXPECT_EQ(FindStandardPaperByNumber(256), nullptr);
}

TEST(IxaPaperNames, SizesFromMediaNames) {
  int w = 0, l = 0;
  ASSERT_TRUE(MediaSizeFromName("na_letter_8.5x11in", w, l));
  EXPECT_EQ(w, 2159);
  EXPECT_EQ(l, 2794);
  ASSERT_TRUE(MediaSizeFromName("iso_a4-extra_235.5x322.3mm", w, l));
  EXPECT_EQ(w, 2355);
  EXPECT_EQ(l, 3223);
  // Refused in turn: no unit, no width, and a negative width.
  EXPECT_FALSE(MediaSizeFromName("na_letter_8.5x11", w, l));
  EXPECT_FALSE(MediaSizeFromName("na_letter_x11in", w, l));
  EXPECT_FALSE(MediaSizeFromName("na_letter_-1x11in", w, l));
  // The way back from tenths: 2975 becomes 297.5, while 2100 becomes 210 without a decimal.
  EXPECT_EQ(CustomMediaName(2100, 2975), "custom_210x297.5mm_210x297.5mm");
}

TEST(IxaPaperNames, MediaSourcesToWindowsBins) {
  const struct {
    const char* Source;
    int Bin;
  } cases[] = {{"auto", 7},   {"manual", 4}, {"envelope", 5}, {"large-capacity", 11}, {"tray-1", 1},
               {"tray-2", 2}, {"top", 1},    {"bottom", 2},   {"tray-7", 0},          {"", 0}};
  // 0 means that Windows has no bin for the source.
  for (const auto& c : cases) EXPECT_EQ(WindowsBinForSource(c.Source), c.Bin) << c.Source;
  // Both "tray-2" and "bottom" map to bin 2, so the way back has to settle on one of them.
  EXPECT_EQ(SourceForWindowsBin(2), "tray-2");
  EXPECT_EQ(SourceForWindowsBin(12), "");
  EXPECT_EQ(SourceDisplayName("large-capacity"), u"Large Capacity");
  EXPECT_EQ(SourceFromInputSlot("Tray2"), "tray-2");
  EXPECT_EQ(SourceFromInputSlot("LargeCapacity"), "large-capacity");
  EXPECT_EQ(SourceFromInputSlot("Auto"), "auto");
  EXPECT_EQ(SourceFromInputSlot("Upper"), "upper");
}
