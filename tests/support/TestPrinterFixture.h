// Runs a test against the test printer "Office" (and "Second"), with an empty
// capability cache, and puts the process's printer back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/printers/IxaPrinter.h"
#include "tests/support/IxaTestPrinter.h"
#include "printing/IxaPrinterInfo.h"

namespace ixa {

class TestPrinterFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ClearPrinterInfoCache();
    Log = InstallTestPrinters(Printers(), "Office");
  }
  void TearDown() override {
    ClearPrinterInfoCache();
    ReplacePrinter(nullptr);
  }
  virtual std::vector<TTestPrinterDef> Printers() { return {OfficeTestPrinter("Office"), OfficeTestPrinter("Second")}; }
  // The printer's own device mode, as the printer uses it.
  static TDeviceMode& Mode() {
    std::string d, dr, p;
    TDeviceModeHandle h = 0;
    Printer().GetPrinter(d, dr, p, h);
    return *Printer().LockDeviceMode(h);
  }
  std::shared_ptr<TTestPrinterLog> Log;
};

}  // namespace ixa
