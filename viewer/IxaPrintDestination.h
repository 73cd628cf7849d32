// The print-destination dialog: which pages, how many copies, collated or
// not. The dialog's controls are values here; the window shows and edits them.
#pragma once

#include <cstdint>
#include <string>

namespace ixa {

class TIxaPreview;
class TIxaPrinterSetup;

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
};

}  // namespace ixa
