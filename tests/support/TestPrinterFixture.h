// Tests that give the process a printer object of their own. It is taken away
// after each test, before the drawing layer goes at exit.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/printers/IxaPrinter.h"
#include "tests/support/IxaTestPrinter.h"

namespace ixa {

class PrinterFixture : public ::testing::Test {
 protected:
  void TearDown() override { RemovePrinter(); }
  // The selected printer's own device mode, as the printer uses it.
  static TDeviceMode& Mode() {
    std::string device, driver, port;
    TDeviceModeHandle handle = 0;
    Printer().GetPrinter(device, driver, port, handle);
    return *Printer().LockDeviceMode(handle);
  }
};

// The test printers "Office", the default, and "Second", unless a test names
// others.
class TestPrinterFixture : public PrinterFixture {
 protected:
  void SetUp() override { Log = InstallTestPrinters(Printers(), DefaultPrinter()); }
  virtual std::vector<TTestPrinterDef> Printers() { return {OfficeTestPrinter("Office"), OfficeTestPrinter("Second")}; }
  virtual std::string DefaultPrinter() { return "Office"; }
  std::shared_ptr<TTestPrinterLog> Log;
};

}  // namespace ixa
