/*
 * Both methods reach the running job through the preview's printer target and do nothing while
 * there is none; ending a job sets one flag, and discarding it sets a second.
 */
#include "viewer/IxaPreviewStatus.h"

#include "viewer/IxaPreview.h"

namespace ixa {

void TIxaPreviewStatus::UpdateStatus() {
  if (Preview == nullptr || Preview->IxaPrinter() == nullptr) return;
  PageNumberText = std::to_string(Preview->IxaPrinter()->PageNumber());
}

void TIxaPreviewStatus::Abort(TIxaAbortAnswer answer) {
  if (answer == TIxaAbortAnswer::Cancel || Preview == nullptr) return;
  TIxaPrinter* printer = Preview->IxaPrinter();
  if (printer == nullptr) return;
  printer->SetStopPrinting(true);
  if (answer == TIxaAbortAnswer::Yes) printer->SetAbortPrinting(true);
}

}  // namespace ixa
