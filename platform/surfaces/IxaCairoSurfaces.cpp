// Surfaces on Cairo: PDF, PostScript, SVG, raster pages and a caller's
// cairo context.
#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo-svg.h>
#include <cairo.h>

#include <cstdio>
#include <exception>
#include <fstream>

#include "platform/surfaces/IxaCairoDevice.h"
#include "platform/surfaces/IxaCairoHandles.h"
#include "platform/base/IxaErrors.h"
#include "platform/surfaces/IxaPngEncode.h"
#include "platform/streams/IxaStream.h"
#include "platform/surfaces/IxaSurfaceContext.h"

namespace ixa {

namespace {

// Raster pages beyond this many pixels are refused (a 600 dpi A3 page has 70 million).
constexpr double kMaxRasterPixels = double(1 << 27);

std::string CairoError(cairo_status_t status) { return cairo_status_to_string(status); }

// Passes cairo's output to a sink; remembers the first failure so that it can
// be raised where the caller can see it.
struct TStreamTarget {
  TByteSink Sink;
  std::exception_ptr Error;
  bool Discard = false;

  static cairo_status_t Write(void* closure, const unsigned char* data, unsigned int length) {
    auto* self = static_cast<TStreamTarget*>(closure);
    if (self->Discard) return CAIRO_STATUS_SUCCESS;
    // Once a block has been lost, later ones are refused too, so the sink does not receive a
    // stream with a gap in it.
    if (self->Error) return CAIRO_STATUS_WRITE_ERROR;
    try {
      self->Sink(data, length);
    } catch (...) {
      self->Error = std::current_exception();
      return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
  }
};

// A document of pages written as a stream (PDF, PostScript, SVG).
class TCairoDocumentSurface : public TIxaSurface {
 public:
  // The kind decides which cairo surface is made, whether pages are shown and whether a job can be
  // split. SVG has a single page and does neither.
  enum TKind { dkPdf, dkPostScript, dkSvg };

  // A bad page or an empty sink is refused before cairo is called. When a later step throws, the
  // destructor does not run, and the members alone clean up, in reverse order of declaration.
  TCairoDocumentSurface(TKind kind, TByteSink sink, const TPageSpec& first) : FKind(kind), FDevice(nullptr) {
    CheckPageSpec(first);
    if (!sink) throw EIxaError("No output for the document was given");
    FTarget.Sink = std::move(sink);
    const TPageGeometry g = PageGeometry(first);
    switch (kind) {
      case dkPdf:
        FSurface.reset(
            cairo_pdf_surface_create_for_stream(&TStreamTarget::Write, &FTarget, g.WidthPoints, g.HeightPoints));
        cairo_pdf_surface_set_metadata(FSurface.get(), CAIRO_PDF_METADATA_CREATOR, "IxaPrint");
        break;
      case dkPostScript:
        FSurface.reset(
            cairo_ps_surface_create_for_stream(&TStreamTarget::Write, &FTarget, g.WidthPoints, g.HeightPoints));
        break;
      case dkSvg:
        FSurface.reset(
            cairo_svg_surface_create_for_stream(&TStreamTarget::Write, &FTarget, g.WidthPoints, g.HeightPoints));
        break;
    }
    FCr.reset(cairo_create(FSurface.get()));
    if (cairo_status(FCr.get()) != CAIRO_STATUS_SUCCESS) {
      // The text is taken before Release, which destroys the context that holds the status.
      const std::string why = CairoError(cairo_status(FCr.get()));
      Release();
      throw EIxaError("Could not create the document: " + why);
    }
    FDevice.SetContext(FCr.get());
    FPage = first;
    SetMatrix();
    // Made last, when FDevice already has a cairo context with the page's matrix. The handle then
    // stays the same through every page and split.
    FHandle = CreateSurfaceDC(&FDevice, first);
  }

  ~TCairoDocumentSurface() override {
    // Closing an unfinished surface would otherwise send the end of the document to the sink, as
    // if it were complete.
    if (!FFinished) AbortQuietly();
    // The device context goes before the cairo objects that its device draws with.
    DestroySurfaceDC(FHandle);
    FHandle = 0;
    Release();
  }

  void StartPage(const TPageSpec& pageSpec) override {
    CheckDrawable();
    CheckPageSpec(pageSpec);
    const TPageGeometry g = PageGeometry(pageSpec);
    // Only PDF and PostScript take a new size for each page; an SVG keeps the size it was created
    // with, though its matrix and page data still change.
    if (FKind == dkPdf) cairo_pdf_surface_set_size(FSurface.get(), g.WidthPoints, g.HeightPoints);
    if (FKind == dkPostScript) {
      cairo_ps_surface_set_size(FSurface.get(), g.WidthPoints, g.HeightPoints);
      // DSC comments added after this call go into the setup section of this page rather than the
      // document's header.
      cairo_ps_surface_dsc_begin_page_setup(FSurface.get());
      // An 11 x 8.5 inch page is marked as landscape; a square one counts as portrait, since the
      // comparison is strict.
      cairo_ps_surface_dsc_comment(FSurface.get(), pageSpec.WidthInches > pageSpec.HeightInches
                                                       ? "%%PageOrientation: Landscape"
                                                       : "%%PageOrientation: Portrait");
    }
    FPage = pageSpec;
    SetMatrix();
    SetSurfacePage(FHandle, pageSpec);
  }

