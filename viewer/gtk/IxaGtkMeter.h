// The load meter drawn into a GTK drawing area.
#pragma once

#include <gtk/gtk.h>

namespace ixa {

class TIxaMeter;

// A drawing area of width × height that draws meter and repaints when it
// changes; meter must outlive it.
GtkWidget* CreateMeterWidget(TIxaMeter& meter, int width, int height);

}  // namespace ixa
