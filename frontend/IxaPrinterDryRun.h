// How a report's pages would land on one printer, worked out without
// printing: each page's recorded setup goes through the same steps a print
// run takes, and what the printer ends up with is set against what the page
// asked for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ixa {

class TIxaIxaFile;

struct TIxaSheetSetup {
  int32_t Paper = 0;  // Windows paper number
  std::u16string PaperName;
  double WidthInches = 0;  // as the page lies, orientation applied
  double HeightInches = 0;
  int32_t Orientation = 0;  // 1 portrait, 2 landscape
  int32_t Bin = 0;          // Windows bin number
  std::u16string BinName;
  int32_t Duplex = 0;  // 1 one-sided, 2 long edge, 3 short edge
};

struct TIxaPageLanding {
  int32_t Page = 0;
  bool HasSetup = false;  // false: the page records none and keeps the report's
  TIxaSheetSetup Asked;
  TIxaSheetSetup Landed;
  // The copies a print run makes of the page: those recorded, held to what
  // lp takes (1 to 9999).
  int32_t Copies = 1;
  // One sentence for each setting the printer cannot give the page.
  std::vector<std::string> Fallbacks;
};

// Makes printerName (exactly as the printer list spells it) the current
// printer and works out every page. Fails with EPrinter naming the printers
// there are when no printer has that name.
std::vector<TIxaPageLanding> DryRunOnPrinter(TIxaIxaFile& doc, const std::string& printerName);

// One line for a sheet: paper 9 "A4" (11.69 x 8.27 in), landscape, bin 7
// "Auto", one-sided.
std::string SheetText(const TIxaSheetSetup& sheet);

// "one-sided", "two-sided, long edge", "two-sided, short edge".
std::string DuplexName(int32_t duplex);

}  // namespace ixa
