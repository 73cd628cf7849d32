// The viewer window of a preview job (adPreview): the producer records while
// the window shows the pages finished so far, the meter follows the
// document's PercentDone and Stop reaches the producer's OnAbort.
#pragma once

#include <functional>
#include <memory>

#include "output/IxaPreviewWindow.h"
#include "viewer/gtk/IxaGtkViewer.h"

namespace ixa {

class TIxaGtkPreviewWindow : public TIxaPreviewWindow {
 public:
  TIxaGtkPreviewWindow();
  TIxaGtkViewer& Window() { return *FWindow; }

  std::shared_ptr<TIxaFiler> Show(std::unique_ptr<TIxaIxaFile> doc) override;
  void PageAdded() override;
  void Finished() override;
  void SetOnAbort(std::function<void()> onAbort) override;

 private:
  std::unique_ptr<TIxaGtkViewer> FWindow;
};

// Every preview job from now on opens a window of its own, which the
// program keeps until it ends. Needs GTK initialised.
void InstallGtkPreviewWindows();

}  // namespace ixa
