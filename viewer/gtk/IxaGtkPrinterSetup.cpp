/*
 * Runs a modal dialog over the settings held by a TIxaPrinterSetupDialog. Show copies its lists
 * and chosen indexes into the combo boxes, and Read copies the selected indexes back. Choosing
 * another printer does Read, SelectPrinter and Show in that order, so the lists follow the
 * printer. After the dialog ends, the choices are read once more and then confirmed or cancelled.
 */
#include "viewer/gtk/IxaGtkPrinterSetup.h"

#include <array>
#include <exception>
#include <string>

#include "printing/IxaPrinterSetup.h"
#include "viewer/IxaPrinterSetupDialog.h"
#include "viewer/gtk/IxaGtkDialogs.h"

namespace ixa {
namespace {

// The dialog's lists, refilled whenever another printer is chosen.
struct TSetupWidgets {
  TIxaPrinterSetupDialog& Logic;
  GtkWidget* Printers;
  // One index serves Lists, Choices() and Entries(), so the three must keep the same order:
  // picking the second entry of Lists[2] stores 1 in Logic.Bin.
  std::array<GtkWidget*, 4> Lists;  // papers, orientations, bins, two-sided modes

  // These point into Logic itself, so Read writes straight to the settings.
  std::array<int*, 4> Choices() const { return {&Logic.Paper, &Logic.Orientation, &Logic.Bin, &Logic.Duplex}; }
  std::array<const std::vector<TIxaSetupChoice>*, 4> Entries() const {
    return {&Logic.Papers(), &Logic.Orientations(), &Logic.Bins(), &Logic.Duplexes()};
  }
  void Show() const {
    for (size_t i = 0; i < Lists.size(); ++i) {
      GtkComboBoxText* list = GTK_COMBO_BOX_TEXT(Lists[i]);
      gtk_combo_box_text_remove_all(list);
      for (const TIxaSetupChoice& c : *Entries()[i]) gtk_combo_box_text_append_text(list, c.Caption.c_str());
      gtk_combo_box_set_active(GTK_COMBO_BOX(list), *Choices()[i]);
      // A list with one entry or none leaves nothing to choose and is greyed out.
      gtk_widget_set_sensitive(Lists[i], Entries()[i]->size() > 1);
    }
  }
  void Read() const {
    for (size_t i = 0; i < Lists.size(); ++i) *Choices()[i] = gtk_combo_box_get_active(GTK_COMBO_BOX(Lists[i]));
  }
  static void OnPrinterChanged(GtkComboBox* box, gpointer data) {
    auto& w = *static_cast<TSetupWidgets*>(data);
    // Saves the picks made for the old printer before SelectPrinter runs, since Show then
    // overwrites the lists from Logic.
    w.Read();
    w.Logic.SelectPrinter(gtk_combo_box_get_active(box));
    w.Show();
  }
};

}  // namespace

void RunPrinterSetup(GtkWindow* parent, TIxaPrinterSetup* setup) {
  try {
    if (setup != nullptr) setup->SetDataReset();
    TIxaPrinterSetupDialog logic(setup);
    GtkWidget* dialog = gtk_dialog_new_with_buttons("Printer Setup", parent, GTK_DIALOG_MODAL, "_OK", GTK_RESPONSE_OK,
                                                    "_Cancel", GTK_RESPONSE_CANCEL, nullptr);
    TSetupWidgets w{logic, gtk_combo_box_text_new(), {}};
    for (GtkWidget*& list : w.Lists) list = gtk_combo_box_text_new();
    for (const std::string& name : logic.Printers())
      gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(w.Printers), name.c_str());
    gtk_combo_box_set_active(GTK_COMBO_BOX(w.Printers), logic.PrinterIndex());
    w.Show();
    // Connected only after the first fill, so setting the initial printer does not count as a
    // change.
    g_signal_connect(w.Printers, "changed", G_CALLBACK(TSetupWidgets::OnPrinterChanged), &w);
    GtkWidget* grid = gtk_grid_new();
    gtk_grid_set_row_spacing(GTK_GRID(grid), 6);
    gtk_grid_set_column_spacing(GTK_GRID(grid), 8);
    gtk_container_set_border_width(GTK_CONTAINER(grid), 10);
    const std::array<const char*, 5> labels{"Printer", "Paper", "Orientation", "Source", "Two-sided"};
    const std::array<GtkWidget*, 5> widgets{w.Printers, w.Lists[0], w.Lists[1], w.Lists[2], w.Lists[3]};
    for (int row = 0; row < 5; ++row) {
      GtkWidget* label = gtk_label_new(labels[row]);
      gtk_widget_set_halign(label, GTK_ALIGN_START);
      gtk_grid_attach(GTK_GRID(grid), label, 0, row, 1, 1);
      gtk_grid_attach(GTK_GRID(grid), widgets[row], 1, row, 1, 1);
    }
    gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog))), grid);
    gtk_widget_show_all(dialog);
    // Any other response, such as closing the dialog, counts as Cancel.
    const bool confirmed = gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK;
    // Must come before the destroy, which takes the combo boxes away.
    w.Read();
    // The handler points at the local w, so it is detached before the widgets are torn down.
    g_signal_handlers_disconnect_by_data(w.Printers, &w);
    gtk_widget_destroy(dialog);
    if (confirmed)
      logic.Ok();
    else
      logic.Cancel();
  } catch (const std::exception& e) {
    ShowErrorMessage(parent, e.what());
  }
}

}  // namespace ixa
