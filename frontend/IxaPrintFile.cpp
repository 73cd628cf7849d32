#include "frontend/IxaPrintFile.h"

#include "document/IxaFile.h"
#include "frontend/IxaDamagedRecords.h"
#include "output/IxaPrintDriver.h"
#include "platform/base/IxaSignalCleanup.h"
#include "platform/printers/IxaPrinter.h"

namespace ixa {

void PrintIxaFile(const std::string& fileName, bool strict) {
  int caught = 0;
  {
    // A spooler job cannot be cancelled from a signal handler: the first
    // signal only stops the run between pages, the job is cancelled and the
    // spill file removed as the run unwinds, and the process then ends with
    // that signal. A second signal ends it at once.
    const TIxaDeferSignals defer;
    TIxaIxaFile document;
    document.LoadFromFile(fileName);
    ReportDamagedRecords(document, "IxaPrint", fileName, strict);
    if (PendingSignal() == 0) {
      TIxaPrinter printer;
      auto watch = [](TIxaPrinter& p) {
        if (PendingSignal() != 0) p.SetAbortPrinting(true);
      };
      printer.SetOnStatus(watch);
      printer.SetOnProcessMessages(watch);
      printer.LoadPages(document, 1, document.PageCount());
    }
    caught = PendingSignal();
  }  // the job is cancelled and the document's spill file removed by now
  // The printer object holds device contexts of the drawing layer; it goes
  // now, while that layer is certainly still there, not at process exit.
  ReplacePrinter(nullptr);
  if (caught != 0) EndWithSignal(caught);
}

}  // namespace ixa
