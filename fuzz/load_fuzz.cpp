// Loads arbitrary bytes as a report file. A file that loads is then asked
// for every page's printer setup and saved (which converts an older file to
// version 5.0), and what was saved must load again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "document/IxaFile.h"
#include "platform/IxaErrors.h"
#include "platform/IxaStream.h"
#include "printing/IxaSetup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ixa;
  TMemoryStream in;
  in.WriteBuffer(data, static_cast<int64_t>(size));
  in.SetPosition(0);
  TIxaIxaFile doc;
  try {
    doc.LoadFromStream(in);
  } catch (const EIxaError&) {
    return 0;  // refused with a message: what a broken file should get
  }
  for (int32_t page = 0; page <= doc.PageCount() + 1; ++page) {
    TIxaPrinterSetup setup;
    try {
      doc.GetPagePrinterInfo(setup, page);
    } catch (const EIxaError&) {
    }
  }
  // Playing every page on the recording surface belongs here once playback
  // exists.
  TMemoryStream saved;
  try {
    doc.SaveToStream(saved);
  } catch (const EIxaError&) {
    return 0;  // an older file with records that cannot be converted
  }
  saved.SetPosition(0);
  TIxaIxaFile back;
  back.LoadFromStream(saved);  // a file this system wrote must load: no catch
  if (back.PageCount() != doc.PageCount() || back.ObjectCount() != doc.ObjectCount()) std::abort();
  return 0;
}
