#include "host/dispatch.h"

#include <array>
#include <cerrno>
#include <vector>

#include "host/commands.h"
#include "host/error.h"

namespace privanto {
namespace {

using Handler = nlohmann::json (*)(Platform&, const Args&);

struct Command {
  std::string_view name;
  Handler run;
  bool takes_dir;
  // Required arguments; all of them are strings.
  std::vector<const char*> required;
};

const std::array<Command, 16> kCommands = {{
    {"base_path", commands::base_path, true, {}},
    {"load_db", commands::load_db, true, {}},
    {"save_db", commands::save_db, true, {"data"}},
    {"read_lock", commands::read_lock, true, {}},
    {"write_lock", commands::write_lock, true, {"data"}},
    {"clear_lock", commands::clear_lock, true, {}},
    {"os_user", commands::os_user, false, {}},
    {"new_uuid", commands::new_uuid, false, {}},
    {"db_backup", commands::db_backup, true, {"today"}},
    {"db_list_backups", commands::db_list_backups, true, {}},
    {"db_restore", commands::db_restore, true, {"name", "ts"}},
    {"write_export", commands::write_export, true, {"subdir", "name", "b64"}},
    {"save_file", commands::save_file, false, {"name", "b64"}},
    {"open_path", commands::open_path, false, {"path"}},
    {"open_sibling", commands::open_sibling, false, {"name"}},
    {"db_keep_unreadable", commands::db_keep_unreadable, true, {"ts"}},
}};

const Command* find_command(std::string_view name) {
  for (const auto& command : kCommands) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

// The rejection text for a malformed call, or empty when the call is well-formed.
std::string check_arguments(const Command& command, const nlohmann::json& args) {
  std::string where = "Befehl \"" + std::string(command.name) + "\": ";
  if (!args.is_object()) return where + "die Argumente müssen ein JSON-Objekt sein";
  // Names and paths end at a NUL byte in the system's calls: such an argument would quietly
  // name another file. File contents ("data") and Base64 carry none that matter.
  auto names_a_file = [](std::string_view key) { return key != "data" && key != "b64"; };
  auto has_nul = [](const nlohmann::json& value) {
    return value.get_ref<const std::string&>().find('\0') != std::string::npos;
  };
  for (const char* name : command.required) {
    auto it = args.find(name);
    if (it == args.end() || it->is_null()) return where + "Argument \"" + name + "\" fehlt";
    if (!it->is_string()) return where + "Argument \"" + name + "\" muss ein Text sein";
    if (names_a_file(name) && has_nul(*it)) {
      return where + "Argument \"" + name + "\" enthält ein Nullzeichen";
    }
  }
  if (command.takes_dir) {
    auto it = args.find("dir");
    if (it != args.end() && !it->is_null() && !it->is_string()) {
      return where + "Argument \"dir\" muss ein Text oder null sein";
    }
    if (it != args.end() && it->is_string() && has_nul(*it)) {
      return where + "Argument \"dir\" enthält ein Nullzeichen";
    }
  }
  return "";
}

}  // namespace

Reply dispatch(Platform& platform, std::string_view name, const nlohmann::json& args) {
  const Command* command = find_command(name);
  if (command == nullptr)
    return {false, nullptr, "Unbekannter Befehl \"" + std::string(name) + "\""};
  static const nlohmann::json kNoArguments = nlohmann::json::object();
  const nlohmann::json& checked = args.is_null() ? kNoArguments : args;
  if (std::string fault = check_arguments(*command, checked); !fault.empty()) {
    return {false, nullptr, fault};
  }
  try {
    return {true, command->run(platform, Args(checked)), ""};
  } catch (const CommandError& error) {
    return {false, nullptr, error.what()};
  } catch (const std::bad_alloc&) {
    return {false, nullptr, os_error_message(ENOMEM)};
  } catch (const std::exception& error) {
    return {false, nullptr, "Befehl \"" + std::string(name) + "\" fehlgeschlagen: " + error.what()};
  }
}

}  // namespace privanto
