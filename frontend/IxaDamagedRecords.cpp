#include "frontend/IxaDamagedRecords.h"

#include <cstdio>

#include "document/IxaFile.h"
#include "format/IxaFieldIO.h"

namespace ixa {

void ReportDamagedRecords(TIxaIxaFile& doc, const std::string& program, const std::string& fileName, bool strict) {
  doc.SetOnDamagedRecord([program, fileName, strict](int32_t page, const std::string& message) {
    if (strict) throw EIxaFileError(message + " (page " + std::to_string(page) + ")");
    // Standard output may carry the converted report; the warning goes apart
    // from it, and at once, so that it stands next to what it concerns.
    std::fflush(stdout);
    std::fprintf(stderr, "%s: warning: %s: page %d: %s\n", program.c_str(), fileName.c_str(), page, message.c_str());
    std::fflush(stderr);
  });
}

}  // namespace ixa
