// A report shown while it is generated: the producer records with destination
// adPreview, and a viewer window shows each page as it is finished, its meter
// following the report's progress. Stop in the window ends the report early.
// Usage: live_preview [PAGES]   (default 20)
#include <gtk/gtk.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>
#include <thread>

#include "output/IxaOutput.h"
#include "platform/graphics/IxaGraphics.h"
#include "viewer/gtk/IxaGtkPreviewWindow.h"

using namespace ixa;

int main(int argc, char** argv) {
  if (!gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "live_preview: cannot open the display\n");
    return 1;
  }
  const int pages = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  try {
    const TIxaGtkPreviewWindows windows;  // the windows live until the program ends
    TIxaOutput out;
    out.SetDestination(adPreview);
    out.SetDescription(u"Live preview example");
    out.BeginDoc();
    auto* window = static_cast<TIxaGtkPreviewWindow*>(out.IxaViewer());
    bool stopped = false;
    window->SetOnAbort([&stopped] { stopped = true; });
    TFont font;
    font.SetName(u"Arial");
    font.SetSize(36);
    for (int page = 1; page <= pages && !stopped; ++page) {
      out.SetLoadPercent(100.0f * static_cast<float>(page - 1) / static_cast<float>(pages));
      if (page > 1) out.NewPage();
      out.IxaCanvas().SetFont(font);
      const std::string text = "Page " + std::to_string(page) + " of " + std::to_string(pages);
      out.IxaCanvas().Textout(100, 100, std::u16string(text.begin(), text.end()));
      out.IxaCanvas().Rectangle(100, 200, 100 + 20 * page, 260);
      // Stands for the work of a real report between pages.
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }
    out.EndDoc();
    if (window->Visible()) gtk_main();  // until the window is closed
  } catch (const std::exception& e) {
    std::fprintf(stderr, "live_preview: %s\n", e.what());
    return 1;
  }
  return 0;
}
