// The print-status window: the page being printed and Abort, modeless while
// the job runs.
#pragma once

#include <gtk/gtk.h>

#include "viewer/IxaPreviewStatus.h"

namespace ixa {

class TIxaPreview;

class TIxaGtkPrintStatus {
 public:
  TIxaGtkPrintStatus(GtkWindow* parent, TIxaPreview& preview);
  ~TIxaGtkPrintStatus();
  TIxaGtkPrintStatus(const TIxaGtkPrintStatus&) = delete;
  TIxaGtkPrintStatus& operator=(const TIxaGtkPrintStatus&) = delete;

  // Shows the running job's page.
  void UpdateStatus();

 private:
  static void OnAbort(GtkButton*, gpointer self);

  TIxaPreviewStatus FStatus;
  GtkWidget* FWindow;
  GtkWidget* FPageNumber;
};

}  // namespace ixa
