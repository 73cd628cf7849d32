// The viewer's dialogs and message boxes on GTK.
#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "viewer/IxaPreviewStatus.h"

namespace ixa {

class TIxaPrintDestination;

// A caption with its access key: "&Open" becomes "_Open".
std::string Mnemonic(const char* caption);

void ShowErrorMessage(GtkWindow* parent, const std::string& text);
void ShowInfoMessage(GtkWindow* parent, const std::string& text);
TIxaAbortAnswer AskAbortReport(GtkWindow* parent);

// The entry, when the user pressed Go; it starts with the current page and
// takes digits only.
std::optional<std::string> RunGotoPage(GtkWindow* parent, int32_t currentPage);
// True when the user chose Print; dialog then holds the range. A bad number
// is reported and the dialog stays open.
bool RunPrintDestination(GtkWindow* parent, TIxaPrintDestination& dialog);

// The file chosen to open, if any.
std::optional<std::string> RunOpenDialog(GtkWindow* parent, const std::string& folder);
struct TIxaSaveChoice {
  std::string FileName;
  int32_t FilterIndex = 1;  // 1-based, as in the save filter
};
std::optional<TIxaSaveChoice> RunSaveDialog(GtkWindow* parent, const std::string& folder, const std::string& fileName);

}  // namespace ixa
