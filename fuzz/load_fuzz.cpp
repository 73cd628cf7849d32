// Loads arbitrary bytes as a report file. A file that loads is then asked
// for every page's printer setup, every page is played on the recording
// surface, and it is saved (which converts an older file to version 5.0);
// what was saved must load again. Every refusal of the loader and every
// damaged record playback meets must say where in the file it is.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "document/IxaFile.h"
#include "platform/base/IxaErrors.h"
#include "platform/streams/IxaStream.h"
#include "platform/surfaces/IxaSurface.h"
#include "printing/IxaPrinterSetup.h"

namespace {

// A message about the file that names no place in it is a finding too.
void MustNameAnOffset(const std::string& message) {
  if (message == "ERROR: not an IXA file" || message == "This IXA File Version is not supported") return;
  if (message.find("offset ") == std::string::npos) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace ixa;
  TMemoryStream in;
  in.WriteBuffer(data, static_cast<int64_t>(size));
  in.SetPosition(0);
  TIxaIxaFile doc;
  try {
    doc.LoadFromStream(in);
  } catch (const EIxaError& e) {
    MustNameAnOffset(e.what());
    return 0;  // refused with a message: what a broken file should get
  }
  // As the programs do: a damaged record is reported and skipped.
  doc.SetOnDamagedRecord([](int32_t, const std::string& message) { MustNameAnOffset(message); });
  for (int32_t page = 0; page <= doc.PageCount() + 1; ++page) {
    TIxaPrinterSetup setup;
    try {
      doc.GetPagePrinterInfo(setup, page);
    } catch (const EIxaFileError& e) {
      MustNameAnOffset(e.what());
    } catch (const EIxaError&) {
    }
  }
  // A low resolution keeps drawing cheap; the log is all the surface keeps.
  static std::unique_ptr<TIxaRecordingSurface> surface = [] {
    TDevicePage devicePage;
    devicePage.DpiX = devicePage.DpiY = 72;
    auto s = CreateRecordingSurface(devicePage);
    s->StartPage(devicePage);
    return s;
  }();
  for (int32_t page = 1; page <= doc.PageCount(); ++page) {
    try {
      doc.PlayPage(surface->Handle(), page);
    } catch (const EIxaError&) {
    }
    surface->ClearLog();
  }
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
