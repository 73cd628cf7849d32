// The print-status window and the abort question it asks.
#pragma once

#include <string>

namespace ixa {

class TIxaPreview;

struct TIxaPreviewStatusTexts {
  static constexpr const char* Caption = "Print Status";
  static constexpr const char* Label = "Printing, Please Wait...";
  static constexpr const char* Abort = "Abort";
  static constexpr const char* Page = "Page:";
};

// The abort question: three lines separated by a carriage return alone.
inline constexpr const char* AbortReportCaption = "Abort Report?";
inline constexpr const char* AbortReportText =
    "Yes      - Discard Report\rNo       - Retain partial report\rCancel - Continue generating report";

enum class TIxaAbortAnswer { Yes, No, Cancel };

class TIxaPreviewStatus {
 public:
  TIxaPreview* Preview = nullptr;
  // The page number on show.
  std::string PageNumberText = "1";

  // The running job's page.
  void UpdateStatus();
  // Yes discards the job, No ends it with the pages printed so far, Cancel
  // lets it go on. Nothing without a running job.
  void Abort(TIxaAbortAnswer answer);
};

}  // namespace ixa
