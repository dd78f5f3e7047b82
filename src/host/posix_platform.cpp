/*
 * Answers requests for folders, environment values, random bytes and program starts with plain
 * POSIX and Linux calls. A failed system call goes to throw_os_error with its error number, while
 * operations that need a dialog or keyring throw CommandError at once. Opening a target goes
 * through spawn_detached, which leaves waiting for the child to a background thread.
 */
#include "host/posix_platform.h"

#include <spawn.h>
#include <sys/random.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <thread>

#include "host/error.h"
#include "host/text.h"

extern char** environ;

namespace privanto {

std::filesystem::path PosixPlatform::documents_dir() {
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset, since it would otherwise give the relative path "Documents".
  if (home == nullptr || *home == '\0') {
    throw CommandError("Der Dokumente-Ordner ist unbekannt: HOME ist nicht gesetzt");
  }
  return std::filesystem::path(home) / "Documents";
}

// A value that is not valid UTF-8 is reported like an unset variable; an empty one is returned as
// an empty string.
std::optional<std::string> PosixPlatform::env(const std::string& name) {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr || !is_valid_utf8(value)) return std::nullopt;
  return std::string(value);
}

std::vector<unsigned char> PosixPlatform::random_bytes(std::size_t count) {
  std::vector<unsigned char> bytes(count);
  std::size_t filled = 0;
  while (filled < count) {
    // One call may deliver fewer bytes than asked for, so each round requests only the rest.
    ssize_t got = getrandom(bytes.data() + filled, count - filled, 0);
    if (got < 0) {
      if (errno == EINTR) continue;
      throw_os_error(errno);
    }
    filled += static_cast<std::size_t>(got);
  }
  return bytes;
}

std::filesystem::path PosixPlatform::executable_path() {
  std::error_code ec;
  auto path = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) throw_os_error(ec.value());
  return path;
}

bool PosixPlatform::open_with_default(const std::string&) {
  return false;
}

void PosixPlatform::spawn_system_opener(const std::string& target) {
  spawn_detached("xdg-open", {target});
}

std::optional<std::filesystem::path> PosixPlatform::choose_save_path(const std::string&,
                                                                     const std::string&) {
  throw CommandError("Speichern-Dialog ist ohne Fenster nicht verfügbar");
}

std::optional<std::string> PosixPlatform::secret_get(const std::string&) {
  throw CommandError(kNoKeyringMessage);
}

void PosixPlatform::secret_set(const std::string&, const std::string&) {
  throw CommandError(kNoKeyringMessage);
}

void PosixPlatform::secret_delete(const std::string&) {
  throw CommandError(kNoKeyringMessage);
}

void spawn_detached(const std::string& program, const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  // The pointers borrow from `program` and `args`, which outlive the spawn call.
  for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ);
  // posix_spawnp returns its error number instead of setting errno.
  if (rc != 0) throw_os_error(rc);
  // The opened program is not waited for; a reaper keeps it from lingering as a zombie.
  std::thread([pid] {
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }).detach();
}

}  // namespace privanto
