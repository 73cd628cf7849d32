/*
 * Turns middle-button drags over a widget into moves of two adjustments. The press records pointer
 * and bars in a TPan, motion sets the bars from that record, and the release ends the drag.
 */
#include "viewer/gtk/IxaGtkPan.h"

namespace ixa {

namespace {

struct TPan {
  GtkAdjustment* Horz;
  GtkAdjustment* Vert;
  bool Dragging = false;
  // Where the drag started, on the screen (the widget moves as it pans),
  // and the bars then.
  double X = 0, Y = 0, H = 0, V = 0;
};

gboolean OnPress(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto& pan = *static_cast<TPan*>(data);
  if (event->type != GDK_BUTTON_PRESS || event->button != 2) return FALSE;
  // Starts a fresh record but keeps the two bars, which are fixed when the pan is attached.
  pan = {pan.Horz, pan.Vert, true, event->x_root, event->y_root, gtk_adjustment_get_value(pan.Horz),
         gtk_adjustment_get_value(pan.Vert)};
  return TRUE;
}

gboolean OnRelease(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto& pan = *static_cast<TPan*>(data);
  if (event->button != 2 || !pan.Dragging) return FALSE;
  pan.Dragging = false;
  return TRUE;
}

gboolean OnMotion(GtkWidget*, GdkEventMotion* event, gpointer data) {
  auto& pan = *static_cast<TPan*>(data);
  if (!pan.Dragging) return FALSE;
  // The bars clamp what lies beyond the page.
  gtk_adjustment_set_value(pan.Horz, pan.H - (event->x_root - pan.X));
  // Works from the start of the drag, not the last event, so clamped moves do not add up: from
  // 300, a drag 50 down gives 250.
  gtk_adjustment_set_value(pan.Vert, pan.V - (event->y_root - pan.Y));
  return TRUE;
}

}  // namespace

void AttachMiddleButtonPan(GtkWidget* widget, GtkAdjustment* horz, GtkAdjustment* vert) {
  auto* pan = new TPan{horz, vert};
  // The widget deletes the record when it is finalized.
  g_object_set_data_full(G_OBJECT(widget), "ixa-pan", pan, [](gpointer p) { delete static_cast<TPan*>(p); });
  gtk_widget_add_events(widget, GDK_BUTTON_PRESS_MASK | GDK_BUTTON_RELEASE_MASK | GDK_BUTTON2_MOTION_MASK);
  g_signal_connect(widget, "button-press-event", G_CALLBACK(OnPress), pan);
  g_signal_connect(widget, "button-release-event", G_CALLBACK(OnRelease), pan);
  g_signal_connect(widget, "motion-notify-event", G_CALLBACK(OnMotion), pan);
}

}  // namespace ixa
