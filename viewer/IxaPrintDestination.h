// The print-destination dialog: which pages, how many copies, collated or
// not. The dialog's controls are values here; the window shows and edits them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "viewer/IxaPreview.h"

namespace ixa {

class TIxaPrinterSetup;

// True when both put a page out alike: the same paper, orientation, tray and
// two-sided mode. Copies, collation and the rest do not count.
bool SamePageSettings(const TIxaPrinterSetup& a, const TIxaPrinterSetup& b);

// The printer a job from the dialog goes to, as the dialog names it: for the
// built-in PDF printer also where its file goes, and, while the printer is
// the default that stands in for one the user's settings name but that does
// not exist, a warning that says so.
std::string PrintDestinationPrinterText();

struct TIxaPrintDestinationTexts {
  static constexpr const char* Caption = "Report Destination";
  static constexpr const char* Copies = "Copies";
  static constexpr const char* Collate = "Collate";
  static constexpr const char* Range = "Range";
  static constexpr const char* All = "All";
  static constexpr const char* CurrentPage = "Current Page";
  static constexpr const char* Pages = "Pages";
  static constexpr const char* From = "From";
  static constexpr const char* To = "To";
  static constexpr const char* Print = "&Print";
  static constexpr const char* Cancel = "&Cancel";
  static constexpr const char* PrinterSetup = "Printer &Setup";
};

enum class TIxaPrintRange { All, Current, Pages };

class TIxaPrintDestination {
 public:
  TIxaPrintDestination();
  ~TIxaPrintDestination();
  TIxaPrintDestination(const TIxaPrintDestination&) = delete;
  TIxaPrintDestination& operator=(const TIxaPrintDestination&) = delete;

  // Set by the caller before the dialog shows.
  TIxaPreview* Preview = nullptr;
  TIxaPrinterSetup* IxaPrinterSetup = nullptr;
  // Read by the caller after OK; 0 means the first or the last page.
  int32_t StartPage = 0;
  int32_t EndPage = 0;

  // The controls.
  std::string CopiesText;
  bool CollatedCopies = false;
  TIxaPrintRange Range = TIxaPrintRange::All;
  std::string StartRangeText;
  std::string EndRangeText;
  bool RangeEditsEnabled = false;

  // Fills the controls from the setup; the range choice stays.
  void FormShow();
  void RangeAllClick();
  void RangeCurrentClick();
  void RangePagesClick();
  // Reads the printer's settings, writes copies and collation to the setup
  // and the printer, then the range. Raises EConvertError for a copies or
  // range text that is no number; the dialog then stays open.
  void PrintClick();
  // The job to run once PrintClick has succeeded: the range and the copies
  // chosen. Each page keeps its own paper, orientation, tray and two-sided
  // mode unless one of those was changed (in the printer setup) since the
  // dialog showed; then they hold for every page.
  TIxaPrintRun Run() const;

 private:
  // The setup as the dialog showed it.
  std::unique_ptr<TIxaPrinterSetup> FShown;
};

}  // namespace ixa
