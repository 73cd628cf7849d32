// The printer-setup record on a document's record stream.
#include "document/IxaFile.h"
#include "document/IxaRecordProblems.h"
#include "format/IxaFieldIO.h"
#include "printing/IxaPrinterSetup.h"

namespace ixa {

bool TIxaPrinterSetup::ReadFromIxaFile(TIxaFile& af) { return ReadFromStream(af.Stream()); }

void TIxaPrinterSetup::WriteToIxaFile(TIxaFile& af) const { WriteToStream(af.Stream()); }

bool TIxaIxaFile::ReadSetupRecord(TIxaPrinterSetup& aps, const TIxaPrinterSetupRecord& record, int64_t at) {
  // The items are read from a copy the record's length frames, so that what
  // they claim cannot reach into the records after it.
  TMemoryStream items;
  TIxaFieldWriter(items).I32(record.Setup.Length);
  items.WriteBuffer(record.Setup.Bytes.data(), static_cast<int64_t>(record.Setup.Bytes.size()));
  items.SetPosition(0);
  try {
    return aps.ReadFromStream(items);
  } catch (const EReadError& e) {
    throw EIxaFileError(RecordReader().DamagedText("printer setup record at " + RecordOffsetText(*this, at) +
                                                   " cannot be read (" + e.what() + ")"));
  }
}

}  // namespace ixa
