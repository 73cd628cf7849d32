// The viewer window of a preview job (adPreview): the producer records while
// the window shows the pages finished so far, the meter follows the
// document's PercentDone and Stop reaches the producer's OnAbort.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "output/IxaPreviewWindow.h"
#include "viewer/gtk/IxaGtkViewer.h"

namespace ixa {

class TIxaGtkPreviewWindow : public TIxaPreviewWindow {
 public:
  TIxaGtkPreviewWindow();
  TIxaGtkViewer& Window() { return *FWindow; }
  // False once the user has closed the window.
  bool Visible() const { return gtk_widget_get_visible(GTK_WIDGET(FWindow->Window())); }

  std::shared_ptr<TIxaFiler> Show(std::unique_ptr<TIxaIxaFile> doc) override;
  void PageAdded() override;
  void Finished() override;
  void SetOnAbort(std::function<void()> onAbort) override;

 private:
  std::unique_ptr<TIxaGtkViewer> FWindow;
};

// While it lives, every preview job opens a window of its own, which this
// object owns (the application's part). Needs GTK initialised.
class TIxaGtkPreviewWindows {
 public:
  TIxaGtkPreviewWindows();
  ~TIxaGtkPreviewWindows();
  TIxaGtkPreviewWindows(const TIxaGtkPreviewWindows&) = delete;
  TIxaGtkPreviewWindows& operator=(const TIxaGtkPreviewWindows&) = delete;

 private:
  std::vector<std::unique_ptr<TIxaGtkPreviewWindow>> FWindows;
};

}  // namespace ixa
