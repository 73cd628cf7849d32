/*
 * Builds and runs the viewer's modal GTK dialogs: messages, the abort question, the page number,
 * the print destination, and the choosers for opening and saving. A dialog function lays out its
 * widgets, blocks in gtk_dialog_run and copies the answer out before its TDialog destroys the
 * window. TIxaGotoPage and TIxaPrintDestination judge the input, while signal handlers carry text
 * and clicks between them and the widgets. Some handlers are given the address of a local of the
 * running function, which has to live as long as they can fire. Dismissing a dialog comes back as
 * an empty optional, false or Cancel.
 */
#include "viewer/gtk/IxaGtkDialogs.h"

#include <memory>
#include <vector>

#include "viewer/IxaGotoPage.h"
#include "viewer/IxaIntegerText.h"
#include "viewer/IxaPrintDestination.h"
#include "viewer/IxaSaveFilter.h"
#include "viewer/gtk/IxaGtkPrinterSetup.h"

namespace ixa {

namespace {

// gtk_dialog_run leaves the dialog in existence, and GTK itself holds a reference to a toplevel
// window, so it has to be ended with gtk_widget_destroy. Holding it in a unique_ptr does that on
// early returns and exceptions too.
struct TWidgetDestroy {
  void operator()(GtkWidget* w) const { gtk_widget_destroy(w); }
};
using TDialog = std::unique_ptr<GtkWidget, TWidgetDestroy>;

// Empty parts are kept, so positions stay meaningful: "a||b" gives "a", "" and "b", and an empty
// text gives one empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + 1)
    parts.push_back(text.substr(start, at - start));
  parts.push_back(text.substr(start));
  return parts;
}

// "Name|*.a;*.b|Other|*.c" as the chooser's filters, in order.
std::vector<GtkFileFilter*> AddFilters(GtkFileChooser* chooser, const std::string& filter) {
  // The pointers are borrowed: the chooser takes the reference to each filter when it is added, so
  // they are good only while it keeps them.
  std::vector<GtkFileFilter*> filters;
  const std::vector<std::string> parts = Split(filter, '|');
  // Steps over pairs of name and patterns. The example above splits into four parts, read at i = 0
  // and i = 2; a last name without patterns is dropped by the i + 1 test.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    GtkFileFilter* f = gtk_file_filter_new();
    gtk_file_filter_set_name(f, parts[i].c_str());
    for (const std::string& pattern : Split(parts[i + 1], ';'))
      if (!pattern.empty()) gtk_file_filter_add_pattern(f, pattern.c_str());
    gtk_file_chooser_add_filter(chooser, f);
    filters.push_back(f);
  }
  return filters;
}

void ShowMessage(GtkWindow* parent, GtkMessageType type, const std::string& text) {
  // The text goes through "%s" because the argument is a printf format; a percent sign in a
  // message would otherwise be read as a directive.
  TDialog box(gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, type, GTK_BUTTONS_OK, "%s", text.c_str()));
  gtk_dialog_run(GTK_DIALOG(box.get()));
}

// width is only the visible width in characters and does not limit what can be typed. The widget
// is returned unparented, and the container it is packed into takes it over.
GtkWidget* Entry(const std::string& text, int width) {
  GtkWidget* entry = gtk_entry_new();
  gtk_entry_set_text(GTK_ENTRY(entry), text.c_str());
  gtk_entry_set_width_chars(GTK_ENTRY(entry), width);
  return entry;
}

}  // namespace

// Turns a caption that marks its access key with '&' into GTK's form, which uses '_'. Underscores
// are doubled to stay literal, and "&&" becomes one plain '&': "A && &B_1" gives "A & _B__1". The
// extra ++p steps over the second '&' so that it is not taken for a new mark.
std::string Mnemonic(const char* caption) {
  std::string out;
  for (const char* p = caption; *p; ++p) {
    if (*p == '_')
      out += "__";
    else if (*p == '&')
      out += p[1] == '&' ? (++p, '&') : '_';
    else
      out += *p;
  }
  return out;
}

void ShowErrorMessage(GtkWindow* parent, const std::string& text) { ShowMessage(parent, GTK_MESSAGE_ERROR, text); }

void ShowInfoMessage(GtkWindow* parent, const std::string& text) { ShowMessage(parent, GTK_MESSAGE_INFO, text); }

