// The built-in printer "Print to PDF": every job becomes a PDF file in the
// working directory, named after the job title.
#pragma once

#include <memory>
#include <string>

#include "platform/printers/IxaPrinterBackend.h"

namespace ixa {

inline constexpr const char* PdfPrinterName = "Print to PDF";

std::unique_ptr<TIxaPrinterBackend> CreatePdfPrinterBackend();

// The file name a job title becomes: characters unsafe in file names
// replaced, ".pdf" added; never empty.
std::string PdfFileNameForTitle(const std::string& title);
// The first of "NAME.pdf", "NAME (2).pdf", ... in folder that does not exist,
// created empty and exclusively; its path.
std::string CreateUniquePdfFile(const std::string& folder, const std::string& title);
// The system's paper (libpaper's setting) as a Windows paper number; Letter
// when none is configured or it is not one we know.
int SystemPaperNumber();

}  // namespace ixa
