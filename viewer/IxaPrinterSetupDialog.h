// The printer-setup dialog: every printer the printer layer knows, and for
// the chosen one its own papers, bins and two-sided modes, from its
// capabilities, with the orientations; OK writes the choice through the
// report's printer setup, Cancel leaves the printer that was current.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ixa {

class TIxaPrinterSetup;

struct TIxaSetupChoice {
  std::string Caption;
  int32_t Value = 0;  // the Windows number: paper, orientation, bin, duplex mode
};

class TIxaPrinterSetupDialog {
 public:
  // Shows the current printer, with the setup's values chosen where that
  // printer offers them. setup may be null: only the printer is chosen then.
  explicit TIxaPrinterSetupDialog(TIxaPrinterSetup* setup);

  const std::vector<std::string>& Printers() const { return FPrinters; }
  int PrinterIndex() const { return FPrinterIndex; }
  // Makes that printer current and lists what it offers; a choice the new
  // printer also offers stays, another falls back to its first entry.
  void SelectPrinter(int index);

  const std::vector<TIxaSetupChoice>& Papers() const { return FPapers; }
  const std::vector<TIxaSetupChoice>& Orientations() const { return FOrientations; }
  const std::vector<TIxaSetupChoice>& Bins() const { return FBins; }
  const std::vector<TIxaSetupChoice>& Duplexes() const { return FDuplexes; }
  // Indexes into the lists; -1 while a list is empty.
  int Paper = -1;
  int Orientation = -1;
  int Bin = -1;
  int Duplex = -1;

  // Writes the choices to the setup and the setup to the printer.
  void Ok();
  // Puts back the printer that was current when the dialog opened.
  void Cancel();

 private:
  void Fill();

  TIxaPrinterSetup* FSetup;
  std::vector<std::string> FPrinters;
  int FPrinterIndex = -1;
  int FStartIndex = -1;
  std::vector<TIxaSetupChoice> FPapers, FOrientations, FBins, FDuplexes;
};

}  // namespace ixa
