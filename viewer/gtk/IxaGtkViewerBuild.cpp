// The window's widgets: main menu, tool bar and the two previews.
#include "viewer/gtk/IxaGtkViewer.h"

#include "viewer/IxaZoom.h"
#include "viewer/gtk/IxaGtkDialogs.h"
#include "viewer/gtk/IxaGtkMeter.h"
#include "viewer/gtk/IxaGtkViewerBuilder.h"

namespace ixa {

namespace {

using TCommand = void (*)(TIxaGtkViewer&);

// Builds the viewer window from GTK widgets and wires their signals to the viewer. Build stacks
// the menu bar, tool bar, find bar and the paned previews; the first two come from tables and
// helper calls that pair a caption or icon with a captureless lambda. Bind stores that lambda on
// the widget, and RunCommand fetches it when the signal fires and calls it with the viewer. Mouse
// presses that need the button number or a double click use handlers of their own. Signals carry a
// plain pointer to the viewer, so it must outlive the widgets' connections.
struct TMenuItem {
  const char* Caption;  // null: a separator
  TCommand Command;
  bool Check = false;
  bool Checked = false;
};

// The command rides on the widget, the viewer on the signal.
void RunCommand(GtkWidget* widget, gpointer viewer) {
  const auto command = reinterpret_cast<TCommand>(g_object_get_data(G_OBJECT(widget), "ixa-command"));
  if (command) command(*static_cast<TIxaGtkViewer*>(viewer));
}

// There is one command slot per widget, so a second Bind on the same widget would replace the
// command for both signals. It suits only signals without extra arguments, such as "clicked" or
// "toggled", because RunCommand takes just the widget and the user data.
void Bind(GtkWidget* widget, const char* signal, TIxaGtkViewer& viewer, TCommand command) {
  g_object_set_data(G_OBJECT(widget), "ixa-command", reinterpret_cast<gpointer>(command));
  g_signal_connect(widget, signal, G_CALLBACK(RunCommand), &viewer);
}

GtkWidget* Menu(GtkWidget* bar, const char* caption, std::initializer_list<TMenuItem> items, TIxaGtkViewer& viewer) {
  // GTK marks the shortcut letter with an underscore while these tables write an ampersand, hence
  // the pass through Mnemonic for every caption.
  GtkWidget* top = gtk_menu_item_new_with_mnemonic(Mnemonic(caption).c_str());
  GtkWidget* menu = gtk_menu_new();
  for (const TMenuItem& item : items) {
    GtkWidget* w;
    if (item.Caption == nullptr) {
      w = gtk_separator_menu_item_new();
    } else if (item.Check) {
      w = gtk_check_menu_item_new_with_mnemonic(Mnemonic(item.Caption).c_str());
      // Set before Bind connects "toggled": setting an item active emits that signal, so the
      // reverse order would run the command while the menu is still being built.
      gtk_check_menu_item_set_active(GTK_CHECK_MENU_ITEM(w), item.Checked);
      Bind(w, "toggled", viewer, item.Command);
    } else {
      w = gtk_menu_item_new_with_mnemonic(Mnemonic(item.Caption).c_str());
      Bind(w, "activate", viewer, item.Command);
    }
    gtk_menu_shell_append(GTK_MENU_SHELL(menu), w);
  }
  gtk_menu_item_set_submenu(GTK_MENU_ITEM(top), menu);
  gtk_menu_shell_append(GTK_MENU_SHELL(bar), top);
  return top;
}

GtkWidget* ToolButton(GtkWidget* box, const char* icon, const char* hint, TIxaGtkViewer& viewer, TCommand command) {
  GtkWidget* button = gtk_button_new_from_icon_name(icon, GTK_ICON_SIZE_SMALL_TOOLBAR);
  gtk_widget_set_tooltip_text(button, hint);
  gtk_button_set_relief(GTK_BUTTON(button), GTK_RELIEF_NONE);
  gtk_widget_set_focus_on_click(button, FALSE);
  Bind(button, "clicked", viewer, command);
  gtk_box_pack_start(GTK_BOX(box), button, FALSE, FALSE, 0);
  return button;
}

}  // namespace

GtkWidget* TIxaGtkViewerBuilder::MainMenu(TIxaGtkViewer& v) {
  GtkWidget* bar = gtk_menu_bar_new();
  v.FFileMenu = Menu(bar, "&File",
                     {{"&Open", [](TIxaGtkViewer& x) { x.OpenClick(); }},
                      {"&Close", [](TIxaGtkViewer& x) { x.Guard([&] { x.Viewer().Close(); }); }},
                      {nullptr, nullptr},
                      {"&Save", [](TIxaGtkViewer& x) { x.SaveClick(); }},
                      {nullptr, nullptr},
                      {"Printer Setup", [](TIxaGtkViewer& x) { x.PrintSetupClick(); }},
                      {"Print", [](TIxaGtkViewer& x) { x.PrintClick(true); }},
                      {nullptr, nullptr},
                      {"&Exit", [](TIxaGtkViewer& x) { x.CloseWindow(); }}},
                     v);
  // The third value makes a check item and the fourth its starting mark, so Toolbar starts checked
  // and the other two unchecked. The Toolbar command reads FToolBar, which Build assigns only
  // after this menu exists; that works because the lambda runs on a later toggle. Visibility
  // follows ToolbarVisible, not the check mark.
  Menu(bar, "&Options",
       {{"&Synchronize", [](TIxaGtkViewer& x) { x.Viewer().SynchronizedClick(); }, true},
        {"&Toolbar",
         [](TIxaGtkViewer& x) {
           x.Viewer().ViewToolbarClick();
           gtk_widget_set_visible(x.FToolBar, x.Viewer().ToolbarVisible());
         },
         true, true},
        {"Two Pa&ge", [](TIxaGtkViewer& x) { x.Guard([&] { x.Viewer().TwoPagesClick(); }); }, true}},
       v);
  Menu(bar, "&Navigate",
       {{"Next Page", [](TIxaGtkViewer& x) { x.Guard([&] { x.Viewer().NextPageClick(); }); }},
        {"Previous Page", [](TIxaGtkViewer& x) { x.Guard([&] { x.Viewer().PreviousPageClick(); }); }},
        {"First Page", [](TIxaGtkViewer& x) { x.Guard([&] { x.Viewer().FirstPageClick(); }); }},
        {"Last Page", [](TIxaGtkViewer& x) { x.Guard([&] { x.Viewer().LastPageClick(); }); }},
        {"Jump To Page", [](TIxaGtkViewer& x) { x.GotoPageClick(); }}},
       v);
  Menu(bar, "Help", {{"Keyboard Help", [](TIxaGtkViewer& x) { x.KeyboardHelpClick(); }}}, v);
  return bar;
}

namespace {

gboolean OnToolBarPress(GtkWidget*, GdkEventButton* event, gpointer data) {
  auto& v = *static_cast<TIxaGtkViewer*>(data);
  // Other buttons return FALSE so that GTK goes on handling the event; every left press that gets
  // here is consumed, even when it triggers nothing.
  if (event->button != 1) return FALSE;
  // GDK sends the ordinary presses of a double click as well as GDK_2BUTTON_PRESS, so the two
  // cases are told apart by event type.
  if (event->type == GDK_2BUTTON_PRESS) {
    v.Viewer().ToolBarDblClick();
  } else if (event->type == GDK_BUTTON_PRESS && (event->state & GDK_CONTROL_MASK)) {
    ShowInfoMessage(v.Window(), std::string("Ixa Version ") + ViewerVersionText);
  }
  return TRUE;
}

gboolean OnPageLabelPress(GtkWidget*, GdkEventButton* event, gpointer data) {
  if (event->type == GDK_2BUTTON_PRESS) static_cast<TIxaGtkViewer*>(data)->GotoPageClick();
  // Consumes single presses too; otherwise a double click on the label would also reach
  // OnToolBarPress on the enclosing event box and call ToolBarDblClick.
  return TRUE;
}

gboolean OnPrintButtonPress(GtkWidget*, GdkEventButton* event, gpointer data) {
  // Runs before the button's own press handling. A left press returns FALSE and goes on to become
  // "clicked", which calls PrintClick(true); a right press is handled here with false.
  if (event->type != GDK_BUTTON_PRESS || event->button != 3) return FALSE;
  static_cast<TIxaGtkViewer*>(data)->PrintClick(false);
  return TRUE;
}

}  // namespace

GtkWidget* TIxaGtkViewerBuilder::ToolBar(TIxaGtkViewer& v) {
  GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 2);
  gtk_container_set_border_width(GTK_CONTAINER(box), 4);
  v.FSaveButton = ToolButton(box, "document-save", "Save Report", v, [](TIxaGtkViewer& x) { x.SaveClick(); });
  GtkWidget* print = ToolButton(box, "document-print", "Send To Printer, Right-Click to skip prompt", v,
                                [](TIxaGtkViewer& x) { x.PrintClick(true); });
  g_signal_connect(print, "button-press-event", G_CALLBACK(OnPrintButtonPress), &v);
  GtkWidget* close = gtk_button_new_with_mnemonic("_Close");
  // The button's child is the label GTK made for the mnemonic text; replacing its markup makes it
  // bold and keeps the underscore shortcut.
  gtk_label_set_markup_with_mnemonic(GTK_LABEL(gtk_bin_get_child(GTK_BIN(close))), "<b>_Close</b>");
  gtk_widget_set_tooltip_text(close, "Close the Preview Window");
  gtk_widget_set_size_request(close, 70, -1);
  gtk_widget_set_focus_on_click(close, FALSE);
  Bind(close, "clicked", v, [](TIxaGtkViewer& x) { x.CloseWindow(); });
  gtk_box_pack_start(GTK_BOX(box), close, FALSE, FALSE, 0);

