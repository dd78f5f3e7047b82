// Secrets of the user (the cloud assistant's API key) in the desktop keyring, never in a file.
#include <regex>

#include "host/commands.h"
#include "host/error.h"

namespace privanto::commands {
namespace {

// Entry names are the application's own words, so a page can never reach other entries.
const std::string& secret_name(const Args& args) {
  static const std::regex kName("[a-z][a-z0-9_]{0,63}");
  const std::string& name = args.text("name");
  if (!std::regex_match(name, kName)) throw CommandError("Ungültiger Name für ein Geheimnis");
  return name;
}

}  // namespace

json secret_get(Platform& platform, const Args& args) {
  auto value = platform.secret_get(secret_name(args));
  return value ? json(*value) : json(nullptr);
}

json secret_set(Platform& platform, const Args& args) {
  platform.secret_set(secret_name(args), args.text("value"));
  return nullptr;
}

json secret_delete(Platform& platform, const Args& args) {
  platform.secret_delete(secret_name(args));
  return nullptr;
}

}  // namespace privanto::commands
