#include "frontend/IxaPrintFile.h"

#include <signal.h>

#include <csignal>

#include "document/IxaFile.h"
#include "frontend/IxaDamagedRecords.h"
#include "output/IxaPrintDriver.h"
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

}  // namespace

void PrintIxaFile(const std::string& fileName, bool strict) {
  gSignal = 0;
  int caught = 0;
  {
    TSignalGuard guard;
    TIxaIxaFile document;
    document.LoadFromFile(fileName);
    ReportDamagedRecords(document, "IxaPrint", fileName, strict);
    if (gSignal == 0) {
      TIxaPrinter printer;
      auto watch = [](TIxaPrinter& p) {
        if (gSignal != 0) p.SetAbortPrinting(true);
      };
      printer.SetOnStatus(watch);
      printer.SetOnProcessMessages(watch);
      printer.LoadPages(document, 1, document.PageCount());
    }
    caught = gSignal;
  }  // the job is cancelled and the document's spill file removed by now
  // The printer object holds device contexts of the drawing layer; it goes
  // now, while that layer is certainly still there, not at process exit.
  ReplacePrinter(nullptr);
  if (caught != 0) Redeliver(caught);
}

}  // namespace ixa
