// The opener half of the desktop platform: files and addresses go to the desktop's default
// handler (GIO), with xdg-open as the fallback.
#include <gio/gio.h>

#include "host/error.h"
#include "shell/desktop_platform.h"
#include "shell/gobject_ptr.h"

namespace privanto::shell {

bool DesktopPlatform::open_with_default(const std::string& target) {
  GObjectPtr<GFile> file(g_file_new_for_path(target.c_str()));
  GCharPtr uri(g_file_get_uri(file.get()));
  GError* error = nullptr;
  const bool opened = g_app_info_launch_default_for_uri(uri.get(), nullptr, &error);
  GErrorPtr failure(error);
  return opened;
}

bool open_uri_with_desktop(const std::string& uri) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return true;
  GErrorPtr failure(error);
  try {
    spawn_detached("xdg-open", {uri});
    return true;
  } catch (const CommandError&) {
    return false;
  }
}

}  // namespace privanto::shell
