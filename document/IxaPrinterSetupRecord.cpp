// The printer-setup record on a document's record stream.
#include "document/IxaFile.h"
#include "printing/IxaPrinterSetup.h"

namespace ixa {

bool TIxaPrinterSetup::ReadFromIxaFile(TIxaFile& af) { return ReadFromStream(af.Stream()); }

void TIxaPrinterSetup::WriteToIxaFile(TIxaFile& af) const { WriteToStream(af.Stream()); }

}  // namespace ixa
