#include <gtest/gtest.h>

#include "platform/base/IxaErrors.h"
#include "platform/printers/IxaCupsPrinter.h"
#include "tests/support/IxaTestPrinter.h"

using namespace ixa;
using TOptions = std::vector<std::pair<std::string, std::string>>;

namespace {

TDeviceMode ModeWith(uint32_t fields) {
  TDeviceMode m;
  m.dmFields = fields;
  return m;
}

}  // namespace

TEST(IxaCupsJobOptions, DeviceModeBecomesQueueOptions) {
  const TPrinterCapabilities caps = OfficeTestPrinter("x").Caps;
  TDeviceMode m = ModeWith(DM_PAPERSIZE | DM_DEFAULTSOURCE | DM_DUPLEX | DM_PRINTQUALITY | DM_COLOR | DM_COPIES);
  m.dmPaperSize = 280;
  m.dmDefaultSource = 2;
  m.dmDuplex = DMDUP_HORIZONTAL;
  m.dmPrintQuality = DMRES_DRAFT;
  m.dmColor = DMCOLOR_MONOCHROME;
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
  const struct {
    uint32_t Field;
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
    TOptions expected{{"copies", "1"}};
    expected.insert(expected.end(), c.Expected.begin(), c.Expected.end());
    EXPECT_EQ(CupsJobOptions(m, caps), expected) << c.Field << " " << c.Value;
  }
}

TEST(IxaCupsJobOptions, CustomSizeAndUnknownNumbers) {
  const TPrinterCapabilities caps = OfficeTestPrinter("x").Caps;
  TDeviceMode m = ModeWith(DM_PAPERSIZE | DM_PAPERLENGTH | DM_PAPERWIDTH);
  m.dmPaperSize = DMPAPER_USER;
  m.dmPaperWidth = 1000;
  m.dmPaperLength = 1500;
  EXPECT_EQ(CupsJobOptions(m, caps), (TOptions{{"copies", "1"}, {"media", "custom_100x150mm_100x150mm"}}));
  m.dmPaperSize = 9;  // this printer has no paper numbered 9
  EXPECT_THROW(CupsJobOptions(m, caps), EPrinter);
  TDeviceMode b = ModeWith(DM_DEFAULTSOURCE);
  b.dmDefaultSource = 12;
  try {
    CupsJobOptions(b, caps);
    FAIL();
  } catch (const EPrinter& e) {
    EXPECT_STREQ(e.what(), "Bin number 12 is not available");
  }
}