  void EndPage() override {
    CheckDrawable();
    // Showing the page writes it out and starts an empty one. Check follows at once, so a sink
    // failure during that output can stop the job here rather than at Finish.
    if (FKind != dkSvg) cairo_show_page(FCr.get());
    Check();
  }

  void Finish() override {
    if (FFinished) return;
    FFinished = true;
    cairo_surface_finish(FSurface.get());
    const cairo_status_t status = cairo_surface_status(FSurface.get());
    // The sink's own exception comes first: cairo knows only that a write failed, not why.
    if (FTarget.Error) std::rethrow_exception(FTarget.Error);
    if (status != CAIRO_STATUS_SUCCESS) throw EIxaError("Could not write the document: " + CairoError(status));
  }

  void Abort() override { AbortQuietly(); }

  // Splits a print job between pages: the document so far is completed into
  // its sink, and drawing goes on in a new document on the same device
  // context, whose objects and state stay as they are.
  bool ContinueInNewDocument(TByteSink sink) override {
    // False means that nothing was done: the current document keeps its sink, and the caller has
    // to go on without a split.
    if (FKind == dkSvg || FFinished || !sink) return false;
    cairo_surface_finish(FSurface.get());
    const cairo_status_t status = cairo_surface_status(FSurface.get());
    if (FTarget.Error || status != CAIRO_STATUS_SUCCESS) {
      FFinished = true;
      if (FTarget.Error) std::rethrow_exception(FTarget.Error);
      throw EIxaError("Could not write the document: " + CairoError(status));
    }
    // The old surface must be gone before the sink is replaced, because both documents write
    // through the same FTarget.
    Release();
    FTarget.Sink = std::move(sink);
    const TPageGeometry g = PageGeometry(FPage);
    // The new document opens with the size of the last page, still in FPage. SVG was turned away
    // above, so the other branch is PostScript.
    if (FKind == dkPdf) {
      FSurface.reset(
          cairo_pdf_surface_create_for_stream(&TStreamTarget::Write, &FTarget, g.WidthPoints, g.HeightPoints));
      cairo_pdf_surface_set_metadata(FSurface.get(), CAIRO_PDF_METADATA_CREATOR, "IxaPrint");
    } else {
      FSurface.reset(
          cairo_ps_surface_create_for_stream(&TStreamTarget::Write, &FTarget, g.WidthPoints, g.HeightPoints));
    }
    FCr.reset(cairo_create(FSurface.get()));
    if (cairo_status(FCr.get()) != CAIRO_STATUS_SUCCESS) {
      const std::string why = CairoError(cairo_status(FCr.get()));
      // The handles are about to become null; with the flag set, StartPage and EndPage throw
      // instead of using them.
      FFinished = true;
      Release();
      throw EIxaError("Could not create the document: " + why);
    }
    // The device context draws through FDevice, so pointing FDevice at the new cairo context is
    // enough to move all further drawing there.
    FDevice.SetContext(FCr.get());
    SetMatrix();
    return true;
  }

 private:
  void AbortQuietly() {
    if (FFinished) return;
    FFinished = true;
    // Set before the surface is finished, since finishing is what makes cairo write the rest. It
    // stays set, as an abandoned document is not resumed.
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
    // Starts from identity so that the scales of successive pages do not multiply: 0.12 applied
    // twice would give 0.0144.
    cairo_identity_matrix(FCr.get());
    cairo_scale(FCr.get(), 72.0 / FPage.DpiX, 72.0 / FPage.DpiY);
    cairo_translate(FCr.get(), g.OffsetX, g.OffsetY);
  }
  void Release() {
    FCr.reset();
    FSurface.reset();
  }

