/*
 * Looks up a command by name, checks its JSON arguments against the table's declaration and runs
 * its handler. The table is filled once and then handed out as const. Unknown names, malformed
 * arguments and exceptions from the handler all end as a Reply with ok false and a text, while a
 * handler's return value becomes the Reply's value.
 */
#include "host/dispatch.h"

#include <cerrno>
#include <stdexcept>
#include <vector>

#include "host/commands.h"
#include "host/error.h"

namespace privanto {

void CommandTable::add(Command command) {
  if (find(command.name) != nullptr) {
    throw std::logic_error("Befehl doppelt registriert: " + std::string(command.name));
  }
  commands_.push_back(std::move(command));
}

// The pointer leads into the vector, so a later add() may invalidate it. The application's table
// is const once built, which keeps its pointers valid.
const Command* CommandTable::find(std::string_view name) const {
  for (const auto& command : commands_) {
    if (command.name == name) return &command;
  }
  return nullptr;
}

const CommandTable& command_table() {
  // A local static is initialised once even when several threads arrive together. The names are
  // views of string literals, which live as long as the program.
  static const CommandTable table = [] {
    CommandTable t;
    // After the handler come whether `dir` is checked and which arguments are required. An
    // optional argument such as write_export's "replace" is not declared here, and check_arguments
    // lets it pass unexamined.
    t.add({"base_path", commands::base_path, true, {}});
    t.add({"data_dir_set", commands::data_dir_set, true, {}});
    t.add({"load_db", commands::load_db, true, {}});
    t.add({"save_db", commands::save_db, true, {"data"}});
    t.add({"read_lock", commands::read_lock, true, {}});
    t.add({"write_lock", commands::write_lock, true, {"data"}});
    t.add({"clear_lock", commands::clear_lock, true, {}});
    t.add({"os_user", commands::os_user, false, {}});
    t.add({"new_uuid", commands::new_uuid, false, {}});
    t.add({"instance_id", commands::instance_id, false, {}});
    t.add({"instance_gone", commands::instance_gone, false, {"id"}});
    t.add({"db_backup", commands::db_backup, true, {"today"}});
    t.add({"take_backup", commands::take_backup, true, {"ts"}});
    t.add({"db_list_backups", commands::db_list_backups, true, {}});
    t.add({"db_restore", commands::db_restore, true, {"name", "ts"}});
    t.add({"write_export", commands::write_export, true, {"subdir", "name", "b64"}});
    t.add({"save_file", commands::save_file, false, {"name", "b64"}});
    t.add({"open_path", commands::open_path, true, {"path"}});
    t.add({"open_sibling", commands::open_sibling, false, {"name"}});
    t.add({"db_keep_unreadable", commands::db_keep_unreadable, true, {"ts"}});
    t.add({"secret_get", commands::secret_get, false, {"name"}});
    t.add({"secret_set", commands::secret_set, false, {"name", "value"}});
    t.add({"secret_delete", commands::secret_delete, false, {"name"}});
    t.add({"benachrichtigen", commands::benachrichtigen, false, {"titel", "text"}});
    return t;
  }();
  return table;
}

namespace {

// The rejection text for a malformed call, or empty when the call is well-formed.
std::string check_arguments(const Command& command, const nlohmann::json& args) {
  std::string where = "Befehl \"" + std::string(command.name) + "\": ";
  if (!args.is_object()) return where + "die Argumente müssen ein JSON-Objekt sein";
  // Names and paths end at a NUL byte in the system's calls: such an argument would quietly
  // name another file. File contents ("data") and Base64 carry none that matter.
  auto names_a_file = [](std::string_view key) { return key != "data" && key != "b64"; };
  // get_ref throws when the value is not a string, so the type has to be checked before this is
  // called.
  auto has_nul = [](const nlohmann::json& value) {
    return value.get_ref<const std::string&>().find('\0') != std::string::npos;
  };
  for (std::string_view required : command.required) {
    std::string name(required);
    auto it = args.find(name);
    // Null counts as missing: save_db with {"data": null} is answered with 'Befehl "save_db":
    // Argument "data" fehlt'.
    if (it == args.end() || it->is_null()) return where + "Argument \"" + name + "\" fehlt";
    if (!it->is_string()) return where + "Argument \"" + name + "\" muss ein Text sein";
    if (names_a_file(name) && has_nul(*it)) {
      return where + "Argument \"" + name + "\" enthält ein Nullzeichen";
    }
  }
  if (command.takes_dir) {
    auto it = args.find("dir");
    // `dir` is optional even for commands that take it; absent and null both pass.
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
  const Command* command = command_table().find(name);
  if (command == nullptr)
    return {false, nullptr, "Unbekannter Befehl \"" + std::string(name) + "\""};
  static const nlohmann::json kNoArguments = nlohmann::json::object();
  // Null stands for a call without arguments, so new_uuid needs no empty object. The static object
  // outlives the reference, and choosing between two const objects copies neither.
  const nlohmann::json& checked = args.is_null() ? kNoArguments : args;
  if (std::string fault = check_arguments(*command, checked); !fault.empty()) {
    return {false, nullptr, fault};
  }
  try {
    // CommandError is caught ahead of std::exception, its base, so that its text reaches the page
    // unchanged; the general handler puts the command's name in front. Running out of memory gets
    // the same German text as ENOMEM from the system.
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
