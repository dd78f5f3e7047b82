/*
 * Shows the engine's script dialogs as modal GTK windows and answers them later from the main
 * loop. The signal handler takes a reference on the request, stores it with the window in one heap
 * record and returns without waiting. A button or the window's close control settles the request
 * and destroys the window; the window's destroy signal then frees the record, also when the window
 * goes without an answer.
 */
#include "shell/script_dialogs.h"

#include <gtk/gtk.h>

#include "shell/config.h"

namespace privanto::shell {
namespace {

// One open dialog: the engine's request, answered when a button is pressed or the window goes.
struct OpenDialog {
  WebKitScriptDialog* request;
  GtkWindow* window;
  // Stays null unless the request is a prompt.
  GtkEntry* entry;
  bool answered = false;
};

// Settles the request once and destroys the window. The destroy signal runs on_destroy inside
// gtk_window_destroy and deletes the record there, so that call comes last and nothing may read
// open after it. On a click on OK, answered turns true, the request is closed and released, and
// on_destroy then finds answered set and only deletes.
void answer(OpenDialog* open, bool confirmed) {
  if (open->answered) return;
  open->answered = true;
  WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(open->request);
  if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
    // A cancelled prompt answers null, as the engine's own dialog does.
    if (confirmed) {
      webkit_script_dialog_prompt_set_text(open->request,
                                           gtk_editable_get_text(GTK_EDITABLE(open->entry)));
    }
  } else if (type != WEBKIT_SCRIPT_DIALOG_ALERT) {
    // Confirm and before-unload take a yes or no; an alert has no result to set.
    webkit_script_dialog_confirm_set_confirmed(open->request, confirmed);
  }
  webkit_script_dialog_close(open->request);
  webkit_script_dialog_unref(open->request);
  gtk_window_destroy(open->window);
}

void on_ok(GtkButton*, gpointer data) {
  answer(static_cast<OpenDialog*>(data), true);
}

void on_cancel(GtkButton*, gpointer data) {
  answer(static_cast<OpenDialog*>(data), false);
}

gboolean on_close_request(GtkWindow*, gpointer data) {
  answer(static_cast<OpenDialog*>(data), false);
  // TRUE stops GTK's default handler, which would destroy the window that answer has already
  // destroyed.
  return TRUE;
}

// The window can also go with the main window; the page then gets its answer (cancel) here.
void on_destroy(GtkWidget*, gpointer data) {
  auto* open = static_cast<OpenDialog*>(data);
  if (!open->answered) {
    webkit_script_dialog_close(open->request);
    webkit_script_dialog_unref(open->request);
  }
  delete open;
}

GtkWidget* button(const char* label, GCallback handler, OpenDialog* open) {
  GtkWidget* widget = gtk_button_new_with_mnemonic(label);
  g_signal_connect(widget, "clicked", handler, open);
  return widget;
}

gboolean on_script_dialog(WebKitWebView* view, WebKitScriptDialog* request, gpointer) {
  WebKitScriptDialogType type = webkit_script_dialog_get_dialog_type(request);
  // The extra reference keeps the request pending after this handler returns; answer or on_destroy
  // gives it back.
  auto* open = new OpenDialog{webkit_script_dialog_ref(request), nullptr, nullptr};

  GtkWidget* window = gtk_window_new();
  open->window = GTK_WINDOW(window);
  gtk_window_set_title(open->window, config::kWindowTitle);
  gtk_window_set_modal(open->window, TRUE);
  gtk_window_set_resizable(open->window, FALSE);
  gtk_window_set_default_size(open->window, 420, -1);
  if (auto* parent = GTK_WINDOW(gtk_widget_get_root(GTK_WIDGET(view)))) {
    gtk_window_set_transient_for(open->window, parent);
    gtk_window_set_destroy_with_parent(open->window, TRUE);
  }

  GtkWidget* content = gtk_box_new(GTK_ORIENTATION_VERTICAL, 12);
  gtk_widget_set_margin_top(content, 18);
  gtk_widget_set_margin_bottom(content, 18);
  gtk_widget_set_margin_start(content, 20);
  gtk_widget_set_margin_end(content, 20);
  const char* message = type == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM
                            ? "Diese Seite verlassen? Nicht gespeicherte Änderungen gehen verloren."
                            : webkit_script_dialog_get_message(request);
  GtkWidget* label = gtk_label_new(message);
  gtk_label_set_wrap(GTK_LABEL(label), TRUE);
  gtk_label_set_max_width_chars(GTK_LABEL(label), 60);
  gtk_label_set_xalign(GTK_LABEL(label), 0);
  gtk_label_set_selectable(GTK_LABEL(label), TRUE);
  gtk_box_append(GTK_BOX(content), label);

  GtkWidget* ok = button("_OK", G_CALLBACK(on_ok), open);
  if (type == WEBKIT_SCRIPT_DIALOG_PROMPT) {
    GtkWidget* entry = gtk_entry_new();
    open->entry = GTK_ENTRY(entry);
    gtk_editable_set_text(GTK_EDITABLE(entry),
                          webkit_script_dialog_prompt_get_default_text(request));
    // Enter in the entry presses the window's default widget, which is set to OK below.
    gtk_entry_set_activates_default(open->entry, TRUE);
    gtk_box_append(GTK_BOX(content), entry);
  }

  GtkWidget* buttons = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 8);
  gtk_widget_set_halign(buttons, GTK_ALIGN_END);
  if (type != WEBKIT_SCRIPT_DIALOG_ALERT) {
    gtk_box_append(GTK_BOX(buttons), button("_Abbrechen", G_CALLBACK(on_cancel), open));
  }
  gtk_box_append(GTK_BOX(buttons), ok);
  gtk_box_append(GTK_BOX(content), buttons);
  gtk_window_set_child(open->window, content);
  gtk_window_set_default_widget(open->window, ok);

  g_signal_connect(window, "close-request", G_CALLBACK(on_close_request), open);
  g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), open);
  gtk_window_present(open->window);
  // Without this the focus could start on the message label, which is selectable and comes first
  // in the window.
  gtk_widget_grab_focus(open->entry ? GTK_WIDGET(open->entry) : ok);
  return TRUE;
}

}  // namespace

void use_own_script_dialogs(WebKitWebView* view) {
  g_signal_connect(view, "script-dialog", G_CALLBACK(on_script_dialog), nullptr);
}

}  // namespace privanto::shell
