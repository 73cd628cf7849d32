// Loading a report file and printing every page of it: the one step of the
// IxaPrint program that needs the document and the print driver.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frontend/IxaPageRange.h"

namespace ixa {

// What the command line asks of a print beyond the file.
struct TIxaPrintRequest {
  // The printer asked for, and what asked for it ("-d", "$PRINTER"), for
  // the message when there is no such printer; empty: the default printer.
  std::string Printer;
  std::string PrinterFrom;
  // Copies of every page; 0 takes the copies recorded with the pages.
  int32_t Copies = 0;
  // The pages to print, in the report's order; none: every page.
  std::optional<std::vector<TIxaPageSpan>> Pages;
  // A damaged record fails the print instead of being skipped with a warning.
  bool Strict = false;
};

struct TIxaPrintResult {
  // The spooler's names of the jobs sent, as lp gives them ("queue-42"),
  // which name the printer too. The built-in PDF printer has none: it says
  // where its file went itself.
  std::vector<std::string> Jobs;
};

// The printer a print with no -d goes to: $LPDEST, else $PRINTER (unless
// it is "lp", which the spooler takes for no choice), else none, which is
// the spooler's default. from tells which variable named it.
std::string PrinterFromEnvironment(std::string& from);

// Loads the named IXA file and prints its pages as asked. Fails with an
// exception carrying the message when either step fails; with EPrinter
// listing the printers there are when the printer asked for is not one of
// them, before anything is printed; with EIxaPageRange when the pages asked
// for are not in the report.
TIxaPrintResult PrintIxaFile(const std::string& fileName, const TIxaPrintRequest& request = {});

}  // namespace ixa
