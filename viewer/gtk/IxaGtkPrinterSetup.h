// The printer-setup dialog: every printer the printer layer knows, and the
// orientation, written through the page setup.
#pragma once

#include <gtk/gtk.h>

namespace ixa {

class TIxaPrinterSetup;

// Pushes setup to the printer, lets the user choose, and reads the printer's
// settings back into setup whether the dialog was confirmed or not.
void RunPrinterSetup(GtkWindow* parent, TIxaPrinterSetup* setup);

}  // namespace ixa