TIxaAbortAnswer AskAbortReport(GtkWindow* parent) {
  std::string text = AbortReportText;
  // The lines are separated by carriage returns, which GTK does not break at.
  for (char& c : text)
    if (c == '\r') c = '\n';
  TDialog box(
      gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, GTK_MESSAGE_QUESTION, GTK_BUTTONS_NONE, "%s", text.c_str()));
  gtk_window_set_title(GTK_WINDOW(box.get()), AbortReportCaption);
  gtk_dialog_add_buttons(GTK_DIALOG(box.get()), "_Yes", GTK_RESPONSE_YES, "_No", GTK_RESPONSE_NO, "_Cancel",
                         GTK_RESPONSE_CANCEL, nullptr);
  switch (gtk_dialog_run(GTK_DIALOG(box.get()))) {
    case GTK_RESPONSE_YES: return TIxaAbortAnswer::Yes;
    case GTK_RESPONSE_NO: return TIxaAbortAnswer::No;
    // Closing the window or pressing Escape gives another response code, which counts as Cancel.
    default: return TIxaAbortAnswer::Cancel;
  }
}

namespace {

// Typing and pasting put only digits into the entry.
void OnGotoInsert(GtkEditable* editable, const gchar* text, gint length, gint* position, gpointer) {
  // GTK passes a negative length when the text is null-terminated.
  const std::string typed = length < 0 ? std::string(text) : std::string(text, static_cast<size_t>(length));
  const std::string digits = TIxaGotoPage::DigitsOf(typed);
  // Returning without stopping the signal lets GTK's default handler insert the text as it is.
  if (digits == typed) return;
  // Keeps the default handler from inserting the unfiltered text; what is left of it is inserted
  // below instead.
  g_signal_stop_emission_by_name(editable, "insert-text");
  if (digits.empty()) return;
  // The nested insertion emits insert-text again, so this handler is blocked meanwhile. The match
  // is on function and data, so the null here has to agree with the data given when connecting.
  // Passing position on lets the default handler move the caller's cursor past the digits.
  g_signal_handlers_block_by_func(editable, reinterpret_cast<gpointer>(OnGotoInsert), nullptr);
  gtk_editable_insert_text(editable, digits.c_str(), static_cast<gint>(digits.size()), position);
  g_signal_handlers_unblock_by_func(editable, reinterpret_cast<gpointer>(OnGotoInsert), nullptr);
}

// Go only with a number to go to.
void OnGotoChanged(GtkEditable* editable, gpointer dialog) {
  gtk_dialog_set_response_sensitive(GTK_DIALOG(dialog), GTK_RESPONSE_OK,
                                    TIxaGotoPage::CanGo(gtk_entry_get_text(GTK_ENTRY(editable))));
}

}  // namespace

// Returns the entry's text as typed, not a number, so converting it and checking it against the
// report's pages is left to the caller. Anything but the Go button or Enter gives nullopt.
std::optional<std::string> RunGotoPage(GtkWindow* parent, int32_t currentPage) {
  using T = TIxaGotoPageTexts;
  TDialog dialog(gtk_dialog_new_with_buttons(T::Caption, parent, GTK_DIALOG_MODAL, Mnemonic(T::Go).c_str(),
                                             GTK_RESPONSE_OK, Mnemonic(T::Cancel).c_str(), GTK_RESPONSE_CANCEL,
                                             nullptr));
  gtk_window_set_default_size(GTK_WINDOW(dialog.get()), 244, 111);
  gtk_window_set_position(GTK_WINDOW(dialog.get()), GTK_WIN_POS_CENTER);
  gtk_dialog_set_default_response(GTK_DIALOG(dialog.get()), GTK_RESPONSE_OK);
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  GtkWidget* entry = Entry(TIxaGotoPage::InitialEntry(currentPage), T::MaxLength);
  gtk_entry_set_max_length(GTK_ENTRY(entry), T::MaxLength);
  gtk_entry_set_input_purpose(GTK_ENTRY(entry), GTK_INPUT_PURPOSE_DIGITS);
  // Enter in the entry triggers the default response, set to OK above.
  gtk_entry_set_activates_default(GTK_ENTRY(entry), TRUE);
  g_signal_connect(entry, "insert-text", G_CALLBACK(OnGotoInsert), nullptr);
  g_signal_connect(entry, "changed", G_CALLBACK(OnGotoChanged), dialog.get());
  // The initial text was set before the handler was connected, so the Go button's state is worked
  // out once by hand.
  OnGotoChanged(GTK_EDITABLE(entry), dialog.get());
  gtk_box_pack_start(GTK_BOX(row), gtk_label_new(T::Label), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), entry, TRUE, TRUE, 0);
  gtk_container_set_border_width(GTK_CONTAINER(row), 12);
  gtk_container_add(GTK_CONTAINER(gtk_dialog_get_content_area(GTK_DIALOG(dialog.get()))), row);
  gtk_widget_show_all(dialog.get());
  // The page on view, selected: typing replaces it.
  gtk_widget_grab_focus(entry);
  gtk_editable_select_region(GTK_EDITABLE(entry), 0, -1);
  if (gtk_dialog_run(GTK_DIALOG(dialog.get())) != GTK_RESPONSE_OK) return std::nullopt;
  return std::string(gtk_entry_get_text(GTK_ENTRY(entry)));
}

