/*
 * Checks the translation between device modes and CUPS job options in both directions, and the
 * search for the default printer. A device mode becomes a list of name and value pairs; such lists
 * are then merged in layers, a queue's saved options lowest and the user's own on top; saved
 * options are also written back into a device mode. The lists are compared as ordered vectors, so
 * a change in the order of options fails a test just as a wrong value does. Printer capabilities
 * come from the test support's office printer. The last test changes environment variables of the
 * whole process and puts them back at its end.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "platform/base/IxaErrors.h"
#include "platform/printers/IxaCupsPrinter.h"
#include "tests/support/IxaTestPrinter.h"
#include "tests/support/TempDirFixture.h"

using namespace ixa;
using TOptions = std::vector<std::pair<std::string, std::string>>;

namespace {

// The flags in dmFields say which members the conversion is to look at, so a test must pass the
// flag as well as set the member.
TDeviceMode ModeWith(uint32_t fields) {
  TDeviceMode m;
  m.dmFields = fields;
  return m;
}

}  // namespace

TEST(IxaCupsJobOptions, DeviceModeBecomesQueueOptions) {
  // The expected numbers and names below (paper 280, tray 2, bin 257) depend on this printer's
  // tables of papers and bins, so changing the test printer changes these results.
  const TPrinterCapabilities caps = OfficeTestPrinter("x").Caps;
  TDeviceMode m = ModeWith(DM_PAPERSIZE | DM_DEFAULTSOURCE | DM_DUPLEX | DM_PRINTQUALITY | DM_COLOR | DM_COPIES);
  m.dmPaperSize = 280;
  m.dmDefaultSource = 2;
  // Horizontal duplex is the flip on the short edge; vertical, value 2 in the next test, is the
  // one on the long edge.
  m.dmDuplex = DMDUP_HORIZONTAL;
  m.dmPrintQuality = DMRES_DRAFT;
  m.dmColor = DMCOLOR_MONOCHROME;
  // Five copies are asked for, yet the option expected is "1": the device mode's count must not
  // reach the queue through this list.
  m.dmCopies = 5;
  EXPECT_EQ(CupsJobOptions(m, caps), (TOptions{{"copies", "1"},
                                               {"media", "iso_a4_210x297mm"},
                                               {"InputSlot", "Tray2"},
                                               {"sides", "two-sided-short-edge"},
                                               {"print-quality", "3"},
                                               {"print-color-mode", "monochrome"}}));
}

TEST(IxaCupsJobOptions, EachSettingAlone) {
  const TPrinterCapabilities caps = OfficeTestPrinter("x").Caps;
  // Negative qualities are the named grades and positive ones a resolution in dpi: -2, -3 and -4
  // give print-quality 3, 4 and 5, while 1200 gives "1200dpi". Values the printer or the option
  // has no word for, such as 720 dpi or colour 3, add nothing instead of throwing.
  const struct {
    uint32_t Field;
    // A pointer to member lets one table set different fields; it works because all the members
    // tested here are int16_t.
    int16_t TDeviceMode::*Member;
    int16_t Value;
    TOptions Expected;
  } cases[] = {
      {DM_DUPLEX, &TDeviceMode::dmDuplex, 1, {{"sides", "one-sided"}}},
      {DM_DUPLEX, &TDeviceMode::dmDuplex, 2, {{"sides", "two-sided-long-edge"}}},
      {DM_PRINTQUALITY, &TDeviceMode::dmPrintQuality, -2, {{"print-quality", "3"}}},
      {DM_PRINTQUALITY, &TDeviceMode::dmPrintQuality, -3, {{"print-quality", "4"}}},
      {DM_PRINTQUALITY, &TDeviceMode::dmPrintQuality, -4, {{"print-quality", "5"}}},
      {DM_PRINTQUALITY, &TDeviceMode::dmPrintQuality, 1200, {{"printer-resolution", "1200dpi"}}},
      {DM_PRINTQUALITY, &TDeviceMode::dmPrintQuality, 720, {}},  // not offered
      {DM_COLOR, &TDeviceMode::dmColor, 2, {{"print-color-mode", "color"}}},
      {DM_COLOR, &TDeviceMode::dmColor, 3, {}},
      {DM_DEFAULTSOURCE, &TDeviceMode::dmDefaultSource, 257, {{"InputSlot", "ManualFeed"}}},
      {DM_PAPERSIZE, &TDeviceMode::dmPaperSize, 1, {{"media", "na_letter_8.5x11in"}}},
      {DM_ORIENTATION, &TDeviceMode::dmOrientation, 2, {}},  // each page has its own size
  };
  for (const auto& c : cases) {
    TDeviceMode m = ModeWith(c.Field);
    m.*c.Member = c.Value;
    // The copies option comes first even when the setting under test yields no option, so it is
    // put here and left out of the table.
    TOptions expected{{"copies", "1"}};
    expected.insert(expected.end(), c.Expected.begin(), c.Expected.end());
    EXPECT_EQ(CupsJobOptions(m, caps), expected) << c.Field << " " << c.Value;
  }
}

TEST(IxaCupsJobOptions, CustomSizeAndUnknownNumbers) {
  const TPrinterCapabilities caps = OfficeTestPrinter("x").Caps;
  // Width and length are in tenths of a millimetre: 1000 by 1500 becomes 100x150mm in the media
  // name. They are used here because the paper number is DMPAPER_USER.
  TDeviceMode m = ModeWith(DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH);
  m.dmPaperSize = DMPAPER_USER;
  m.dmPaperWidth = 1000;
  m.dmPaperLength = 1500;
  EXPECT_EQ(CupsJobOptions(m, caps), (TOptions{{"copies", "1"}, {"media", "custom_100x150mm_100x150mm"}}));
  // The width and length are still flagged and filled in, but they do not stand in for an unknown
  // paper number: the conversion throws.
  m.dmPaperSize = 9;  // this printer has no paper numbered 9
  EXPECT_THROW(CupsJobOptions(m, caps), EPrinter);
  TDeviceMode b = ModeWith(DM_DEFAULTSOURCE);
  b.dmDefaultSource = 12;
  // Caught by hand because the message is checked as well as the type. FAIL() makes the test fail
  // if nothing is thrown.
  try {
    CupsJobOptions(b, caps);
    FAIL();
  } catch (const EPrinter& e) {
    EXPECT_STREQ(e.what(), "Bin number 12 is not available");
  }
}

TEST(IxaCupsJobOptions, TheUsersOptionsReplaceWhatSaysTheSame) {
  // One option of ours for each kind of setting, so that a case shows which are dropped. What
  // remains of ours keeps its order and the user's options follow in theirs: with media=A4 our
  // media goes from second place and the new one stands last.
  const TOptions ours{{"copies", "1"},        {"media", "na_letter_8.5x11in"}, {"InputSlot", "Tray2"},
                      {"sides", "one-sided"}, {"print-quality", "5"},          {"print-color-mode", "color"}};
  const struct {
    TOptions Users;
    TOptions Expected;
  } cases[] = {
      {{}, ours},
      {{{"media", "A4"}},
       {{"copies", "1"},
        {"InputSlot", "Tray2"},
        {"sides", "one-sided"},
        {"print-quality", "5"},
        {"print-color-mode", "color"},
        {"media", "A4"}}},
      // Another name for the same thing: the PPD's, or the IPP attribute's.
      {{{"PageSize", "A4"}, {"Duplex", "DuplexTumble"}},
       {{"copies", "1"},
        {"InputSlot", "Tray2"},
        {"print-quality", "5"},
        {"print-color-mode", "color"},
        {"PageSize", "A4"},
        {"Duplex", "DuplexTumble"}}},
      {{{"media-source", "tray-1"}, {"ColorModel", "Gray"}, {"cupsPrintQuality", "Draft"}},
       {{"copies", "1"},
        {"media", "na_letter_8.5x11in"},
        {"sides", "one-sided"},
        {"media-source", "tray-1"},
        {"ColorModel", "Gray"},
        {"cupsPrintQuality", "Draft"}}},
      // media-col holds both the size and the tray.
      {{{"media-col", "{media-size-name=iso_a5_148x210mm}"}, {"number-up", "2"}},
       {{"copies", "1"},
        {"sides", "one-sided"},
        {"print-quality", "5"},
        {"print-color-mode", "color"},
        {"media-col", "{media-size-name=iso_a5_148x210mm}"},
        {"number-up", "2"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(MergeJobOptions(ours, c.Users), c.Expected) << c.Users.size();
}

TEST(IxaCupsJobOptions, OptionsAreReadAsLpReadsThem) {
  const struct {
    std::vector<const char*> Texts;  // one -o each
    TOptions Expected;
  } cases[] = {
      {{"media=A4"}, {{"media", "A4"}}},
      {{"media=A4 sides=two-sided-long-edge"}, {{"media", "A4"}, {"sides", "two-sided-long-edge"}}},
      {{"job-sheets='standard,none'  number-up=2"}, {{"job-sheets", "standard,none"}, {"number-up", "2"}}},
      {{"outputfile=\"/tmp/a b.pdf\""}, {{"outputfile", "/tmp/a b.pdf"}}},
      // Those of one -o come by name, as libcups keeps them.
      {{"landscape nofit-to-page"}, {{"fit-to-page", "false"}, {"landscape", "true"}}},
      // Given again: the new value, in the old place.
      {{"media=A4 sides=one-sided", "media=Letter"}, {{"media", "Letter"}, {"sides", "one-sided"}}},
      {{""}, {}},
  };
  // All the texts of a case are parsed into the same list, since a later text has to find and
  // replace what an earlier one put there. Within one text the quotes are removed, a bare word
  // becomes "true" and a bare word starting with "no" becomes "false" under the rest of its name.
  for (const auto& c : cases) {
    TOptions options;
    for (const char* text : c.Texts) ParseJobOptions(text, options);
    EXPECT_EQ(options, c.Expected) << c.Texts.front();
  }
}

// libcups gives a queue's lpoptions line merged over some of its defaults,
// with what describes the queue: only the options for a job are kept.
TEST(IxaCupsJobOptions, SavedOptionsLeaveOutWhatDescribesTheQueue) {
  // The prefix "printer-" does not decide: printer-resolution is kept while printer-info,
  // printer-state and printer-type go. The orientation options, orientation-requested and
  // landscape, are dropped too.
  const TOptions dest{{"copies", "1"},
                      {"device-uri", "ipp://127.0.0.1:631/ipp/print"},
                      {"job-priority", "50"},
                      {"marker-change-time", "0"},
                      {"media", "A5"},
                      {"number-up", "2"},
                      {"orientation-requested", "4"},
                      {"landscape", "true"},
                      {"printer-info", "Office"},
                      {"printer-resolution", "600dpi"},
                      {"printer-state", "3"},
                      {"printer-type", "4188"},
                      {"sides", "two-sided-long-edge"}};
  EXPECT_EQ(SavedJobOptions(dest), (TOptions{{"copies", "1"},
                                             {"job-priority", "50"},
                                             {"media", "A5"},
                                             {"number-up", "2"},
                                             {"printer-resolution", "600dpi"},
                                             {"sides", "two-sided-long-edge"}}));
}

// Saved below ours (the device mode's), ours below the user's, also where
// they say the same thing by another name.
TEST(IxaCupsJobOptions, SavedOptionsGoBelowOursAndOursBelowTheUsers) {
  // PageSize and Duplex are the PPD's names for what ours call media and sides, so both must give
  // way although no name is equal. Nothing in ours speaks of number-up or colour, so those two
  // survive the first merge.
  const TOptions dest{{"printer-info", "Office"},
                      {"PageSize", "A5"},
                      {"number-up", "2"},
                      {"Duplex", "DuplexTumble"},
                      {"print-color-mode", "monochrome"}};
  const TOptions ours{{"copies", "1"}, {"media", "na_letter_8.5x11in"}, {"sides", "one-sided"}};
  EXPECT_EQ(QueueJobOptions(dest, ours, {}), (TOptions{{"number-up", "2"},
                                                       {"print-color-mode", "monochrome"},
                                                       {"copies", "1"},
                                                       {"media", "na_letter_8.5x11in"},
                                                       {"sides", "one-sided"}}));
  // The user's options now displace both layers: ColorModel removes the saved print-color-mode,
  // number-up replaces the saved 2, and PageSize removes our media. No saved option is left.
  EXPECT_EQ(
      QueueJobOptions(dest, ours, {{"ColorModel", "RGB"}, {"number-up", "4"}, {"PageSize", "A4"}}),
      (TOptions{
          {"copies", "1"}, {"sides", "one-sided"}, {"ColorModel", "RGB"}, {"number-up", "4"}, {"PageSize", "A4"}}));
}

// What a queue's saved options say of its default device mode, in IPP's
// words or its PPD's, where the printer can hold it.
TEST(IxaCupsJobOptions, SavedOptionsSetTheDefaultDeviceMode) {
  const TPrinterCapabilities caps = OfficeTestPrinter("x").Caps;
  // The same papers and bins, but without colour or duplex, so a refused setting can be put down
  // to those two abilities.
  TPrinterCapabilities mono = caps;
  mono.Color = false;
  mono.Duplex = false;
  // The five numbers are the device mode expected afterwards. Paper 1 and source 7 are the
  // starting values, so they mean "unchanged": media=B9 matches no paper and leaves 1, while the
  // media-source beside it still sets tray 1. A media value may hold both, as
  // "iso_a4_210x297mm,tray-2" gives paper 280 and source 2.
  const struct {
    TOptions Saved;
    bool Mono;
    int16_t Paper, Source, Duplex, Quality, Color;
  } cases[] = {
      {{}, false, 1, 7, DMDUP_SIMPLEX, DMRES_MEDIUM, DMCOLOR_COLOR},
      {{{"media", "A5"}}, false, 11, 7, DMDUP_SIMPLEX, DMRES_MEDIUM, DMCOLOR_COLOR},
      {{{"media", "iso_a4_210x297mm,tray-2"}}, false, 280, 2, DMDUP_SIMPLEX, DMRES_MEDIUM, DMCOLOR_COLOR},
      {{{"PageSize", "Legal"}, {"InputSlot", "manualfeed"}}, false, 5, 257, DMDUP_SIMPLEX, DMRES_MEDIUM, DMCOLOR_COLOR},
      {{{"media", "B9"}, {"media-source", "tray-1"}}, false, 1, 1, DMDUP_SIMPLEX, DMRES_MEDIUM, DMCOLOR_COLOR},
      {{{"sides", "two-sided-long-edge"}, {"print-quality", "5"}},
       false,
       1,
       7,
       DMDUP_VERTICAL,
       DMRES_HIGH,
       DMCOLOR_COLOR},
      {{{"Duplex", "DuplexTumble"}, {"cupsPrintQuality", "Draft"}, {"print-color-mode", "monochrome"}},
       false,
       1,
       7,
       DMDUP_HORIZONTAL,
       DMRES_DRAFT,
       DMCOLOR_MONOCHROME},
      {{{"ColorModel", "Gray"}, {"print-quality", "draft"}},
       false,
       1,
       7,
       DMDUP_SIMPLEX,
       DMRES_DRAFT,
       DMCOLOR_MONOCHROME},
      // What the printer cannot do stays as it was.
      {{{"sides", "two-sided-long-edge"}, {"print-color-mode", "color"}, {"InputSlot", "Tray9"}},
       true,
       1,
       7,
       DMDUP_SIMPLEX,
       DMRES_MEDIUM,
       DMCOLOR_MONOCHROME},
  };
  for (const auto& c : cases) {
    // Every case starts from a fully filled mode, so that a setting left alone can be told from
    // one that was changed.
    TDeviceMode m = ModeWith(DM_PAPERSIZE | DM_FORMNAME | DM_DEFAULTSOURCE | DM_DUPLEX | DM_PRINTQUALITY | DM_COLOR);
    m.dmPaperSize = 1;
    m.dmFormName = u"Letter";
    m.dmDefaultSource = 7;
    m.dmDuplex = DMDUP_SIMPLEX;
    m.dmPrintQuality = DMRES_MEDIUM;
    m.dmColor = c.Mono ? DMCOLOR_MONOCHROME : DMCOLOR_COLOR;
    ApplySavedJobOptions(c.Saved, c.Mono ? mono : caps, m);
    // front() on an empty list is undefined, and the first case has no saved options.
    const std::string what = c.Saved.empty() ? "" : c.Saved.front().first + "=" + c.Saved.front().second;
    EXPECT_EQ(m.dmPaperSize, c.Paper) << what;
    EXPECT_EQ(m.dmDefaultSource, c.Source) << what;
    EXPECT_EQ(m.dmDuplex, c.Duplex) << what;
    EXPECT_EQ(m.dmPrintQuality, c.Quality) << what;
    EXPECT_EQ(m.dmColor, c.Color) << what;
    // The form name goes with the paper.
    for (const TPrinterPaper& p : caps.Papers) {
      // The name is looked up by the expected number, which also covers the cases where the paper
      // stays Letter.
      if (p.Number == c.Paper) {
        EXPECT_EQ(m.dmFormName, p.Name) << what;
      }
    }
  }
}

TEST(IxaCupsJobOptions, TheDefaultPrinterIsNamedAsLpFindsIt) {
  const std::string dir = test::MakeScratchDir("ixa-lpoptions");
  // Stops before the environment is touched; with an empty name the paths below would start at the
  // root directory.
  ASSERT_FALSE(dir.empty());
  const std::string home = dir + "/home", etc = dir + "/etc";
  std::filesystem::create_directories(home + "/.cups");
  std::filesystem::create_directories(etc);
  // The values are copied, as a later setenv may invalidate what getenv returned. The optional
  // keeps an unset variable apart from one set to an empty string, which matters when restoring.
  std::vector<std::pair<std::string, std::optional<std::string>>> saved;
  for (const char* name : {"LPDEST", "PRINTER", "HOME", "CUPS_SERVERROOT"}) {
    const char* value = std::getenv(name);
    saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
  }
  // Sources are tried in the order LPDEST, PRINTER, the home file, then the one under
  // CUPS_SERVERROOT. An empty LPDEST counts as unset, the name "lp" in PRINTER is passed over, and
  // a file with only a Dest line names no default, so Q4 is taken from the next. In the Q7 case
  // the comment line is skipped, the indented lower-case keyword is accepted, the instance
  // "/draft" stays in the name, and the later Q8 is ignored.
  const struct {
    const char* Lpdest;
    const char* Printer;
    const char* Home;  // ~/.cups/lpoptions, null: none
    const char* Etc;
    std::string Name, From;
  } cases[] = {
      {nullptr, nullptr, nullptr, nullptr, "", ""},
      {"Q1", "Q2", "Default Q3\n", "Default Q4\n", "Q1", "$LPDEST"},
      {"", "Q2", "Default Q3\n", "Default Q4\n", "Q2", "$PRINTER"},
      {nullptr, "lp", "Default Q3\n", "Default Q4\n", "Q3", home + "/.cups/lpoptions"},
      {nullptr, nullptr, "Dest Q5 sides=one-sided\n", "Default Q4\n", "Q4", etc + "/lpoptions"},
      {nullptr, nullptr, "#Default Q6\n\tdefault Q7/draft media=A4 # mine\nDefault Q8\n", nullptr, "Q7/draft",
       home + "/.cups/lpoptions"},
      {nullptr, nullptr, "Default\n", nullptr, "", ""},
  };
  for (const auto& c : cases) {
    // Null removes the variable while "" sets it to nothing; the third case relies on that
    // difference.
    auto set = [](const char* name, const char* value) {
      if (value)
        ::setenv(name, value, 1);
      else
        ::unsetenv(name);
    };
    set("LPDEST", c.Lpdest);
    set("PRINTER", c.Printer);
    ::setenv("HOME", home.c_str(), 1);
    ::setenv("CUPS_SERVERROOT", etc.c_str(), 1);
    // Files from the case before must go, or a null entry would still find one. Removing a file
    // that is not there is no error.
    std::filesystem::remove(home + "/.cups/lpoptions");
    std::filesystem::remove(etc + "/lpoptions");
    // The stream is a temporary, closed at the end of the statement, so the text is on disk before
    // CupsNamedDefault reads it.
    if (c.Home) std::ofstream(home + "/.cups/lpoptions") << c.Home;
    if (c.Etc) std::ofstream(etc + "/lpoptions") << c.Etc;
    const TIxaNamedPrinter named = CupsNamedDefault();
    EXPECT_EQ(named.Name, c.Name) << c.Name << c.From;
    EXPECT_EQ(named.From, c.From) << c.Name << c.From;
  }
  // The checks above are EXPECT_EQ, which does not leave the function, so the variables are
  // restored even after a failed case.
  for (const auto& [name, value] : saved) {
    if (value)
      ::setenv(name.c_str(), value->c_str(), 1);
    else
      ::unsetenv(name.c_str());
  }
  std::filesystem::remove_all(dir);
}
