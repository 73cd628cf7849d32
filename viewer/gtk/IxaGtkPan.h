// Dragging with the middle button pans a view, as in every document viewer.
#pragma once

#include <gtk/gtk.h>

namespace ixa {

// Drags with the middle button over widget move the two bars; the widget
// holds what the drag needs for as long as it lives.
void AttachMiddleButtonPan(GtkWidget* widget, GtkAdjustment* horz, GtkAdjustment* vert);

}  // namespace ixa
