#include "frontend/IxaPrintFile.h"

#include <signal.h>

#include <strings.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "document/IxaFile.h"
#include "output/IxaPrintDriver.h"
#include "platform/base/IxaErrors.h"
#include "platform/printers/IxaPrinter.h"

namespace ixa {
namespace {

volatile std::sig_atomic_t gSignal = 0;

void OnSignal(int sig) { gSignal = sig; }

// Catches SIGINT and SIGTERM while it lives, so that an interrupted print
// cancels its job and leaves no temporary files; puts the old handlers back.
class TSignalGuard {
 public:
  TSignalGuard() {
    struct sigaction sa {};
    sa.sa_handler = OnSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;  // spooler writes carry on; the run looks between pages
    sigaction(SIGINT, &sa, &FOldInt);
    sigaction(SIGTERM, &sa, &FOldTerm);
  }
  ~TSignalGuard() {
    sigaction(SIGINT, &FOldInt, nullptr);
    sigaction(SIGTERM, &FOldTerm, nullptr);
  }
  TSignalGuard(const TSignalGuard&) = delete;
  TSignalGuard& operator=(const TSignalGuard&) = delete;

 private:
  struct sigaction FOldInt {};
  struct sigaction FOldTerm {};
};

// Ends the process the way the signal would have, now that nothing is left
// behind.
[[noreturn]] void Redeliver(int sig) {
  std::signal(sig, SIG_DFL);
  std::raise(sig);
  std::_Exit(128 + sig);
}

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
  gSignal = 0;
  int caught = 0;
  try {
    TPrinter& spooler = Printer();
    spooler.ClearFinishedJobs();
    if (!request.Printer.empty()) SelectPrinter(spooler, request.Printer, request.PrinterFrom);
    TSignalGuard guard;
    TIxaIxaFile document;
    document.LoadFromFile(fileName);
    if (gSignal == 0) {
      TIxaPrinter printer;
      auto watch = [](TIxaPrinter& p) {
        if (gSignal != 0) p.SetAbortPrinting(true);
      };
      printer.SetOnStatus(watch);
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
    caught = gSignal;
  } catch (...) {
    // The job is cancelled and the document's spill file removed by now.
    ReplacePrinter(nullptr);
    throw;
  }
  // The printer object holds device contexts of the drawing layer; it goes
  // now, while that layer is certainly still there, not at process exit.
  ReplacePrinter(nullptr);
  if (caught != 0) Redeliver(caught);
  return result;
}

}  // namespace ixa
