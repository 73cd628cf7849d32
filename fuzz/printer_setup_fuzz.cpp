// The printer-setup record: any payload reads to a setup or fails with the
// stream's read error, and a setup that was read writes and reads back equal.
#include <cstddef>
#include <cstdint>

#include "platform/base/IxaErrors.h"
#include "platform/streams/IxaStream.h"
#include "printing/IxaPrinterSetup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ixa::TMemoryStream in;
  in.WriteBuffer(data, static_cast<int64_t>(size));
  in.SetPosition(0);
  ixa::TIxaPrinterSetup setup;
  try {
    if (!setup.ReadFromStream(in)) return 0;
  } catch (const ixa::EReadError&) {
    return 0;
  }
  ixa::TMemoryStream out;
  setup.WriteToStream(out);
  out.SetPosition(2);
  ixa::TIxaPrinterSetup again;
  if (!again.ReadFromStream(out) || !again.IsEqual(setup)) __builtin_trap();
  return 0;
}
