/*
 * Shows the page number of a running print job in a small window and passes the Abort button on to
 * FStatus. The window lives exactly as long as the object: the constructor shows it and the
 * destructor destroys it. UpdateStatus has FStatus work out the new number first, then copies its
 * text into the label.
 */
#include "viewer/gtk/IxaGtkPrintStatus.h"

#include "viewer/gtk/IxaGtkDialogs.h"

namespace ixa {

TIxaGtkPrintStatus::TIxaGtkPrintStatus(GtkWindow* parent, TIxaPreview& preview)
    : FWindow(gtk_window_new(GTK_WINDOW_TOPLEVEL)), FPageNumber(gtk_label_new(nullptr)) {
  using T = TIxaPreviewStatusTexts;
  FStatus.Preview = &preview;
  GtkWindow* window = GTK_WINDOW(FWindow);
  gtk_window_set_title(window, T::Caption);
  gtk_window_set_transient_for(window, parent);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_window_set_default_size(window, 309, 130);
  // Asks for no close button, as the window is meant to go with the object and not by the user's
  // hand.
  gtk_window_set_deletable(window, FALSE);
  gtk_label_set_markup(GTK_LABEL(FPageNumber), ("<b>" + FStatus.PageNumberText + "</b>").c_str());
  GtkWidget* page = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  GtkWidget* pageLabel = gtk_label_new(nullptr);
  gtk_label_set_markup(GTK_LABEL(pageLabel), (std::string("<b>") + T::Page + "</b>").c_str());
  gtk_box_pack_start(GTK_BOX(page), pageLabel, TRUE, TRUE, 0);
  gtk_box_pack_start(GTK_BOX(page), FPageNumber, TRUE, TRUE, 0);
  GtkWidget* abort = gtk_button_new_with_label(T::Abort);
  // The handler gets a raw this; that holds because the button is destroyed with the window in the
  // destructor.
  g_signal_connect(abort, "clicked", G_CALLBACK(OnAbort), this);
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_VERTICAL, 8);
  gtk_container_set_border_width(GTK_CONTAINER(box), 12);
  gtk_box_pack_start(GTK_BOX(box), gtk_label_new(T::Label), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), page, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(box), abort, FALSE, FALSE, 0);
  gtk_container_add(GTK_CONTAINER(FWindow), box);
  gtk_widget_show_all(FWindow);
}

TIxaGtkPrintStatus::~TIxaGtkPrintStatus() { gtk_widget_destroy(FWindow); }

void TIxaGtkPrintStatus::UpdateStatus() {
  FStatus.UpdateStatus();
  gtk_label_set_markup(GTK_LABEL(FPageNumber), ("<b>" + FStatus.PageNumberText + "</b>").c_str());
}

void TIxaGtkPrintStatus::OnAbort(GtkButton*, gpointer data) {
  auto& self = *static_cast<TIxaGtkPrintStatus*>(data);
  // The question runs first, and FStatus.Abort is called whatever the answer, with the answer as
  // its argument.
  self.FStatus.Abort(AskAbortReport(GTK_WINDOW(self.FWindow)));
}

}  // namespace ixa
