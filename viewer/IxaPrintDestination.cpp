/*
 * Turns the dialog's texts and choices into a print job. The order is FormShow, PrintClick, Run:
 * FormShow keeps a copy of the setup, PrintClick stores the copies and the page range, and Run
 * compares that copy with the setup as it then stands to decide whether one set of page settings
 * holds for the whole job. The preview and the setup belong to the caller, and either may be null.
 */
#include "viewer/IxaPrintDestination.h"

#include <cmath>
#include <filesystem>

#include "platform/printers/IxaPdfPrinter.h"
#include "platform/printers/IxaPrinter.h"
#include "printing/IxaPrinterSetup.h"
#include "viewer/IxaIntegerText.h"
#include "viewer/IxaPreview.h"

namespace ixa {

bool SamePageSettings(const TIxaPrinterSetup& a, const TIxaPrinterSetup& b) {
  // A standard paper is named by its number; the inches tell custom sizes apart.
  const TPaperInches pa = PaperInchesOf(a);
  const TPaperInches pb = PaperInchesOf(b);
  // In inches: widths of 8.5 and 8.504 count as equal, 8.5 and 8.52 do not, so a small rounding
  // difference does not pass for another paper.
  constexpr double Tolerance = 0.01;
  return a.PaperSize() == b.PaperSize() && std::abs(pa.Width - pb.Width) < Tolerance &&
         std::abs(pa.Length - pb.Length) < Tolerance && a.Orientation() == b.Orientation() &&
         a.Source() == b.Source() && a.Duplex() == b.Duplex();
}

std::string PrintDestinationPrinterText() {
  TPrinter& printer = Printer();
  const int index = printer.PrinterIndex();
  const std::vector<std::string>& names = printer.Printers();
  // The negative test comes before the cast, which would turn -1 into a huge size_t.
  if (index < 0 || static_cast<size_t>(index) >= names.size()) return "Printer: none";
  const std::string& name = names[static_cast<size_t>(index)];
  std::string line = "Printer: " + name;
  if (name == PdfPrinterName) {
    // With an error code, a current folder that cannot be read does not throw; its line is just
    // left out.
    std::error_code error;
    const std::string folder = std::filesystem::current_path(error).string();
    if (!error) line += "\n(a PDF file named after the report, in " + folder + ")";
  }
  // Once another printer is chosen, the missing one is no longer the point.
  if (name == printer.DefaultPrinterName())
    if (const std::string missing = printer.MissingDefaultWarning(); !missing.empty())
      line += "\nWarning: " + missing + ".";
  return line;
}

TIxaPrintDestination::TIxaPrintDestination() : FShown(std::make_unique<TIxaPrinterSetup>()) {}

TIxaPrintDestination::~TIxaPrintDestination() = default;

void TIxaPrintDestination::FormShow() {
  StartRangeText.clear();
  EndRangeText.clear();
  if (IxaPrinterSetup != nullptr) {
    CopiesText = std::to_string(IxaPrinterSetup->Copies());
    CollatedCopies = IxaPrinterSetup->CollatedCopies();
    FShown->Assign(IxaPrinterSetup);
  }
  StartPage = 0;
  EndPage = 0;
}

void TIxaPrintDestination::RangeAllClick() {
  Range = TIxaPrintRange::All;
  StartRangeText.clear();
  EndRangeText.clear();
  RangeEditsEnabled = false;
}

void TIxaPrintDestination::RangeCurrentClick() {
  // This also sets the range to All, so Current has to be set after it.
  RangeAllClick();
  Range = TIxaPrintRange::Current;
}

void TIxaPrintDestination::RangePagesClick() {
  Range = TIxaPrintRange::Pages;
  RangeEditsEnabled = true;
  if (Preview == nullptr) {
    StartRangeText.clear();
    EndRangeText.clear();
    return;
  }
  StartRangeText = "1";
  EndRangeText = std::to_string(Preview->PageCount());
}

void TIxaPrintDestination::PrintClick() {
  if (IxaPrinterSetup != nullptr) {
    // The setup takes in the printer's present settings first, so that the two setters change
    // those and SetData sends back the rest as it was. A copies text that is no number throws
    // before SetData, and the page range then keeps its old values.
    IxaPrinterSetup->GetData();
    IxaPrinterSetup->SetCollatedCopies(CollatedCopies);
    IxaPrinterSetup->SetCopies(StrToInt(TrimTrailing(CopiesText)));
    IxaPrinterSetup->SetData();
  }
  switch (Range) {
    case TIxaPrintRange::All: StartPage = EndPage = 0; break;
    case TIxaPrintRange::Current: StartPage = EndPage = Preview != nullptr ? Preview->Page() : 0; break;
    case TIxaPrintRange::Pages:
      // A blank edit is an open end: blank and 5 become 0 and 5, which prints from the first page
      // to page 5.
      if (IsBlank(StartRangeText)) StartRangeText = "0";
      if (IsBlank(EndRangeText)) EndRangeText = "0";
      StartPage = StrToInt(TrimTrailing(StartRangeText));
      EndPage = StrToInt(TrimTrailing(EndRangeText));
      break;
  }
}

TIxaPrintRun TIxaPrintDestination::Run() const {
  TIxaPrintRun run;
  run.StartPage = StartPage;
  run.EndPage = EndPage;
  if (IxaPrinterSetup != nullptr) {
    run.Copies = IxaPrinterSetup->Copies();
    // Two copies instead of one leave this false; a change from portrait to landscape makes it
    // true.
    run.IgnorePrinterSettings = !SamePageSettings(*FShown, *IxaPrinterSetup);
  }
  return run;
}

}  // namespace ixa
