#include "viewer/IxaPrintDestination.h"

#include "printing/IxaPrinterSetup.h"
#include "viewer/IxaIntegerText.h"
#include "viewer/IxaPreview.h"

namespace ixa {

void TIxaPrintDestination::FormShow() {
  StartRangeText.clear();
  EndRangeText.clear();
  if (IxaPrinterSetup != nullptr) {
    CopiesText = std::to_string(IxaPrinterSetup->Copies());
    CollatedCopies = IxaPrinterSetup->CollatedCopies();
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
    IxaPrinterSetup->GetData();
    IxaPrinterSetup->SetCollatedCopies(CollatedCopies);
    IxaPrinterSetup->SetCopies(StrToInt(TrimTrailing(CopiesText)));
    IxaPrinterSetup->SetData();
  }
  switch (Range) {
    case TIxaPrintRange::All: StartPage = EndPage = 0; break;
    case TIxaPrintRange::Current: StartPage = EndPage = Preview != nullptr ? Preview->Page() : 0; break;
    case TIxaPrintRange::Pages:
      if (IsBlank(StartRangeText)) StartRangeText = "0";
      if (IsBlank(EndRangeText)) EndRangeText = "0";
      StartPage = StrToInt(TrimTrailing(StartRangeText));
      EndPage = StrToInt(TrimTrailing(EndRangeText));
      break;
  }
}

}  // namespace ixa
