#include "frontend/IxaPrintFile.h"

#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "document/IxaFile.h"
#include "frontend/IxaDamagedRecords.h"
#include "output/IxaPrintDriver.h"
#include "platform/base/IxaErrors.h"
#include "platform/base/IxaSignalCleanup.h"
#include "platform/printers/IxaPrinter.h"

namespace ixa {
namespace {

// Makes the printer asked for the current one. The spooler knows its queues
// whatever the case, as lp does; a name that is none of them is an error
// that lists them, so that nothing goes to a printer no one asked for.
void SelectPrinter(TPrinter& printer, const std::string& name, const std::string& from) {
  const std::vector<std::string>& names = printer.Printers();
  const std::string* found = nullptr;
  for (const std::string& n : names)
    if (n == name) found = &n;
  for (const std::string& n : names)
    if (found == nullptr && ::strcasecmp(n.c_str(), name.c_str()) == 0) found = &n;
  if (found == nullptr) {
    std::string list;
    for (const std::string& n : names) list += (list.empty() ? "" : ", ") + n;
    throw EPrinter("The printer \"" + name + "\"" + (from.empty() ? "" : " (" + from + ")") +
                   " does not exist. Printers: " + (list.empty() ? "none" : list));
  }
  printer.SetPrinter(*found, "", "", 0);
}

}  // namespace

std::string PrinterFromEnvironment(std::string& from) {
  const char* lpdest = std::getenv("LPDEST");
  if (lpdest != nullptr && *lpdest != '\0') {
    from = "$LPDEST";
    return lpdest;
  }
  const char* printer = std::getenv("PRINTER");
  if (printer != nullptr && *printer != '\0' && std::strcmp(printer, "lp") != 0) {
    from = "$PRINTER";
    return printer;
  }
  from.clear();
  return {};
}

TIxaPrintResult PrintIxaFile(const std::string& fileName, const TIxaPrintRequest& request) {
  TIxaPrintResult result;
  int caught = 0;
  try {
    TPrinter& spooler = Printer();
    spooler.ClearFinishedJobs();
    if (!request.Printer.empty()) SelectPrinter(spooler, request.Printer, request.PrinterFrom);
    // A spooler job cannot be cancelled from a signal handler: the first
    // signal only stops the run between pages, the job is cancelled and the
    // spill file removed as the run unwinds, and the process then ends with
    // that signal. A second signal ends it at once.
    const TIxaDeferSignals defer;
    TIxaIxaFile document;
    document.LoadFromFile(fileName);
    ReportDamagedRecords(document, "IxaPrint", fileName, request.Strict);
    if (PendingSignal() == 0) {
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
      if (request.Pages) {
        // As lp does: a set of pages, printed in the report's order.
        std::vector<int32_t> pages = PagesOf(*request.Pages, document.PageCount());
        std::sort(pages.begin(), pages.end());
        printer.LoadPageList(document, pages);
      } else {
        printer.LoadPages(document, 1, document.PageCount());
      }
      result.Jobs = spooler.FinishedJobs();
    }
    caught = PendingSignal();
  } catch (...) {
    // The job is cancelled and the document's spill file removed by now.
    ReplacePrinter(nullptr);
    throw;
  }
  // The printer object holds device contexts of the drawing layer; it goes
  // now, while that layer is certainly still there, not at process exit.
  ReplacePrinter(nullptr);
  if (caught != 0) EndWithSignal(caught);
  return result;
}

}  // namespace ixa
