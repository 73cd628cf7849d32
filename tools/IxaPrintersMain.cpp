// Lists the printers the printer layer sees, the default marked with '*';
// with -c NAME what that printer can do, with the Windows numbers the report
// files use; with -t NAME prints a two-page test job there (the second page
// turned to landscape).
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>

#include "frontend/IxaOptionParser.h"
#include "frontend/IxaStandardOutput.h"
#include "platform/base/IxaErrors.h"
#include "platform/dc/IxaGdi.h"
#include "platform/printers/IxaPrinter.h"
#include "platform/text/IxaTextConversion.h"

using namespace ixa;

namespace {

constexpr const char* kHelp =
    "Usage: IxaPrinters [OPTION]\n"
    "List the printers IxaPrint can print on, the default marked with '*'.\n"
    "\n"
    "  -c, --capabilities=PRINTER  the papers, bins, duplex, resolutions and\n"
    "                              copies of PRINTER, with the Windows numbers\n"
    "                              report files use\n"
    "  -t, --test-page=PRINTER     print a two-page test job on PRINTER (the\n"
    "                              second page landscape)\n"
    "      --help                  display this help and exit\n"
    "      --version               output version information and exit\n"
    "\n"
    "Exit status: 0 on success, 1 when the printer or spooler fails, 2 on bad\n"
    "usage.\n";

enum : int { kHelpOption = kIxaLongOnly, kVersionOption };

// The one table of the program's options.
constexpr TIxaOption kOptions[] = {
    {"capabilities", 'c', true, 'c'},
    {"test-page", 't', true, 't'},
    {"help", 0, false, kHelpOption},
    {"version", 0, false, kVersionOption},
};

int ShowCapabilities(TPrinter& printer, const std::string& name) {
  const TPrinterCapabilities caps = printer.DeviceCapabilities(name);
  std::cout << "Papers:\n";
  for (const TPrinterPaper& p : caps.Papers)
    std::cout << "  " << p.Number << "\t" << Utf16ToUtf8(p.Name) << "\t" << p.Size.X << " x " << p.Size.Y << "\t"
              << p.Media << "\n";
  std::cout << "Bins:\n";
  for (const TPrinterBin& b : caps.Bins)
    std::cout << "  " << b.Number << "\t" << Utf16ToUtf8(b.Name) << "\t" << b.Source << "\t" << b.Choice << "\n";
  std::cout << "Duplex: " << (caps.Duplex ? "yes" : "no") << "\nResolutions:";
  for (const TPrinterResolution& r : caps.Resolutions) std::cout << " " << r.HorzRes << "x" << r.VertRes;
  std::cout << "\nCopies: " << caps.Copies << "\n";
  return 0;
}

int PrintTestPage(TPrinter& printer, const std::string& name) {
  std::string device, driver, port;
  TDeviceModeHandle mode = 0;
  printer.SetPrinter(name, "", "", 0);
  printer.GetPrinter(device, driver, port, mode);
  printer.SetTitle("IxaPrinters test page");
  printer.BeginDoc();
  const HDC dc = printer.Handle();
  const std::u16string first = u"IxaPrinters test page 1 on " + Utf8ToUtf16(device);
  TextOutW(dc, 100, 100, first.data(), static_cast<int32_t>(first.size()));
  TDeviceMode next = *printer.LockDeviceMode(mode);
  next.dmFields |= DM_ORIENTATION;
  next.dmOrientation = DMORIENT_LANDSCAPE;
  EndPage(dc);
  ResetDC(dc, next);
  StartPage(dc);
  const std::u16string second = u"Page 2, landscape";
  TextOutW(dc, 100, 100, second.data(), static_cast<int32_t>(second.size()));
  printer.EndDoc();
  std::cout << "Printed 2 pages on " << device << "\n";
  return 0;
}

int Run(int argc, char** argv) {
  std::optional<std::string> capabilities, testPage;
  bool help = false, version = false;
  try {
    const std::vector<std::string> operands = ParseOptions(argc, argv, kOptions, [&](int id, const std::string& value) {
      switch (id) {
        case 'c': capabilities = value; break;
        case 't': testPage = value; break;
        case kHelpOption: help = true; break;
        case kVersionOption: version = true; break;
      }
    });
    if (!operands.empty()) throw EIxaUsage("extra operand '" + operands.front() + "'");
    if (capabilities && testPage) throw EIxaUsage("-c and -t cannot be combined");
  } catch (const EIxaUsage& e) {
    std::cerr << "IxaPrinters: " << e.what() << "\nTry 'IxaPrinters --help' for more information.\n";
    return 2;
  }
  if (help) {
    std::cout << kHelp;
    return 0;
  }
  if (version) {
    std::cout << "IxaPrinters (IxaPrint) 2.0\n";
    return 0;
  }
  try {
    TPrinter& printer = Printer();
    if (capabilities) return ShowCapabilities(printer, *capabilities);
    if (testPage) return PrintTestPage(printer, *testPage);
    const std::string def = printer.DefaultPrinterName();
    for (const std::string& name : printer.Printers()) std::cout << (name == def ? "* " : "  ") << name << "\n";
    return 0;
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}

}  // namespace

int main(int argc, char** argv) { return CheckedExitStatus("IxaPrinters", Run(argc, argv)); }
