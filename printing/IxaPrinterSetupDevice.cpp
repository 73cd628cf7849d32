// The printer setup against the current printer: applying the set settings,
// reading back what the printer took and its unprintable margins.
#include "platform/dc/IxaGdi.h"
#include "platform/printers/IxaPrinter.h"
#include "printing/IxaPrinterInfo.h"
#include "printing/IxaPrinterSetup.h"

namespace ixa {

int TIxaPrinterSetup::PrinterCount() const {
  TPrinter& printer = Printer();
  const int count = static_cast<int>(printer.Printers().size());
  return printer.DefaultPrinterName().empty() ? 0 : count;
}

int TIxaPrinterSetup::PixelsPerInchX() const { return GetDeviceCaps(Printer().Handle(), LOGPIXELSX); }

int TIxaPrinterSetup::PixelsPerInchY() const { return GetDeviceCaps(Printer().Handle(), LOGPIXELSY); }

void TIxaPrinterSetup::SetData() { DoSetData(false); }

void TIxaPrinterSetup::SetDataReset() { DoSetData(true); }

void TIxaPrinterSetup::DoSetData(bool reset) {
  CopyToPrinterSettings();
  if (InstalledPrinterCount() > 0) FPrinterSettings->SetValues(reset);
  GetData();
}

void TIxaPrinterSetup::GetData() {
  if (InstalledPrinterCount() == 0) return;
  FPrinterSettings->GetValues();
  CopyFromPrinterSettings();
  const HDC dc = Printer().Handle();
  const int ox = GetDeviceCaps(dc, PHYSICALOFFSETX);
  const int oy = GetDeviceCaps(dc, PHYSICALOFFSETY);
  const int w = GetDeviceCaps(dc, HORZRES);
  const int h = GetDeviceCaps(dc, VERTRES);
  const int pw = GetDeviceCaps(dc, PHYSICALWIDTH);
  const int ph = GetDeviceCaps(dc, PHYSICALHEIGHT);
  const int dx = GetDeviceCaps(dc, LOGPIXELSX);
  const int dy = GetDeviceCaps(dc, LOGPIXELSY);
  // A device that gives no resolution has no margins to tell.
  if (dx <= 0 || dy <= 0) return;
  FLeftPrintArea = static_cast<double>(ox) / dx;
  FTopPrintArea = static_cast<double>(oy) / dy;
  FRightPrintArea = static_cast<double>(pw - (ox + w)) / dx;
  FBottomPrintArea = static_cast<double>(ph - (oy + h)) / dy;
}

}  // namespace ixa
