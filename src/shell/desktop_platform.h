// The platform of a desktop session: XDG Documents folder and GTK's file dialogs for the
// application window here, the opener (GIO's default handlers with xdg-open as fallback) in
// opener.cpp, the keyring in secret_store.cpp.
#pragma once

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>

#include "host/posix_platform.h"

namespace privanto::shell {

class DesktopPlatform : public PosixPlatform {
 public:
  void set_window(GtkWindow* window) { window_ = window; }

  std::filesystem::path documents_dir() override;
  bool open_with_default(const std::string& target) override;
  // Called from the command thread; runs the dialog on the main loop and waits for it.
  std::optional<std::filesystem::path> choose_save_path(const std::string& proposed_name,
                                                        const std::string& extension) override;
  // The Secret Service (GNOME Keyring, KWallet): one entry per name for the user, under the
  // schema "de.kalvera.Privanto" with the attribute "name".
  std::optional<std::string> secret_get(const std::string& name) override;
  void secret_set(const std::string& name, const std::string& value) override;
  void secret_delete(const std::string& name) override;
  // Called from the command thread; sent through the application on the main loop, and only
  // while the application is on a session bus (without one nothing is shown).
  void notify(const std::string& title, const std::string& body) override;

 private:
  GtkWindow* window_ = nullptr;
};

// Hands a URL (http, https, mailto, tel, file) to the desktop's default handler, falling back
// to xdg-open; false when neither could be started.
bool open_uri_with_desktop(const std::string& uri);

// Asks for a folder in GTK's dialog over `parent`; `done` gets its path, or nothing when the
// user cancelled.
void choose_folder(GtkWindow* parent, const std::string& title,
                   std::function<void(std::optional<std::string>)> done);

}  // namespace privanto::shell
