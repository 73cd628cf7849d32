/*
 * Paints the meter anew at each draw signal, from back to front: background, border, bar, then the
 * text centred on top. Colours, bar and text are read from the meter each time, so the widget
 * holds no copy that could fall behind, and the meter's repaint callback only has to queue a draw.
 */
#include "viewer/gtk/IxaGtkMeter.h"

#include "viewer/IxaMeter.h"

namespace ixa {

namespace {

// Red is in the lowest byte: 0x0000FF gives 1, 0, 0.
void SetColor(cairo_t* cr, uint32_t bgr) {
  cairo_set_source_rgb(cr, (bgr & 0xFF) / 255.0, ((bgr >> 8) & 0xFF) / 255.0, ((bgr >> 16) & 0xFF) / 255.0);
}

gboolean OnDraw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  const TIxaMeter& meter = *static_cast<const TIxaMeter*>(data);
  const int width = gtk_widget_get_allocated_width(widget);
  const int height = gtk_widget_get_allocated_height(widget);
  SetColor(cr, meter.BackGroundColor());
  cairo_rectangle(cr, 0, 0, width, height);
  cairo_fill(cr);
  if (meter.BorderStyle() == mbSingle) {
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_set_line_width(cr, 1);
    // A stroke lies centred on its path, so half-pixel coordinates make the line fill exactly one
    // row or column of pixels.
    cairo_rectangle(cr, 0.5, 0.5, width - 1, height - 1);
    cairo_stroke(cr);
  }
  const TRect bar = meter.BarRect(width, height);
  if (meter.HasBar() && bar.Right > bar.Left) {
    SetColor(cr, meter.MeterColor());
    cairo_rectangle(cr, bar.Left, bar.Top, bar.Right - bar.Left, bar.Bottom - bar.Top);
    cairo_fill(cr);
  }
  const std::string text = meter.Text();
  if (!text.empty()) {
    PangoLayout* layout = gtk_widget_create_pango_layout(widget, text.c_str());
    int w = 0, h = 0;
    pango_layout_get_pixel_size(layout, &w, &h);
    cairo_set_source_rgb(cr, 0, 0, 0);
    // Whole-number division keeps the text on whole pixels: (101 - 40) / 2 is 30.
    cairo_move_to(cr, (width - w) / 2, (height - h) / 2);
    pango_cairo_show_layout(cr, layout);
    g_object_unref(layout);
  }
  return TRUE;
}

}  // namespace

GtkWidget* CreateMeterWidget(TIxaMeter& meter, int width, int height) {
  GtkWidget* area = gtk_drawing_area_new();
  gtk_widget_set_size_request(area, width, height);
  gtk_widget_set_valign(area, GTK_ALIGN_CENTER);
  g_signal_connect(area, "draw", G_CALLBACK(OnDraw), &meter);
  meter.SetOnRepaint([area] { gtk_widget_queue_draw(area); });
  return area;
}

}  // namespace ixa
