// Lists the printers the printer layer sees, the default marked with '*';
// with -c NAME what that printer can do, with the Windows numbers the report
// files use; with -t NAME prints a two-page test job there (the second page
// turned to landscape).
#include <cstring>
#include <iostream>

#include "frontend/IxaStandardOutput.h"
#include "platform/base/IxaErrors.h"
#include "platform/dc/IxaGdi.h"
#include "platform/printers/IxaPrinter.h"
#include "platform/text/IxaTextConversion.h"

using namespace ixa;

namespace {

int Run(int argc, char** argv) {
  try {
    TPrinter& printer = Printer();
    if (argc == 3 && std::strcmp(argv[1], "-c") == 0) {
      const TPrinterCapabilities caps = printer.DeviceCapabilities(argv[2]);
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
    if (argc == 3 && std::strcmp(argv[1], "-t") == 0) {
      std::string device, driver, port;
      TDeviceModeHandle mode = 0;
      printer.SetPrinter(argv[2], "", "", 0);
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
    if (argc != 1) {
      std::cerr << "usage: IxaPrinters [-c PRINTER | -t PRINTER]\n";
      return 2;
    }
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
