#include "frontend/IxaPrintFile.h"

#include "platform/IxaErrors.h"

namespace ixa {

void PrintIxaFile(const std::string&) {
  // The report document and the print driver are not part of this build yet;
  // failing here keeps the program from claiming a print it did not make.
  // Once they are, this becomes:
  //   TIxaIxaFile document;
  //   document.LoadFromFile(fileName);
  //   TIxaPrinter printer;
  //   printer.LoadPages(document, 1, document.PageCount());
  throw EIxaError("loading report files is not available in this build");
}

}  // namespace ixa
