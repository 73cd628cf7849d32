/*
 * Streams a paged document through cairo into a byte sink while callers draw on one device context
 * that lasts as long as the surface. The constructor opens cairo's surface and context and points
 * FDevice at them; StartPage, drawing and EndPage then repeat until Finish or Abort. Cairo's
 * output goes through TStreamTarget, which holds a sink's exception until EndPage, Finish or a
 * split raises it. FFinished ends the document for good: pages are refused after it, and
 * destruction without Finish drops whatever output remains.
 */
#include "platform/surfaces/IxaCairoDocumentSurface.h"

#include <exception>

#include "platform/base/IxaCairoHandles.h"
#include "platform/base/IxaErrors.h"
#include "platform/dc/IxaCairoBackend.h"
#include "platform/text/IxaTextConversion.h"

namespace ixa {

namespace {

std::string CairoError(cairo_status_t status) { return cairo_status_to_string(status); }

// Passes cairo's output to a sink; remembers the first failure so that it can
// be raised where the caller can see it.
struct TStreamTarget {
  TByteSink Sink;
  std::exception_ptr Error;
  bool Discard = false;

  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length) {
    auto* self = static_cast<TStreamTarget*>(closure);
    // Finishing an abandoned surface still makes cairo write its closing parts; reporting success
    // while dropping them leaves the sink untouched.
    if (self->Discard) return CAIRO_STATUS_SUCCESS;
    if (self->Error) return CAIRO_STATUS_WRITE_ERROR;
    try {
      // An exception must not pass through cairo's C code, so it is stored and cairo gets a write
      // error instead.
      self->Sink(data, length);
    } catch (...) {
      self->Error = std::current_exception();
      return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
  }
};

class TCairoDocumentSurface : public TIxaSurface {
 public:
  TCairoDocumentSurface(const TCairoDocumentFormat& format, TByteSink sink, const TDevicePage& first)
      : FFormat(format), FDevice(nullptr) {
    CheckDevicePage(first);
    if (!sink) throw EIxaError("No output for the document was given");
    FTarget.Sink = Dated(std::move(sink));
    // Open and SetMatrix read FPage, so it is set before them, once CheckDevicePage has accepted
    // the page.
    FPage = first;
    Open();
    FHandle = CreateSurfaceDC(&FDevice, first);
  }

  ~TCairoDocumentSurface() override {
    if (!FFinished) AbortQuietly();
    DestroySurfaceDC(FHandle);
    FHandle = 0;
    Release();
  }

  void StartPage(const TDevicePage& devicePage) override {
    CheckDrawable();
    CheckDevicePage(devicePage);
    // Cairo takes a new page size only while the page is still empty, so this comes before any
    // drawing on it.
    if (FFormat.StartPage) FFormat.StartPage(FSurface.get(), devicePage, PageGeometry(devicePage));
    FPage = devicePage;
    SetMatrix();
    SetSurfacePage(FHandle, devicePage);
  }

  void EndPage() override {
    CheckDrawable();
    if (FFormat.ShowsPages) FDevice.ShowPage();
    Check();
  }

  void Finish() override {
    if (FFinished) return;
    // Set before the steps that can throw, so a failed Finish is not tried again and the
    // destructor does not abort as well.
    FFinished = true;
    cairo_surface_finish(FSurface.get());
    const cairo_status_t status = cairo_surface_status(FSurface.get());
    if (FTarget.Error) std::rethrow_exception(FTarget.Error);
    if (status != CAIRO_STATUS_SUCCESS) throw EIxaError("Could not write the document: " + CairoError(status));
  }

  void Abort() override { AbortQuietly(); }

  void SetTitle(const std::string& title) override {
    FTitle = DocumentUtf8(title);
    if (FFormat.SetTitle && FSurface && !FFinished) FFormat.SetTitle(FSurface.get(), FTitle.c_str());
  }

