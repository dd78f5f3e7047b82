// The one entry the window shell calls: a command name and its JSON arguments in, the result
// or the rejection text out.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "host/platform.h"

namespace privanto {

class Args;

// One command: its name, its function, whether it takes the data directory `dir`, and the
// names of its required arguments (all of them strings).
struct Command {
  using Handler = nlohmann::json (*)(Platform&, const Args&);
  std::string_view name;
  Handler run;
  bool takes_dir;
  std::vector<std::string_view> required;
};

// The commands by name. A name added twice is a programming error and throws at once, so a
// build that registers one twice fails at start-up instead of answering with either.
class CommandTable {
 public:
  void add(Command command);
  const Command* find(std::string_view name) const;

 private:
  std::vector<Command> commands_;
};

// The application's command table, built on first use (the shell does so at start-up).
const CommandTable& command_table();

struct Reply {
  bool ok = false;
  nlohmann::json value;  // null, a string or a boolean when ok
  std::string error;     // the rejection text otherwise
};

// Checks the arguments against the command's declaration, then runs it. Never throws.
Reply dispatch(Platform& platform, std::string_view command, const nlohmann::json& args);

}  // namespace privanto