  TKind FKind;
  TStreamTarget FTarget;
  TOwned<cairo_surface_t> FSurface;
  TOwned<cairo_t> FCr;
  TIxaCairoDevice FDevice;
  bool FFinished = false;
};

// A PDF written to a file; the file is removed when the document is
// abandoned or destroyed unfinished.
class TPdfFileSurface : public TIxaSurface {
 public:
  TPdfFileSurface(const std::string& fileName, const TPageSpec& first) : FFileName(fileName) {
    // An existing file of this name is emptied here, before the first page is drawn. If opening
    // fails there is nothing to remove.
    FFile.open(fileName, std::ios::binary | std::ios::trunc);
    if (!FFile) throw EFCreateError(fileName, "cannot be created");
    auto* file = &FFile;
    try {
      FInner = std::make_unique<TCairoDocumentSurface>(
          TCairoDocumentSurface::dkPdf,
          [file, fileName](const uint8_t* data, size_t size) {
            file->write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
            // The exception travels through TStreamTarget, so the caller sees it from EndPage or
            // Finish with the file's name in it.
            if (!*file) throw EWriteError("Could not write to " + fileName);
          },
          first);
    } catch (...) {
      // A constructor that throws gets no destructor call, so the new file is closed and removed
      // here.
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
  void StartPage(const TPageSpec& pageSpec) override {
    FInner->StartPage(pageSpec);
    FPage = pageSpec;
  }
  void EndPage() override { FInner->EndPage(); }
  void Finish() override {
    try {
      FInner->Finish();
      // Closing writes out what the stream still buffers, so a full disk may show only now. FDone
      // is set after this test, and until then the file counts as unfinished.
      FFile.close();
      if (!FFile) throw EWriteError("Could not write to " + FFileName);
      FDone = true;
    } catch (...) {
      // The inner surface is already marked finished at this point, so its Abort does nothing;
      // what remains is closing and removing the partial file.
      Discard();
      throw;
    }
  }
  void Abort() override { Discard(); }

 private:
  void Discard() {
    // After a successful Finish this returns early, so a later Abort or the destructor keeps the
    // completed file.
    if (FDone) return;
    FDone = true;
    // The inner document is aborted while the stream is still open, and its closing output is
    // dropped rather than written to the file.
    FInner->Abort();
    FFile.close();
    std::remove(FFileName.c_str());
  }
  std::string FFileName;
  std::ofstream FFile;
  // Declared after FFile so that it is destroyed first: its sink holds a pointer to that stream.
  std::unique_ptr<TCairoDocumentSurface> FInner;
  bool FDone = false;
};

// Draws pages into one bitmap in memory. Starting a page wipes the previous one, so its pixels
// have to be read or saved before the next StartPage.
class TRasterSurface : public TIxaRasterSurface {
 public:
  explicit TRasterSurface(const TPageSpec& page) : FDevice(nullptr) {
    // Gives FDevice its cairo context and bitmap, which must be there before a device context is
    // made on it.
    MakePage(page);
    FHandle = CreateSurfaceDC(&FDevice, page);
  }
  ~TRasterSurface() override {
    DestroySurfaceDC(FHandle);
    FHandle = 0;
    Release();
  }
  void StartPage(const TPageSpec& pageSpec) override {
    MakePage(pageSpec);
    SetSurfacePage(FHandle, pageSpec);
  }
  void EndPage() override { cairo_surface_flush(FSurface.get()); }
  void Finish() override { cairo_surface_flush(FSurface.get()); }
  void Abort() override {}
  int Width() const override { return cairo_image_surface_get_width(FSurface.get()); }
  int Height() const override { return cairo_image_surface_get_height(FSurface.get()); }
  const uint32_t* Pixels() const override {
    // Cairo may hold back drawing, and its rules ask for a flush before the pixels are read
    // directly. The pointer lasts until a page of another size replaces the bitmap or the surface
    // is destroyed.
    cairo_surface_flush(FSurface.get());
    return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(FSurface.get()));
  }
  // Cairo gives the stride in bytes and an ARGB32 pixel has four, so 4000 bytes are 1000 pixels.
  // Rows must be stepped by this value, not by Width.
  int StridePixels() const override { return cairo_image_surface_get_stride(FSurface.get()) / 4; }
  void WritePng(const std::string& fileName) const override {
    TFileStream file(fileName, TFileMode::Create);
    // Uses the sink overload below, so files and streams get the same encoding.
    WritePng([&file](const uint8_t* data, size_t size) { file.WriteBuffer(data, static_cast<int64_t>(size)); });
    file.Flush();
  }
  void WritePng(TByteSink sink) const override {
    cairo_surface_flush(FSurface.get());
    const auto* pixels = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(FSurface.get()));
    EncodePng(pixels, cairo_image_surface_get_width(FSurface.get()), cairo_image_surface_get_height(FSurface.get()),
              cairo_image_surface_get_stride(FSurface.get()) / 4, sink);
  }

