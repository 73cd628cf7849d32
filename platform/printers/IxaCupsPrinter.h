// Printers of the CUPS spooler (libcups): its destinations, what they
// support, and jobs streamed to it as PDF while they are drawn.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/printers/IxaPrinterBackend.h"

namespace ixa {

std::unique_ptr<TIxaPrinterBackend> CreateCupsPrinterBackend();

// The job options a device mode becomes on a queue with those capabilities:
// medium, input slot, sides, quality, colour mode, resolution where the queue
// offers it, and always one copy. Only fields whose mask bit is set count.
// An unknown paper or bin number fails with EPrinter.
std::vector<std::pair<std::string, std::string>> CupsJobOptions(const TDeviceMode& mode,
                                                                const TPrinterCapabilities& caps);

}  // namespace ixa
