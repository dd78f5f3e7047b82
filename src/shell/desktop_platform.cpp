#include "shell/desktop_platform.h"

#include <libsecret/secret.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

#include "host/error.h"

namespace privanto::shell {

std::filesystem::path DesktopPlatform::documents_dir() {
  // GLib reads the XDG user directories (user-dirs.dirs), including any redirection.
  if (const char* documents = g_get_user_special_dir(G_USER_DIRECTORY_DOCUMENTS)) {
    return documents;
  }
  return std::filesystem::path(g_get_home_dir()) / "Documents";
}

bool DesktopPlatform::open_with_default(const std::string& target) {
  GError* error = nullptr;
  GFile* file = g_file_new_for_path(target.c_str());
  char* uri = g_file_get_uri(file);
  gboolean opened = g_app_info_launch_default_for_uri(uri, nullptr, &error);
  if (error) g_error_free(error);
  g_free(uri);
  g_object_unref(file);
  return opened;
}

namespace {

const SecretSchema* secret_schema() {
  static const SecretSchema schema = [] {
    SecretSchema built{};
    built.name = "de.kalvera.Privanto";
    built.flags = SECRET_SCHEMA_NONE;
    built.attributes[0] = {"name", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return built;
  }();
  return &schema;
}

// The German notice for a keyring that did not answer, with the service's own reason.
[[noreturn]] void throw_keyring_error(GError* error) {
  std::string text = std::string(kNoKeyringMessage) + " (" + error->message + ")";
  g_error_free(error);
  throw CommandError(text);
}

// Runs one keyring call with a cancellable that fires after a while: a keyring that waits for
// a password nobody enters must not hold up the commands (and saves) queued behind it.
template <class Call>
void keyring_call(Call call) {
  GCancellable* cancellable = g_cancellable_new();
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (!finished.wait_for(lock, std::chrono::seconds(10), [&] { return done; })) {
      g_cancellable_cancel(cancellable);
    }
  });
  GError* error = nullptr;
  call(cancellable, &error);
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  finished.notify_one();
  watchdog.join();
  g_object_unref(cancellable);
  if (error) throw_keyring_error(error);
}

}  // namespace

// These run on the command worker; the sync calls wait for the Secret Service over D-Bus.
std::optional<std::string> DesktopPlatform::secret_get(const std::string& name) {
  gchar* value = nullptr;
  keyring_call([&](GCancellable* cancellable, GError** error) {
    value = secret_password_lookup_sync(secret_schema(), cancellable, error, "name", name.c_str(),
                                        nullptr);
  });
  if (!value) return std::nullopt;
  std::string text(value);
  secret_password_free(value);
  return text;
}

void DesktopPlatform::secret_set(const std::string& name, const std::string& value) {
  std::string label = "Kalvera Privanto: " + name;
  keyring_call([&](GCancellable* cancellable, GError** error) {
    secret_password_store_sync(secret_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                               value.c_str(), cancellable, error, "name", name.c_str(), nullptr);
  });
}

void DesktopPlatform::secret_delete(const std::string& name) {
  keyring_call([&](GCancellable* cancellable, GError** error) {
    secret_password_clear_sync(secret_schema(), cancellable, error, "name", name.c_str(), nullptr);
  });
}

bool open_uri_with_desktop(const std::string& uri) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return true;
  g_error_free(error);
  try {
    spawn_detached("xdg-open", {uri});
    return true;
  } catch (const CommandError&) {
    return false;
  }
}

namespace {

struct SaveRequest {
  GtkWindow* parent;
  std::string name;
  std::string extension;
  std::promise<std::optional<std::filesystem::path>> answer;
};

void on_save_response(GtkNativeDialog* dialog, int response, gpointer data) {
  auto* request = static_cast<SaveRequest*>(data);
  std::optional<std::filesystem::path> chosen;
  if (response == GTK_RESPONSE_ACCEPT) {
    GFile* file = gtk_file_chooser_get_file(GTK_FILE_CHOOSER(dialog));
    if (file) {
      if (char* path = g_file_get_path(file)) {
        chosen = path;
        g_free(path);
      }
      g_object_unref(file);
    }
  }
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
    GtkFileFilter* filter = gtk_file_filter_new();
    char* label = g_ascii_strup(request->extension.c_str(), -1);
    gtk_file_filter_set_name(filter, label);
    g_free(label);
    gtk_file_filter_add_suffix(filter, request->extension.c_str());
    gtk_file_chooser_add_filter(GTK_FILE_CHOOSER(dialog), filter);
    g_object_unref(filter);
  }
  g_signal_connect(dialog, "response", G_CALLBACK(on_save_response), request);
  gtk_native_dialog_show(GTK_NATIVE_DIALOG(dialog));
  return G_SOURCE_REMOVE;
}

}  // namespace

std::optional<std::filesystem::path> DesktopPlatform::choose_save_path(
    const std::string& proposed_name, const std::string& extension) {
  SaveRequest request{window_, proposed_name, extension, {}};
  auto answer = request.answer.get_future();
  g_main_context_invoke(nullptr, show_save_dialog, &request);
  return answer.get();
}

}  // namespace privanto::shell