namespace {

// The print-destination dialog's widgets, kept in step with its logic.
struct TDestinationWidgets {
  // Borrowed from the caller of RunPrintDestination, which finds the entered values there
  // afterwards.
  TIxaPrintDestination& Logic;
  GtkWidget* Copies;
  GtkWidget* Collate;
  GtkWidget* All;
  GtkWidget* Current;
  GtkWidget* Pages;
  GtkWidget* From;
  GtkWidget* To;

  // Copies from Logic to the widgets, for the page range only. Text typed in From and To but not
  // yet read is replaced by what Logic holds.
  void Show() const {
    gtk_entry_set_text(GTK_ENTRY(From), Logic.StartRangeText.c_str());
    gtk_entry_set_text(GTK_ENTRY(To), Logic.EndRangeText.c_str());
    gtk_widget_set_sensitive(From, Logic.RangeEditsEnabled);
    gtk_widget_set_sensitive(To, Logic.RangeEditsEnabled);
  }
  // The opposite direction, run before printing. The chosen range is not read here because
  // OnToggled has already reported it; the texts are passed on unchecked for PrintClick.
  void Read() const {
    Logic.CopiesText = gtk_entry_get_text(GTK_ENTRY(Copies));
    Logic.CollatedCopies = gtk_toggle_button_get_active(GTK_TOGGLE_BUTTON(Collate));
    Logic.StartRangeText = gtk_entry_get_text(GTK_ENTRY(From));
    Logic.EndRangeText = gtk_entry_get_text(GTK_ENTRY(To));
  }
  static void OnToggled(GtkToggleButton* button, gpointer data) {
    auto& w = *static_cast<TDestinationWidgets*>(data);
    // Choosing another radio button emits "toggled" twice, for the one going off and the one going
    // on. Only the latter counts, so Logic hears of each choice once.
    if (!gtk_toggle_button_get_active(button)) return;
    if (GTK_WIDGET(button) == w.All)
      w.Logic.RangeAllClick();
    else if (GTK_WIDGET(button) == w.Current)
      w.Logic.RangeCurrentClick();
    else
      w.Logic.RangePagesClick();
    w.Show();
  }
};

GtkWidget* Labelled(const char* text, GtkWidget* widget) {
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 6);
  gtk_box_pack_start(GTK_BOX(row), gtk_label_new(text), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(row), widget, FALSE, FALSE, 0);
  return row;
}

}  // namespace