 private:
  void MakePage(const TPageSpec& page) {
    CheckPageSpec(page);
    const TPageGeometry g = PageGeometry(page);
    // Tested before the conversion to int and before the old bitmap is released, so a refused page
    // leaves the current one intact. 20000 x 7000 is refused for its 140 million pixels although
    // both sides are short enough; 32767 is the longest side cairo's image surfaces allow.
    if (g.WidthPixels < 1 || g.HeightPixels < 1 || g.WidthPixels * g.HeightPixels > kMaxRasterPixels ||
        g.WidthPixels > 32767 || g.HeightPixels > 32767)
      throw EIxaError("Raster page too large: " + std::to_string(long(g.WidthPixels)) + " x " +
                      std::to_string(long(g.HeightPixels)) + " pixels");
    const int w = static_cast<int>(g.WidthPixels), h = static_cast<int>(g.HeightPixels);
    // A page of the same size reuses the bitmap, the cairo context and the device's pointers to
    // them.
    if (!FSurface || w != cairo_image_surface_get_width(FSurface.get()) ||
        h != cairo_image_surface_get_height(FSurface.get())) {
      Release();
      FSurface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
      FCr.reset(cairo_create(FSurface.get()));
      if (cairo_status(FCr.get()) != CAIRO_STATUS_SUCCESS) {
        // Leaves both handles empty, so a later page finds no surface and tries to allocate again.
        Release();
        throw EOutOfResources("Not enough memory for a raster page of " + std::to_string(w) + " x " +
                              std::to_string(h) + " pixels");
      }
      FDevice.SetContext(FCr.get());
      // The device keeps the bitmap as well as the context, so both are renewed whenever the
      // bitmap is replaced.
      FDevice.SetPixels(FSurface.get());
    }
    // Drops the previous page's translation, which would otherwise add to the new one. No scaling
    // follows as for documents, because one unit is already one pixel here.
    cairo_identity_matrix(FCr.get());
    cairo_set_source_rgb(FCr.get(), 1, 1, 1);
    // Replaces every pixel with opaque white, whether the bitmap is new and transparent or holds
    // an old page. OVER is set again below so that later drawing blends with the page.
    cairo_set_operator(FCr.get(), CAIRO_OPERATOR_SOURCE);
    cairo_paint(FCr.get());
    cairo_set_operator(FCr.get(), CAIRO_OPERATOR_OVER);
    cairo_translate(FCr.get(), g.OffsetX, g.OffsetY);
    FPage = page;
  }
  void Release() {
    FCr.reset();
    FSurface.reset();
  }
  TOwned<cairo_surface_t> FSurface;
  TOwned<cairo_t> FCr;
  TIxaCairoDevice FDevice;
};

// Draws into a cairo context that belongs to the caller. This class sets no matrix and releases
// nothing, so the caller prepares the scale and keeps the context alive for as long as the
// surface.
class TCairoContextSurface : public TIxaSurface {
 public:
  TCairoContextSurface(cairo_t* cr, const TPageSpec& page) : FDevice(cr) {
    if (!cr) throw EIxaError("No cairo context was given");
    CheckPageSpec(page);
    FPage = page;
    FHandle = CreateSurfaceDC(&FDevice, page);
  }
  ~TCairoContextSurface() override {
    DestroySurfaceDC(FHandle);
    FHandle = 0;
  }
  void StartPage(const TPageSpec& pageSpec) override {
    CheckPageSpec(pageSpec);
    FPage = pageSpec;
    SetSurfacePage(FHandle, pageSpec);
  }
  // Showing pages and finishing the target are left to the owner of the context, and what has been
  // drawn cannot be taken back by Abort.
  void EndPage() override {}
  void Finish() override {}
  void Abort() override {}

 private:
  TIxaCairoDevice FDevice;
};

}  // namespace

std::unique_ptr<TIxaSurface> CreatePdfSurface(TByteSink sink, const TPageSpec& first) {
  return std::make_unique<TCairoDocumentSurface>(TCairoDocumentSurface::dkPdf, std::move(sink), first);
}

// Creates or empties the file at once, not at the first page; without a successful Finish it is
// removed again.
std::unique_ptr<TIxaSurface> CreatePdfFileSurface(const std::string& fileName, const TPageSpec& first) {
  return std::make_unique<TPdfFileSurface>(fileName, first);
}

std::unique_ptr<TIxaSurface> CreatePostScriptSurface(TByteSink sink, const TPageSpec& first) {
  return std::make_unique<TCairoDocumentSurface>(TCairoDocumentSurface::dkPostScript, std::move(sink), first);
}

std::unique_ptr<TIxaSurface> CreateSvgSurface(TByteSink sink, const TPageSpec& page) {
  return std::make_unique<TCairoDocumentSurface>(TCairoDocumentSurface::dkSvg, std::move(sink), page);
}

std::unique_ptr<TIxaRasterSurface> CreateRasterSurface(const TPageSpec& page) {
  return std::make_unique<TRasterSurface>(page);
}

std::unique_ptr<TIxaSurface> CreateCairoContextSurface(cairo_t* cr, const TPageSpec& page) {
  return std::make_unique<TCairoContextSurface>(cr, page);
}

}  // namespace ixa
