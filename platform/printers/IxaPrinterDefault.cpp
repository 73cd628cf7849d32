// The process's printer object and the spooler calls that act on it.
#include "platform/dc/IxaGdi.h"
#include "platform/printers/IxaCupsPrinter.h"
#include "platform/printers/IxaPdfPrinter.h"
#include "platform/printers/IxaPrinter.h"

namespace ixa {

namespace {

std::unique_ptr<TPrinter>& Instance() {
  // The device-context tables come to life first, so that they are still
  // there when the printer's device contexts go at the program's end.
  static const bool tablesFirst = GetStockObject(BLACK_PEN) != 0;
  (void)tablesFirst;
  static std::unique_ptr<TPrinter> printer;
  return printer;
}

}  // namespace

TPrinter& Printer() {
  std::unique_ptr<TPrinter>& printer = Instance();
  if (!printer) {
    std::vector<std::unique_ptr<TIxaPrinterBackend>> backends;
    backends.push_back(CreateCupsPrinterBackend());
    backends.push_back(CreatePdfPrinterBackend());
    printer = std::make_unique<TPrinter>(std::move(backends));
  }
  return *printer;
}

std::unique_ptr<TPrinter> ReplacePrinter(std::unique_ptr<TPrinter> printer) {
  std::unique_ptr<TPrinter> old = std::move(Instance());
  Instance() = std::move(printer);
  return old;
}

int StartPage(HDC dc) { return Printer().StartPage(dc); }
int EndPage(HDC dc) { return Printer().EndPage(dc); }
int AbortDoc(HDC dc) { return Printer().AbortDoc(dc); }
bool ResetDC(HDC dc, const TDeviceMode& mode) { return Printer().ResetDC(dc, mode); }

}  // namespace ixa