// Returns true only after PrintClick has finished without throwing. The printer setup and a failed
// PrintClick lead back to the same dialog, and other responses, closing included, return false.
bool RunPrintDestination(GtkWindow* parent, TIxaPrintDestination& logic) {
  using T = TIxaPrintDestinationTexts;
  // GTK's own response codes are negative, so a positive one cannot clash with them.
  enum { ResponseSetup = 1 };
  TDialog dialog(gtk_dialog_new_with_buttons(T::Caption, parent, GTK_DIALOG_MODAL, Mnemonic(T::PrinterSetup).c_str(),
                                             ResponseSetup, Mnemonic(T::Print).c_str(), GTK_RESPONSE_OK,
                                             Mnemonic(T::Cancel).c_str(), GTK_RESPONSE_CANCEL, nullptr));
  GtkWindow* window = GTK_WINDOW(dialog.get());
  gtk_window_set_default_size(window, 323, 176);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_window_set_keep_above(window, TRUE);
  gtk_dialog_set_default_response(GTK_DIALOG(window), GTK_RESPONSE_OK);
  // Has to come before the widgets are built, since they take their starting values from logic's
  // fields.
  logic.FormShow();
  GtkWidget* all = gtk_radio_button_new_with_label(nullptr, T::All);
  GtkWidget* current = gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(all), T::CurrentPage);
  GtkWidget* pages = gtk_radio_button_new_with_label_from_widget(GTK_RADIO_BUTTON(all), T::Pages);
  // The initialisers follow the order of the struct's fields. From and To start empty and are
  // filled by Show.
  TDestinationWidgets w{logic,
                        Entry(logic.CopiesText, 4),
                        gtk_check_button_new_with_label(T::Collate),
                        all,
                        current,
                        pages,
                        Entry("", 4),
                        Entry("", 4)};
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w.Collate), logic.CollatedCopies);
  GtkWidget* radio = logic.Range == TIxaPrintRange::Current ? current
                     : logic.Range == TIxaPrintRange::Pages ? pages
                                                            : all;
  // No handler is connected yet, so this does not reach logic. Pages is therefore reported by hand
  // on the next line, before Show copies the range texts and whether they can be edited.
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(radio), TRUE);
  if (logic.Range == TIxaPrintRange::Pages) logic.RangePagesClick();
  w.Show();
  for (GtkWidget* b : {all, current, pages})
    g_signal_connect(b, "toggled", G_CALLBACK(TDestinationWidgets::OnToggled), &w);

  GtkWidget* range = gtk_box_new(GTK_ORIENTATION_VERTICAL, 2);
  for (GtkWidget* b : {all, current, pages}) gtk_box_pack_start(GTK_BOX(range), b, FALSE, FALSE, 0);
  GtkWidget* fromTo = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  gtk_box_pack_start(GTK_BOX(fromTo), Labelled(T::From, w.From), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(fromTo), Labelled(T::To, w.To), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(range), fromTo, FALSE, FALSE, 0);
  GtkWidget* frame = gtk_frame_new(T::Range);
  gtk_container_add(GTK_CONTAINER(frame), range);
  GtkWidget* copies = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 12);
  gtk_box_pack_start(GTK_BOX(copies), Labelled(T::Copies, w.Copies), FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(copies), w.Collate, FALSE, FALSE, 0);
  GtkWidget* content = gtk_dialog_get_content_area(GTK_DIALOG(window));
  gtk_container_set_border_width(GTK_CONTAINER(content), 8);
  gtk_box_pack_start(GTK_BOX(content), copies, FALSE, FALSE, 4);
  gtk_box_pack_start(GTK_BOX(content), frame, FALSE, FALSE, 4);
  GtkWidget* printer = gtk_label_new(PrintDestinationPrinterText().c_str());
  gtk_label_set_xalign(GTK_LABEL(printer), 0);
  gtk_label_set_line_wrap(GTK_LABEL(printer), TRUE);
  gtk_box_pack_start(GTK_BOX(content), printer, FALSE, FALSE, 4);
  gtk_widget_show_all(dialog.get());

  for (;;) {
    const int response = gtk_dialog_run(GTK_DIALOG(window));
    if (response == ResponseSetup) {
      // A window kept above the others could cover the setup dialog, so this is switched off while
      // that one runs.
      gtk_window_set_keep_above(window, FALSE);
      RunPrinterSetup(window, logic.IxaPrinterSetup);
      gtk_window_set_keep_above(window, TRUE);
      // The setup may have changed the printer, so its description is fetched again.
      gtk_label_set_text(GTK_LABEL(printer), PrintDestinationPrinterText().c_str());
      continue;
    }
    if (response != GTK_RESPONSE_OK) return false;
    w.Read();
    try {
      logic.PrintClick();
      return true;
    } catch (const std::exception& e) {
      // The dialog is still open with its entries intact, so after the message the loop lets the
      // user correct them.
      ShowErrorMessage(window, e.what());
    }
  }
}

