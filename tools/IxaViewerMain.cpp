// IxaViewer [FILE.ixa]: the report preview window.
#include <gtk/gtk.h>

#include <cstdio>
#include <exception>

#include "output/IxaGraphicExportFilter.h"
#include "platform/base/IxaSignalCleanup.h"
#include "viewer/gtk/IxaGtkViewer.h"

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "IxaViewer: cannot open the display\n");
    return 1;
  }
  if (argc > 2) {
    std::fprintf(stderr, "Usage: IxaViewer [FILE.ixa]\n");
    return 2;
  }
  // A signal removes the spill file and any half-saved or half-printed file
  // and ends the viewer; a spooler job it had opened is left to the spooler.
  ixa::InstallSignalCleanup();
  try {
    // Save offers these after the IXA type while they live.
    const auto filters = ixa::CreateGraphicExportFilters();
    ixa::TIxaGtkViewer viewer;
    if (argc == 2) viewer.Open(argv[1]);
    gtk_main();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "IxaViewer: %s\n", e.what());
    return 1;
  }
  return 0;
}
