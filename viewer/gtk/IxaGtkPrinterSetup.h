// The printer-setup dialog on GTK: the printers, and the chosen printer's
// papers, orientations, bins and two-sided modes (TIxaPrinterSetupDialog).
#pragma once

#include <gtk/gtk.h>

namespace ixa {

class TIxaPrinterSetup;

// Pushes setup to the printer, lets the user choose, and reads the printer's
// settings back into setup whether the dialog was confirmed or not.
void RunPrinterSetup(GtkWindow* parent, TIxaPrinterSetup* setup);

}  // namespace ixa
