// The built-in printer "Print to PDF": every job becomes a PDF file in the
// working directory, named after the job title; the job option outputfile
// names the file, or the folder for it.
#pragma once

#include <memory>
#include <string>

#include "platform/printers/IxaPrinterBackend.h"

namespace ixa {

inline constexpr const char* PdfPrinterName = "Print to PDF";
// The one job option of the built-in printer: the PDF file to write (an
// existing one is replaced when the job is complete), or an existing folder
// to write it in under the name the title gives.
inline constexpr const char* PdfOutputFileOption = "outputfile";

std::unique_ptr<TIxaPrinterBackend> CreatePdfPrinterBackend();

// Whether a finished job names its file on standard error, as a spooler's
// job id is told; on unless a program told to be silent turns it off.
void SetPdfPrinterNamesFiles(bool value);
// Fails with EPrinter saying why when path can be neither: a folder that
// is not there, or a file in one that is not there.
void CheckOutputFile(const std::string& path);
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
