// Loading a report file and printing every page of it: the one step of the
// IxaPrint program that needs the document and the print driver.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frontend/IxaPageRange.h"
#include "platform/printers/IxaPrinterBackend.h"

namespace ixa {

// What the command line asks of a print beyond the file.
struct TIxaPrintRequest {
  // The printer asked for, and what asked for it ("-d", "$PRINTER"), for
  // the message when there is no such printer; empty: the default printer.
  // PreparePrint settles it.
  std::string Printer;
  std::string PrinterFrom;
  // The jobs' title; empty: the report's description.
  std::string Title;
  // The user's job options (-o); PreparePrint puts them as the printer
  // takes them.
  TJobOptions JobOptions;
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

// Settles the printer of every file of a run before anything is printed:
// the one -d names, else the default the environment or an lpoptions file
// names (as lp finds it), else the spooler's default, else the built-in
// "Print to PDF" printer. Fails with EPrinter when the printer named does
// not exist, listing those there are, or does not take one of the job
// options, saying what it takes.
void PreparePrint(TIxaPrintRequest& request);

// Loads the named IXA file ("-": standard input) and prints its pages as
// asked, on the printer PreparePrint settled. Fails with an
// exception carrying the message when either step fails; with EPrinter
// listing the printers there are when the printer asked for is not one of
// them, before anything is printed; with EIxaPageRange when the pages asked
// for are not in the report.
TIxaPrintResult PrintIxaFile(const std::string& fileName, const TIxaPrintRequest& request = {});

}  // namespace ixa
