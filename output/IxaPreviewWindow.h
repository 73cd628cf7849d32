// The window a preview job (adPreview) shows its document in while it is
// recorded. The window belongs to the viewer layer, which this layer cannot
// see: the viewer installs PreviewWindowFactory, and without it a preview job
// records like a file job that writes no file.
#pragma once

#include <functional>
#include <memory>

#include "document/IxaFile.h"

namespace ixa {

class TIxaPreviewWindow {
 public:
  virtual ~TIxaPreviewWindow() = default;
  // Generating becomes true and the window shows doc without waiting; the
  // window owns doc from now on. Gives the filer holding doc: the job keeps
  // it until it ends, so that a window letting go of the document cannot
  // free it under the recording.
  virtual std::shared_ptr<TIxaFiler> Show(std::unique_ptr<TIxaIxaFile> doc) = 0;
  // A page has begun: the meter and page label follow the document, and the
  // window's pending events run, so that Stop can be pressed.
  virtual void PageAdded() = 0;
  // The recording has ended: Generating becomes false.
  virtual void Finished() = 0;
  // Called when the user stops the report (Stop, or closing the window)
  // while it is generated.
  virtual void SetOnAbort(std::function<void()> onAbort) = 0;
};

// Makes (or finds) the window of a preview job; the application owns it, the
// job only refers to it. Null gives no window.
extern std::function<TIxaPreviewWindow*()> PreviewWindowFactory;

}  // namespace ixa