std::optional<std::string> RunOpenDialog(GtkWindow* parent, const std::string& folder) {
  TDialog dialog(gtk_file_chooser_dialog_new("Open", parent, GTK_FILE_CHOOSER_ACTION_OPEN, "_Cancel",
                                             GTK_RESPONSE_CANCEL, "_Open", GTK_RESPONSE_ACCEPT, nullptr));
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog.get());
  AddFilters(chooser, OpenFileFilter);
  if (!folder.empty()) gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  if (gtk_dialog_run(GTK_DIALOG(dialog.get())) != GTK_RESPONSE_ACCEPT) return std::nullopt;
  gchar* name = gtk_file_chooser_get_filename(chooser);
  // The chooser returns null when the selection has no local path, and a std::string cannot be
  // built from null. The caller then gets an empty name, which is not the same as nullopt for a
  // cancelled dialog.
  std::string result = name ? name : "";
  g_free(name);
  return result;
}

namespace {

// Maps the chooser's filter back to its place in the filter text, counting from 1: the second
// filter added gives 2. No filter, or an unknown one, counts as the first.
struct TSaveFilters {
  std::vector<GtkFileFilter*> Filters;
  int32_t IndexOf(GtkFileFilter* filter) const {
    for (size_t i = 0; i < Filters.size(); ++i)
      if (Filters[i] == filter) return static_cast<int32_t>(i) + 1;
    return 1;
  }
  // The type changed: the name follows it.
  static void OnFilterChanged(GObject* object, GParamSpec*, gpointer data) {
    const auto& self = *static_cast<TSaveFilters*>(data);
    GtkFileChooser* chooser = GTK_FILE_CHOOSER(object);
    gchar* name = gtk_file_chooser_get_current_name(chooser);
    if (name == nullptr) return;
    const std::string renamed = SaveTypeChangeName(name, self.IndexOf(gtk_file_chooser_get_filter(chooser)));
    // Freed only now because the new name was built from it.
    g_free(name);
    gtk_file_chooser_set_current_name(chooser, renamed.c_str());
  }
};

}  // namespace

std::optional<TIxaSaveChoice> RunSaveDialog(GtkWindow* parent, const std::string& folder, const std::string& fileName) {
  TDialog dialog(gtk_file_chooser_dialog_new("Save", parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Cancel",
                                             GTK_RESPONSE_CANCEL, "_Save", GTK_RESPONSE_ACCEPT, nullptr));
  GtkFileChooser* chooser = GTK_FILE_CHOOSER(dialog.get());
  // The chooser itself asks before replacing an existing file, so an accepted answer has already
  // been confirmed.
  gtk_file_chooser_set_do_overwrite_confirmation(chooser, TRUE);
  TSaveFilters filters{AddFilters(chooser, BuildSaveFilter())};
  if (!folder.empty()) gtk_file_chooser_set_current_folder(chooser, folder.c_str());
  const size_t slash = fileName.find_last_of('/');
  // A folder within fileName wins over the folder argument: "/tmp/a/report.x" opens "/tmp/a" and
  // suggests "report.x". Without a slash, folder stays in force and the whole text is the
  // suggested name.
  if (slash != std::string::npos) gtk_file_chooser_set_current_folder(chooser, fileName.substr(0, slash).c_str());
  gtk_file_chooser_set_current_name(chooser, fileName.substr(slash == std::string::npos ? 0 : slash + 1).c_str());
  // Connected last, so that filter changes while the dialog is being set up do not rename the
  // suggested file.
  g_signal_connect(chooser, "notify::filter", G_CALLBACK(TSaveFilters::OnFilterChanged), &filters);
  const int response = gtk_dialog_run(GTK_DIALOG(dialog.get()));
  // filters is declared after dialog and so is destroyed first; disconnecting keeps a late
  // notification from reaching it while the chooser is torn down.
  g_signal_handlers_disconnect_by_data(chooser, &filters);
  if (response != GTK_RESPONSE_ACCEPT) return std::nullopt;
  gchar* name = gtk_file_chooser_get_filename(chooser);
  // The type is read while the chooser still exists, and is the number counted from 1 that IndexOf
  // gives.
  TIxaSaveChoice choice{name ? name : "", filters.IndexOf(gtk_file_chooser_get_filter(chooser))};
  g_free(name);
  return choice;
}

}  // namespace ixa