  v.FZoomList = gtk_combo_box_text_new();
  // ZoomValuesChange receives the row index, so rows must stay in ZoomCaptions order. Each view is
  // copied to a std::string because GTK needs a terminated string.
  for (std::string_view caption : ZoomCaptions())
    gtk_combo_box_text_append_text(GTK_COMBO_BOX_TEXT(v.FZoomList), std::string(caption).c_str());
  gtk_widget_set_tooltip_text(v.FZoomList, "Double Click Toolbar for Zoom Toggle between Page/100%");
  gtk_widget_set_focus_on_click(v.FZoomList, FALSE);
  gtk_widget_set_size_request(v.FZoomList, 97, -1);
  gtk_widget_set_name(v.FZoomList, "ZoomValues");
  Bind(v.FZoomList, "changed", v, [](TIxaGtkViewer& x) {
    // "changed" also fires when code selects a row, so while FShowingZoom is set the new selection
    // is not passed back to the viewer as a user's choice.
    if (x.FShowingZoom) return;
    x.Guard([&] { x.Viewer().ZoomValuesChange(gtk_combo_box_get_active(GTK_COMBO_BOX(x.FZoomList))); });
  });
  gtk_box_pack_start(GTK_BOX(box), v.FZoomList, FALSE, FALSE, 4);