  // Splits a print job between pages: the document so far is completed into
  // its sink, and drawing goes on in a new document on the same device
  // context, whose objects and state stay as they are.
  bool ContinueInNewDocument(TByteSink sink) override {
    if (!FFormat.Continues || FFinished || !sink) return false;
    cairo_surface_finish(FSurface.get());
    const cairo_status_t status = cairo_surface_status(FSurface.get());
    if (FTarget.Error || status != CAIRO_STATUS_SUCCESS) {
      // Nothing more can be drawn after a failed split; the flag makes StartPage and EndPage
      // refuse.
      FFinished = true;
      if (FTarget.Error) std::rethrow_exception(FTarget.Error);
      throw EIxaError("Could not write the document: " + CairoError(status));
    }
    Release();
    FTarget.Sink = Dated(std::move(sink));
    try {
      Open();
    } catch (...) {
      FFinished = true;
      throw;
    }
    return true;
  }

 private:
  // A new surface and context, the document beginning with FPage's size;
  // nothing is left open when cairo cannot make them.
  void Open() {
    const TPageGeometry g = PageGeometry(FPage);
    FSurface.reset(FFormat.Create(&TStreamTarget::Write, &FTarget, g.WidthPoints, g.HeightPoints));
    FCr.reset(cairo_create(FSurface.get()));
    // Cairo returns an error object rather than null, and a context made on a failed surface
    // carries its error, so one test covers both calls.
    if (cairo_status(FCr.get()) != CAIRO_STATUS_SUCCESS) {
      const std::string why = CairoError(cairo_status(FCr.get()));
      Release();
      throw EIxaError("Could not create the document: " + why);
    }
    FDevice.SetContext(FCr.get());
    SetMatrix();
    // A print job split into spooler jobs keeps its title in every part.
    if (FFormat.SetTitle && !FTitle.empty()) FFormat.SetTitle(FSurface.get(), FTitle.c_str());
    if (FFormat.SetDate)
      if (const std::optional<int64_t> date = SourceDateEpoch()) FFormat.SetDate(FSurface.get(), *date);
  }
  TByteSink Dated(TByteSink sink) const {
    if (!FFormat.DatedSink) return sink;
    // Without a date the sink is returned as it came, and cairo's own time stays in the document.
    const std::optional<int64_t> date = SourceDateEpoch();
    return date ? FFormat.DatedSink(std::move(sink), *date) : sink;
  }
  void AbortQuietly() {
    if (FFinished) return;
    FFinished = true;
    FTarget.Discard = true;
    if (FSurface) cairo_surface_finish(FSurface.get());
  }
  void CheckDrawable() const {
    if (FFinished) throw EIxaError("The document is already complete");
  }
  void Check() {
    if (FTarget.Error) {
      const std::exception_ptr error = FTarget.Error;
      AbortQuietly();
      std::rethrow_exception(error);
    }
    const cairo_status_t status = cairo_status(FCr.get());
    if (status != CAIRO_STATUS_SUCCESS) {
      AbortQuietly();
      throw EIxaError("Could not draw the document: " + CairoError(status));
    }
  }
  // Device pixels to points, with device (0, 0) on the printable corner.
  void SetMatrix() {
    const TPageGeometry g = PageGeometry(FPage);
    cairo_identity_matrix(FCr.get());
    // At 600 dpi the scale is 0.12, so 600 pixels become 72 points. The translation after it
    // counts in pixels: an offset of 150 moves the origin by 18 points.
    cairo_scale(FCr.get(), 72.0 / FPage.DpiX, 72.0 / FPage.DpiY);
    cairo_translate(FCr.get(), g.OffsetX, g.OffsetY);
  }
  void Release() {
    FCr.reset();
    FSurface.reset();
  }

  TCairoDocumentFormat FFormat;
  // Declared before FSurface so that it is destroyed later: cairo holds its address and may write
  // through it while the surface closes.
  TStreamTarget FTarget;
  TOwned<cairo_surface_t> FSurface;
  TOwned<cairo_t> FCr;
  TIxaCairoBackend FDevice;
  std::string FTitle;
  bool FFinished = false;
};

}  // namespace

std::unique_ptr<TIxaSurface> CreateCairoDocumentSurface(const TCairoDocumentFormat& format, TByteSink sink,
                                                        const TDevicePage& first) {
  return std::make_unique<TCairoDocumentSurface>(format, std::move(sink), first);
}

}  // namespace ixa
