/*
 * Keeps lists of what the chosen printer offers with an index into each, and turns the indexes
 * back into setup values on OK. Choosing a printer makes it current at once, because its lists are
 * read from the current printer, so Cancel has to switch back. Fill rebuilds the lists and resets
 * the indexes, and the wanted values are therefore looked up again after it.
 */
#include "viewer/IxaPrinterSetupDialog.h"

#include <algorithm>

#include "platform/printers/IxaPrinter.h"
#include "platform/text/IxaTextConversion.h"
#include "printing/IxaPrinterInfo.h"
#include "printing/IxaPrinterSetup.h"

namespace ixa {
namespace {

constexpr int32_t CustomPaper = 256;  // a size of the caller's own: no entry of a list

// A value that is not offered gives the first entry: with papers 1 and 9 in the list, 5 gives
// index 0. Only an empty list gives -1.
int IndexOf(const std::vector<TIxaSetupChoice>& list, int32_t value) {
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i].Value == value) return static_cast<int>(i);
  return list.empty() ? -1 : 0;
}

int32_t ValueAt(const std::vector<TIxaSetupChoice>& list, int index) {
  return index >= 0 && index < static_cast<int>(list.size()) ? list[index].Value : 0;
}

}  // namespace

TIxaPrinterSetupDialog::TIxaPrinterSetupDialog(TIxaPrinterSetup* setup)
    : FSetup(setup), FPrinters(Printer().Printers()) {
  FStartIndex = FPrinters.empty() ? -1 : Printer().PrinterIndex();
  FPrinterIndex = FStartIndex;
  Fill();
  if (FSetup == nullptr) return;
  Paper = IndexOf(FPapers, FSetup->PaperSize());
  Orientation = IndexOf(FOrientations, FSetup->Orientation());
  Bin = IndexOf(FBins, FSetup->Source());
  Duplex = IndexOf(FDuplexes, FSetup->Duplex());
}

void TIxaPrinterSetupDialog::SelectPrinter(int index) {
  if (index < 0 || index >= static_cast<int>(FPrinters.size()) || index == FPrinterIndex) return;
  // Values are kept, not indexes, and are read before Fill replaces the lists: the same bin may
  // stand at index 2 for one printer and at 0 for the next.
  const int32_t paper = ValueAt(FPapers, Paper), orientation = ValueAt(FOrientations, Orientation);
  const int32_t bin = ValueAt(FBins, Bin), duplex = ValueAt(FDuplexes, Duplex);
  Printer().SetPrinterIndex(index);
  FPrinterIndex = index;
  Fill();
  Paper = IndexOf(FPapers, paper);
  Orientation = IndexOf(FOrientations, orientation);
  Bin = IndexOf(FBins, bin);
  Duplex = IndexOf(FDuplexes, duplex);
}

void TIxaPrinterSetupDialog::Fill() {
  FPapers.clear();
  FBins.clear();
  FOrientations = {{"Portrait", 1}, {"Landscape", 2}};
  FDuplexes = {{"One-sided", 1}};
  Paper = Orientation = Bin = Duplex = 0;
  if (FPrinterIndex < 0) return;
  const TIxaPrinterInfo info;
  for (const TIxaPaper& p : info.PaperList())
    if (p.PaperNum != CustomPaper) FPapers.push_back({Utf16ToUtf8(p.PaperName), p.PaperNum});
  for (const TIxaBinInfo& b : info.BinList()) FBins.push_back({Utf16ToUtf8(b.binName), b.binNumber});
  if (info.Duplex()) {
    FDuplexes.push_back({"Two-sided, long edge", 2});
    FDuplexes.push_back({"Two-sided, short edge", 3});
  }
  // An index of -1 makes Ok leave the setup's own paper or bin alone instead of writing 0 over it.
  if (FPapers.empty()) Paper = -1;
  if (FBins.empty()) Bin = -1;
}

void TIxaPrinterSetupDialog::Ok() {
  if (FSetup == nullptr) return;
  if (Paper >= 0) {
    FSetup->SetPaperSize(ValueAt(FPapers, Paper));
    FSetup->SetFormName(Utf8ToUtf16(FPapers[Paper].Caption));
  }
  FSetup->SetOrientation(ValueAt(FOrientations, Orientation));
  if (Bin >= 0) FSetup->SetSource(ValueAt(FBins, Bin));
  FSetup->SetDuplex(ValueAt(FDuplexes, Duplex));
  FSetup->SetData();
  // Reading back after the write brings the settings the printer now reports into the setup.
  FSetup->GetData();
}

void TIxaPrinterSetupDialog::Cancel() {
  if (FStartIndex >= 0 && FPrinterIndex != FStartIndex) Printer().SetPrinterIndex(FStartIndex);
  FPrinterIndex = FStartIndex;
  // Comes after the switch, so that the setup is read from the restored printer.
  if (FSetup != nullptr) FSetup->GetData();
}

}  // namespace ixa
