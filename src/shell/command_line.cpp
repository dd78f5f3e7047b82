/*
 * Parses the command line with GLib and settles at once whether the program goes on. Parse errors
 * and leftover arguments come first, then the help, then the version; a given data folder is
 * checked only when none of these applies. Options come back only when the program should start,
 * and `exit_status` is written only on the other paths.
 */
#include "shell/command_line.h"

#include <glib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "shell/config.h"

namespace privanto::shell {
namespace {

constexpr const char* kHelp =
    "Aufruf: privanto [OPTION …]\n"
    "Kalvera Privanto – Datenschutz-Dokumentation nach DSGVO und BDSG.\n"
    "\n"
    "Optionen:\n"
    "  -h, --help               diese Hilfe zeigen und beenden\n"
    "  --version                die Version zeigen und beenden\n"
    "  --daten-ordner=ORDNER    für diesen Start die Daten aus ORDNER verwenden; der\n"
    "                           Ordner muss vorhanden und beschreibbar sein\n";

// Why `dir` cannot hold the data, or "" when it can; `absolute` is then its full path.
std::string unusable_folder(const std::string& dir, std::string& absolute) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(dir, error);
  // The empty name needs its own test, since `--daten-ordner=` yields an empty string, which is
  // not the same as a missing option.
  if (dir.empty() || error) return "Bitte einen Ordner angeben.";
  if (!std::filesystem::exists(path, error)) return "Der Ordner „" + dir + "“ existiert nicht.";
  if (!std::filesystem::is_directory(path, error)) return "„" + dir + "“ ist kein Ordner.";
  // Creating or renaming a file in a folder takes both write and search permission on it.
  if (access(path.c_str(), W_OK | X_OK) != 0) {
    return "In den Ordner „" + dir + "“ kann nicht geschrieben werden.";
  }
  absolute = std::filesystem::weakly_canonical(path, error).string();
  // When links cannot be resolved, the absolute path is only tidied as text: /a/./b/../c becomes
  // /a/c.
  if (error) absolute = path.lexically_normal().string();
  return "";
}

}  // namespace

std::optional<StartOptions> parse_command_line(int argc, char** argv, int& exit_status) {
  gboolean help = FALSE;
  gboolean version = FALSE;
  gchar* data_dir = nullptr;
  GOptionEntry entries[] = {
      {"help", 'h', 0, G_OPTION_ARG_NONE, &help, nullptr, nullptr},
      {"version", 0, 0, G_OPTION_ARG_NONE, &version, nullptr, nullptr},
      {"daten-ordner", 0, 0, G_OPTION_ARG_FILENAME, &data_dir, nullptr, "ORDNER"},
      {nullptr, 0, 0, G_OPTION_ARG_NONE, nullptr, nullptr, nullptr},
  };
  // GLib's own help would speak the system's language and its errors end with status 1.
  GOptionContext* context = g_option_context_new(nullptr);
  g_option_context_set_help_enabled(context, FALSE);
  g_option_context_add_main_entries(context, entries, nullptr);
  GError* error = nullptr;
  gboolean parsed = g_option_context_parse(context, &argc, &argv, &error);
  g_option_context_free(context);
  std::optional<StartOptions> options;
  // GLib takes the options it knows out of argv and leaves the program name, so `privanto foo`
  // ends with argc 2 and is refused.
  if (!parsed || argc > 1) {
    std::fprintf(stderr, "privanto: %s\n\n%s",
                 parsed ? "Unerwartetes Argument." : "Unbekannte oder unvollständige Option.",
                 kHelp);
    exit_status = 2;
  } else if (help) {
    std::fputs(kHelp, stdout);
    exit_status = 0;
  } else if (version) {
    std::printf("Kalvera Privanto %s\n", config::kAppVersion);
    exit_status = 0;
  } else {
    StartOptions given;
    // Without the option both `why` and `given.data_dir` stay empty, and the program starts.
    std::string why = data_dir != nullptr ? unusable_folder(data_dir, given.data_dir) : "";
    if (why.empty()) {
      options = std::move(given);
    } else {
      std::fprintf(stderr, "privanto: --daten-ordner: %s\n", why.c_str());
      exit_status = 2;
    }
  }
  if (error != nullptr) g_error_free(error);
  g_free(data_dir);
  return options;
}

}  // namespace privanto::shell
