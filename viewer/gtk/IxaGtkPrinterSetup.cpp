#include "viewer/gtk/IxaGtkPrinterSetup.h"

#include <exception>
#include <string>

#include "platform/printers/IxaPrinter.h"
#include "printing/IxaPrinterSetup.h"
#include "viewer/gtk/IxaGtkDialogs.h"

namespace ixa {

void RunPrinterSetup(GtkWindow* parent, TIxaPrinterSetup* setup) {
  try {
    if (setup != nullptr) setup->SetDataReset();
    GtkWidget* dialog = gtk_dialog_new_with_buttons("Printer Setup", parent, GTK_DIALOG_MODAL, "_OK", GTK_RESPONSE_OK,
                                                    "_Cancel", GTK_RESPONSE_CANCEL, nullptr);
    GtkWidget* printers = gtk_combo_box_text_new();
    const std::vector<std::string>& names = Printer().Printers();
    for (const std::string& name : names) gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(printers), name.c_str());
    gtk_combo_box_set_active(GTK_COMBO_BOX(printers), names.empty() ? -1 : Printer().PrinterIndex());
    GtkWidget* orientation = gtk_combo_box_text_new();
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(orientation), "Portrait");
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(orientation), "Landscape");
    gtk_combo_box_set_active(GTK_COMBO_BOX(orientation), setup && setup->Orientation() == 2 ? 1 : 0);
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 8);
    gtk_container_set_border_width(GTK_CONTAINER(grid), 10);
    gtk_grid_attach(GTK_GRID(grid), gtk_label_new("Printer"), 0, 0, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), printers, 1, 0, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), gtk_label_new("Orientation"), 0, 1, 1, 1);
    gtk_grid_attach(GTK_GRID(grid), orientation, 1, 1, 1, 1);
    gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), grid);
    gtk_widget_show_all(dialog);
    const bool confirmed = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK;
    const int printer = gtk_combo_box_get_active(GTK_COMBO_BOX(printers));
    const int turned = gtk_combo_box_get_active(GTK_COMBO_BOX(orientation));
    gtk_widget_destroy(dialog);
    if (confirmed && printer >= 0) {
      Printer().SetPrinterIndex(printer);
      if (setup != nullptr) {
        setup->SetOrientation(turned == 1 ? 2 : 1);
        setup->SetData();
      }
    }
    if (setup != nullptr) setup->GetData();
  } catch (const std::exception& e) {
    ShowErrorMessage(parent, e.what());
  }
}

}  // namespace ixa
