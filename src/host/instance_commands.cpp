// Which running program holds the lock: a lock file names its writer's process, so that a page
// that reloads (or whose web process restarted) knows its own lock, and a lock left by a
// program that died on this machine need not be waited out.
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "host/commands.h"

namespace privanto::commands {
namespace {

std::string host_name() {
  char name[256] = {};
  if (::gethostname(name, sizeof name - 1) != 0) return "";
  return name;
}

// The kernel's start time of a process (in clock ticks since boot), or "" when it is gone.
std::string start_time(const std::string& pid) {
  std::ifstream stat("/proc/" + pid + "/stat");
  std::string line;
  if (!std::getline(stat, line)) return "";
  // The name in parentheses may hold spaces; the fields after it are plain.
  std::size_t close = line.rfind(')');
  if (close == std::string::npos) return "";
  std::istringstream fields(line.substr(close + 2));
  std::string field;
  // Field 22 of the line is the 20th after the name.
  for (int i = 0; i < 20 && fields >> field; ++i) {
  }
  return field;
}

std::string own_id() {
  std::string pid = std::to_string(::getpid());
  return host_name() + "/" + pid + "/" + start_time(pid);
}

}  // namespace

json instance_id(Platform&, const Args&) {
  static const std::string id = own_id();
  return id;
}

json instance_gone(Platform&, const Args& args) {
  const std::string& id = args.text("id");
  std::size_t last = id.rfind('/');
  std::size_t middle =
      last == std::string::npos || last == 0 ? std::string::npos : id.rfind('/', last - 1);
  if (middle == std::string::npos) return false;
  std::string host = id.substr(0, middle);
  std::string pid = id.substr(middle + 1, last - middle - 1);
  if (host != host_name() || pid.empty() ||
      pid.find_first_not_of("0123456789") != std::string::npos) {
    // Another machine's program: only its heartbeat tells whether it still runs.
    return false;
  }
  return start_time(pid) != id.substr(last + 1);
}

}  // namespace privanto::commands
