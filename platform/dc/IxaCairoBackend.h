// The Cairo backend of a device context. Internal to the platform layer.
#pragma once

#include <cairo.h>

#include <functional>
#include <memory>
#include <set>
#include <string>

#include "platform/dc/IxaDCBackend.h"

namespace ixa {

// Draws with cr, whose transformation at the time of each call maps device
// pixels to the target (the surface sets it up once). Not owned.
class TIxaCairoBackend : public TIxaDCBackend {
 public:
  explicit TIxaCairoBackend(cairo_t* cr);
  ~TIxaCairoBackend() override;
  TIxaCairoBackend(const TIxaCairoBackend&) = delete;
  TIxaCairoBackend& operator=(const TIxaCairoBackend&) = delete;
  void SetContext(cairo_t* cr);
  // Ends the page of a document (cairo_show_page); the next page's
  // resources start empty.
  void ShowPage();
  cairo_t* Context() const { return FCr; }
  void Fill(const TPath& path, const TFillSpec& fill, const TDrawMode& mode) override;
  void Stroke(const TPath& path, const TStrokeSpec& stroke, const TDrawMode& mode) override;
  void DrawText(const TTextSpec& text, const TDrawMode& mode) override;
  void DrawImage(const TImageSpec& image, const TDrawMode& mode) override;
  void FillGradient(const TPath& path, const TGradientSpec& gradient, const TDrawMode& mode) override;
  TPictureTarget PictureTarget() const override;
  cairo_surface_t* Pixels() override { return FPixels; }
  void SetPixels(cairo_surface_t* pixels) { FPixels = pixels; }

 private:
  // Sets clip and operator; false when nothing may be drawn.
  bool Begin(const TDrawMode& mode, COLORREF& color);
  void End();
  void AddPath(const TPath& path);
  // Applies mode.Rop3 to the target's own pixels within area, with what
  // paint draws (the pattern when fromPattern, else the source); false when
  // the target's pixels cannot be read.
  bool RopOnPixels(const TPath& area, const TDrawMode& mode, bool fromPattern,
                   const std::function<void(cairo_t*)>& paint);
  static cairo_operator_t RopBlend(uint32_t rop);
  cairo_t* FCr;
  cairo_surface_t* FPixels = nullptr;
  std::set<std::string> FPicturesOnPage;  // identities of pictures painted straight onto the page
};

// A device drawing into an image surface (a memory context's bitmap); owns
// its cairo context, not the surface.
std::unique_ptr<TIxaDCBackend> CreateCairoImageBackend(cairo_surface_t* surface);

}  // namespace ixa
