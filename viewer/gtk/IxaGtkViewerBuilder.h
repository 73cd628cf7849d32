// Builds the viewer window's widgets (inside TIxaGtkViewer only).
#pragma once

#include <gtk/gtk.h>

namespace ixa {

class TIxaGtkViewer;

struct TIxaGtkViewerBuilder {
  static void Build(TIxaGtkViewer& v);
  static GtkWidget* MainMenu(TIxaGtkViewer& v);
  static GtkWidget* ToolBar(TIxaGtkViewer& v);
};

}  // namespace ixa
