#include "frontend/IxaPrintFile.h"

#include "document/IxaFile.h"
#include "platform/IxaErrors.h"

namespace ixa {

void PrintIxaFile(const std::string& fileName) {
  TIxaIxaFile document;
  document.LoadFromFile(fileName);
  // The print driver is not part of this build yet; failing here keeps the
  // program from claiming a print it did not make. Once it is, this becomes:
  //   TIxaPrinter printer;
  //   printer.LoadPages(document, 1, document.PageCount());
  throw EIxaError("printing reports is not available in this build");
}

}  // namespace ixa