  ToolButton(box, "go-first", "First Page", v, [](TIxaGtkViewer& x) { x.Guard([&] { x.Viewer().FirstPageClick(); }); });
  ToolButton(box, "go-previous", "Previous Page", v,
             [](TIxaGtkViewer& x) { x.Guard([&] { x.Viewer().PreviousPageClick(); }); });
  v.FPageLabel = gtk_label_new("");
  gtk_widget_set_size_request(v.FPageLabel, 94, -1);
  // A GtkLabel has no window of its own to receive button presses, so the event box catches them
  // and also carries the tooltip.
  GtkWidget* labelBox = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(labelBox), v.FPageLabel);
  gtk_widget_set_tooltip_text(labelBox, "Double Click for Jump to specific page");
  g_signal_connect(labelBox, "button-press-event", G_CALLBACK(OnPageLabelPress), &v);
  gtk_box_pack_start(GTK_BOX(box), labelBox, FALSE, FALSE, 0);
  ToolButton(box, "go-next", "Next Page", v, [](TIxaGtkViewer& x) { x.Guard([&] { x.Viewer().NextPageClick(); }); });
  ToolButton(box, "go-last", "Last Page", v, [](TIxaGtkViewer& x) { x.Guard([&] { x.Viewer().LastPageClick(); }); });
  v.FMeter = CreateMeterWidget(v.Viewer().LoadMeter(), 97, 25);
  gtk_box_pack_start(GTK_BOX(box), v.FMeter, FALSE, FALSE, 8);
  v.FStopButton = ToolButton(box, "process-stop", "Abort Report", v, [](TIxaGtkViewer& x) { x.StopClick(); });
  // Starts disabled, so StopClick can't be reached from this button until it is made sensitive.
  gtk_widget_set_sensitive(v.FStopButton, FALSE);

  // The box gets no presses itself, so this wrapper catches those its children leave unhandled. It
  // is the widget returned, and hiding it hides the whole bar.
  GtkWidget* events = gtk_event_box_new();
  gtk_container_add(GTK_CONTAINER(events), box);
  g_signal_connect(events, "button-press-event", G_CALLBACK(OnToolBarPress), &v);
  return events;
}

// FWindow, FFindBar, FLeft and FRight must exist before this call, and so must the object behind
// Viewer(), whose load meter ToolBar uses. Packing order is the order on screen from top to
// bottom.
void TIxaGtkViewerBuilder::Build(TIxaGtkViewer& v) {
  GtkWidget* layout = gtk_box_new(GTK_ORIENTATION_VERTICAL, 0);
  gtk_box_pack_start(GTK_BOX(layout), MainMenu(v), FALSE, FALSE, 0);
  v.FToolBar = ToolBar(v);
  gtk_box_pack_start(GTK_BOX(layout), v.FToolBar, FALSE, FALSE, 0);
  gtk_box_pack_start(GTK_BOX(layout), v.FFindBar->Widget(), FALSE, FALSE, 0);
  v.FPaned = gtk_paned_new(GTK_ORIENTATION_HORIZONTAL);
  // TRUE, FALSE on both panes shares extra width between the previews and keeps the divider from
  // squeezing either below its minimum size.
  gtk_paned_pack1(GTK_PANED(v.FPaned), v.FLeft->Widget(), TRUE, FALSE);
  gtk_paned_pack2(GTK_PANED(v.FPaned), v.FRight->Widget(), TRUE, FALSE);
  // Only this row expands, so added window height goes to the previews while the bars keep their
  // natural height.
  gtk_box_pack_start(GTK_BOX(layout), v.FPaned, TRUE, TRUE, 0);
  gtk_container_add(GTK_CONTAINER(v.FWindow), layout);
}

}  // namespace ixa
