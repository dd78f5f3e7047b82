/*
 * Finds the Documents folder, runs GTK's file dialogs and sends notifications. GTK work belongs on
 * the main loop, so choose_save_path has the dialog shown there and blocks its own thread on a
 * future until the response handler fills the promise. choose_folder does not block and reports
 * through a callback instead. A notification is handed over as a heap object and sent from an idle
 * callback.
 */
#include "shell/desktop_platform.h"

#include <future>
#include <memory>
#include <string>

#include "shell/gobject_ptr.h"

namespace privanto::shell {

std::filesystem::path DesktopPlatform::documents_dir() {
  // GLib reads the XDG user directories (user-dirs.dirs), including any redirection.
  if (const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS)) {
    // GLib returns null when no Documents folder is configured; the path below the home folder
    // then stands in.
    return documents;
  }
  return std::filesystem::path(g_get_home_dir()) / "Documents";
}

namespace {

// The file or folder the user accepted in a file dialog, if it has a local path.
std::optional<std::string> chosen_path(GtkFileChooser* chooser) {
  GObjectPtr<GFile> file(gtk_file_chooser_get_file(chooser));
  // A GFile without a local path, such as one on a remote location, gives null here and counts as
  // nothing chosen.
  GCharPtr path(file ? g_file_get_path(file.get()) : nullptr);
  if (!path) return std::nullopt;
  return std::string(path.get());
}

// Lives on the stack of choose_save_path, which cannot return before `answer` is set.
struct SaveRequest {
  GtkWindow* parent;
  std::string name;
  std::string extension;
  std::promise<std::optional<std::filesystem::path>> answer;
};

void on_save_response(GtkNativeDialog* dialog, int response, gpointer data) {
  auto* request = static_cast<SaveRequest*>(data);
  std::optional<std::filesystem::path> chosen;
  if (response == GTK_RESPONSE_ACCEPT) chosen = chosen_path(GTK_FILE_CHOOSER(dialog));
  // Set on cancel too, with nothing in it, or the command thread would wait forever. From here on
  // the request may be gone, so only the dialog is touched.
  request->answer.set_value(chosen);
  g_object_unref(dialog);
}

gboolean show_save_dialog(gpointer data) {
  auto* request = static_cast<SaveRequest*>(data);
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      "Datei speichern", request->parent, GTK_FILE_CHOOSER_ACTION_SAVE, "_Speichern", "_Abbrechen");
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  gtk_file_chooser_set_current_name(GTK_FILE_CHOOSER(dialog), request->name.c_str());
  if (!request->extension.empty()) {
    GObjectPtr<GtkFileFilter> filter(gtk_file_filter_new());
    // The filter is labelled with the extension in capitals: "pdf" is shown as "PDF".
    GCharPtr label(g_ascii_strup(request->extension.c_str(), -1));
    gtk_file_filter_set_name(filter.get(), label.get());
    gtk_file_filter_add_suffix(filter.get(), request->extension.c_str());
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter.get());
  }
  g_signal_connect(dialog, "response", G_CALLBACK(on_save_response), request);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  return G_SOURCE_REMOVE;
}

struct FolderRequest {
  std::function<void(std::optional<std::string>)> done;
};

void on_folder_response(GtkNativeDialog* dialog, int response, gpointer data) {
  // Takes back the request that choose_folder allocated, so it is freed after `done` has run.
  std::unique_ptr<FolderRequest> request(static_cast<FolderRequest*>(data));
  std::optional<std::string> chosen;
  if (response == GTK_RESPONSE_ACCEPT) chosen = chosen_path(GTK_FILE_CHOOSER(dialog));
  request->done(chosen);
  g_object_unref(dialog);
}

}  // namespace

void choose_folder(GtkWindow* parent, const std::string& title,
                   std::function<void(std::optional<std::string>)> done) {
  GtkFileChooserNative* dialog = gtk_file_chooser_native_new(
      title.empty() ? "Ordner wählen" : title.c_str(), parent,
      GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER, "_Auswählen", "_Abbrechen");
  gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(dialog), TRUE);
  // The dialog's reference is kept until on_folder_response releases it, since GTK does not own
  // native dialogs.
  g_signal_connect(dialog, "response", G_CALLBACK(on_folder_response),
                   new FolderRequest{std::move(done)});
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
}

std::optional<std::filesystem::path> DesktopPlatform::choose_save_path(
    const std::string& proposed_name, const std::string& extension) {
  SaveRequest request{window_, proposed_name, extension, {}};
  auto answer = request.answer.get_future();
  // Must not be called on the main loop's own thread: get() would block the loop that has to
  // deliver the dialog's response.
  g_main_context_invoke(nullptr, show_save_dialog, &request);
  return answer.get();
}

namespace {

struct Notification {
  std::string title;
  std::string body;
};

gboolean send_notification(gpointer data) {
  // Owns the note from here on, so the early return frees it as well.
  std::unique_ptr<Notification> note(static_cast<Notification*>(data));
  GApplication* app = g_application_get_default();
  // Without a session bus nobody could show it: GLib would only complain.
  if (app == nullptr || !g_application_get_is_registered(app) ||
      g_application_get_dbus_connection(app) == nullptr) {
    return G_SOURCE_REMOVE;
  }
  GObjectPtr<GNotification> notification(g_notification_new(note->title.c_str()));
  g_notification_set_body(notification.get(), note->body.c_str());
  // A fixed id makes a new notification replace the previous one.
  g_application_send_notification(app, "fristen", notification.get());
  return G_SOURCE_REMOVE;
}

}  // namespace

void DesktopPlatform::notify(const std::string& title, const std::string& body) {
  // g_idle_add may be called from any thread.
  g_idle_add(send_notification, new Notification{title, body});
}

}  // namespace privanto::shell
