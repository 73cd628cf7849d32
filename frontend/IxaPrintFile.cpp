#include "frontend/IxaPrintFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "document/IxaFile.h"
#include "frontend/IxaDamagedRecords.h"
#include "frontend/IxaStandardStreams.h"
#include "output/IxaPrintDriver.h"
#include "platform/base/IxaErrors.h"
#include "platform/base/IxaSignalCleanup.h"
#include "platform/printers/IxaCupsPrinter.h"
#include "platform/printers/IxaPrinter.h"

namespace ixa {
namespace {

// The printer object holds device contexts of the drawing layer; it goes
// when its step is done, while that layer is certainly still there, not at
// process exit.
struct TDropPrinter {
  TDropPrinter() = default;
  TDropPrinter(const TDropPrinter&) = delete;
  TDropPrinter& operator=(const TDropPrinter&) = delete;
  ~TDropPrinter() { ReplacePrinter(nullptr); }
};

// The spooler's name of the printer asked for, as lp takes a name
// (TPrinter::FindPrinter). A name that is none of them is an error that
// lists them, so that nothing goes to a printer no one asked for.
std::string FindPrinter(TPrinter& printer, const std::string& name, const std::string& from) {
  std::string found = printer.FindPrinter(name);
  if (found.empty()) {
    std::string list;
    for (const std::string& n : printer.Printers()) list += (list.empty() ? "" : ", ") + n;
    throw EPrinter("The printer \"" + name + "\"" + (from.empty() ? "" : " (" + from + ")") +
                   " does not exist. Printers: " + (list.empty() ? "none" : list));
  }
  return found;
}

}  // namespace

void PreparePrint(TIxaPrintRequest& request) {
  const TDropPrinter drop;
  TPrinter& spooler = Printer();
  if (request.Printer.empty()) {
    const TIxaNamedPrinter named = CupsNamedDefault();
    if (!named.Name.empty()) {
      request.Printer = named.Name;
      request.PrinterFrom = NamedByText(named);
    }
  }
  if (!request.Printer.empty()) {
    request.Printer = FindPrinter(spooler, request.Printer, request.PrinterFrom);
  } else {
    // Nothing names a default: the spooler's, else the built-in printer.
    request.Printer = spooler.DefaultPrinterName();
    if (request.Printer.empty()) throw EPrinter("There is no printer");
  }
  request.JobOptions = spooler.CheckJobOptions(request.Printer, request.JobOptions);
}

TIxaPrintResult PrintIxaFile(const std::string& fileName, const TIxaPrintRequest& request) {
  TIxaPrintResult result;
  int caught = 0;
  {
    // On a failure the job is cancelled and the document's spill file
    // removed by the time the printer goes.
    const TDropPrinter drop;
    // Loading undoes nothing a signal could not: a signal ends it at once,
    // also while standard input keeps us waiting.
    TIxaIxaFile document;
    LoadReport(document, fileName);
    ReportDamagedRecords(document, "IxaPrint", fileName, request.Strict);
    TPrinter& spooler = Printer();
    spooler.ClearFinishedJobs();
    if (!request.Printer.empty()) spooler.SetPrinter(request.Printer, "", "", 0);
    spooler.SetJobOptions(request.JobOptions);
    // A spooler job cannot be cancelled from a signal handler: the first
    // signal only stops the run between pages, the job is cancelled as the
    // run unwinds, and the process then ends with that signal. A second
    // signal ends it at once.
    const TIxaDeferSignals defer;
    TIxaPrinter printer;
    auto watch = [](TIxaPrinter& p) {
      if (PendingSignal() != 0) p.SetAbortPrinting(true);
    };
    printer.SetOnStatus(watch);
    printer.SetOnWarning([&fileName](TIxaPrinter&, const std::string& message) {
      std::fflush(stdout);
      std::fprintf(stderr, "IxaPrint: warning: %s: %s\n", fileName.c_str(), message.c_str());
      std::fflush(stderr);
    });
    printer.SetOnProcessMessages(watch);
    printer.SetCopies(request.Copies);
    printer.SetTitle(request.Title);
    if (request.Pages) {
      // As lp does: a set of pages, printed in the report's order.
      std::vector<int32_t> pages = PagesOf(*request.Pages, document.PageCount());
      std::sort(pages.begin(), pages.end());
      printer.LoadPageList(document, pages);
    } else {
      printer.LoadPages(document, 1, document.PageCount());
    }
    result.Jobs = spooler.FinishedJobs();
    caught = PendingSignal();
  }
  if (caught != 0) EndWithSignal(caught);
  return result;
}

}  // namespace ixa
