// PDF documents: written to a sink as they are drawn, or to a file.
#include <cairo-pdf.h>

#include <cstdio>
#include <ctime>
#include <fstream>

#include "platform/base/IxaErrors.h"
#include "platform/surfaces/IxaCairoDocumentSurface.h"

namespace ixa {

namespace {

cairo_surface_t* CreatePdfStream(cairo_write_func_t write, void* closure, double widthPoints, double heightPoints) {
  // On failure cairo returns an inert surface in an error state, not null, so the metadata call
  // below needs no check.
  cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(write, closure, widthPoints, heightPoints);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "IxaPrint");
  return surface;
}

void StartPdfPage(cairo_surface_t* surface, const TDevicePage&, const TPageGeometry& g) {
  // Cairo wants the size set before anything is drawn on the page.
  cairo_pdf_surface_set_size(surface, g.WidthPoints, g.HeightPoints);
}

void SetPdfTitle(cairo_surface_t* surface, const char* title) {
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title);
}

void SetPdfDate(cairo_surface_t* surface, int64_t seconds) {
  const auto time = static_cast<std::time_t>(seconds);
  std::tm utc{};
  // UTC, to agree with the Z in the format and not vary with the machine's time zone: 0 seconds
  // gives 1970-01-01T00:00:00Z.
  gmtime_r(&time, &utc);
  char iso[32];
  std::strftime(iso, sizeof iso, "%Y-%m-%dT%H:%M:%SZ", &utc);
  cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATE_DATE, iso);
}

constexpr TCairoDocumentFormat kPdf{&CreatePdfStream, &StartPdfPage, true, true, &SetPdfTitle, &SetPdfDate};

// A PDF written to a file; the file is removed when the document is
// abandoned or destroyed unfinished.
class TPdfFileSurface : public TIxaSurface {
 public:
  TPdfFileSurface(const std::string& fileName, const TDevicePage& first) : FFileName(fileName) {
    FFile.open(fileName, std::ios::binary | std::ios::trunc);
    if (!FFile) throw EFCreateError(fileName, "cannot be created");
    // The sink keeps this pointer as long as FInner lives. FFile is declared before FInner and so
    // destroyed after it, which keeps late writes valid; swapping the two members would break
    // that.
    auto* file = &FFile;
    try {
      FInner = CreatePdfSurface(
          [file, fileName](const uint8_t* data, size_t size) {
            file->write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
            // An ofstream reports failure only through its state, so the sink turns it into an
            // exception.
            if (!*file) throw EWriteError("Could not write to " + fileName);
          },
          first);
    } catch (...) {
      // The destructor does not run when a constructor throws, and Discard needs an FInner that
      // does not exist yet, so the cleanup is done by hand.
      FFile.close();
      std::remove(fileName.c_str());
      throw;
    }
    FHandle = FInner->Handle();
    FPage = first;
  }
  ~TPdfFileSurface() override {
    FHandle = 0;  // the inner surface owns the context
    if (!FDone) Discard();
  }
  void StartPage(const TDevicePage& devicePage) override {
    FInner->StartPage(devicePage);
    // Set after the inner call, so a page that it refuses with an exception leaves CurrentPage as
    // it was.
    FPage = devicePage;
  }
  void EndPage() override { FInner->EndPage(); }
  void Finish() override {
    try {
      // The inner surface goes first because finishing can still send bytes to the sink. Closing
      // then flushes the stream's buffer, so a full disk may show only in the check after it.
      // FDone is set last: a failure in any of these steps still removes the file.
      FInner->Finish();
      FFile.close();
      if (!FFile) throw EWriteError("Could not write to " + FFileName);
      FDone = true;
    } catch (...) {
      Discard();
      throw;
    }
  }
  void Abort() override { Discard(); }
  void SetTitle(const std::string& title) override { FInner->SetTitle(title); }

 private:
  // Runs its work once. After a successful Finish it does nothing, which keeps the file; after
  // Abort the destructor's call does nothing either. FDone is set before the inner Abort so that
  // an exception there cannot lead to a second attempt.
  void Discard() {
    if (FDone) return;
    FDone = true;
    FInner->Abort();
    FFile.close();
    std::remove(FFileName.c_str());
  }
  std::string FFileName;
  std::ofstream FFile;
  std::unique_ptr<TIxaSurface> FInner;
  bool FDone = false;
};

}  // namespace

std::unique_ptr<TIxaSurface> CreatePdfSurface(TByteSink sink, const TDevicePage& first) {
  return CreateCairoDocumentSurface(kPdf, std::move(sink), first);
}

std::unique_ptr<TIxaSurface> CreatePdfFileSurface(const std::string& fileName, const TDevicePage& first) {
  return std::make_unique<TPdfFileSurface>(fileName, first);
}

}  // namespace ixa
