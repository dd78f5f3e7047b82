// The program's command line: German help, the version, and a data folder for this run.
#pragma once

#include <optional>
#include <string>

namespace privanto::shell {

struct StartOptions {
  // The data folder given with --daten-ordner, absolute; empty for the stored choice.
  std::string data_dir;
};

// Reads the options. Returns them, or nothing when the program ends at once with
// `exit_status`: after the help or the version (0), or after a German message on standard
// error for an unknown option or an unusable data folder (2).
std::optional<StartOptions> parse_command_line(int argc, char** argv, int& exit_status);

}  // namespace privanto::shell
