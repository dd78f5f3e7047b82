// What the commands need from the operating system's desktop. The shell supplies the desktop
// implementation; tests supply their own.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/data_folder.h"

namespace privanto {

class Platform {
 public:
  virtual ~Platform() = default;

  // The user's Documents folder; throws CommandError when it cannot be determined.
  virtual std::filesystem::path documents_dir() = 0;

  // An environment variable as valid UTF-8, or nothing when absent or not valid Unicode.
  virtual std::optional<std::string> env(const std::string& name) = 0;

  // Bytes from the cryptographic random source.
  virtual std::vector<unsigned char> random_bytes(std::size_t count) = 0;

  // Path of the running executable; throws CommandError on failure.
  virtual std::filesystem::path executable_path() = 0;

  // Hands a path or URL to the desktop's default handler. Returns false when the handler
  // reported a failure (the caller then falls back to spawn_system_opener).
  virtual bool open_with_default(const std::string& target) = 0;

  // Starts the system opener with `target` as its single argument, not waiting for it;
  // throws CommandError when it cannot be started.
  virtual void spawn_system_opener(const std::string& target) = 0;

  // Asks the user where to save; `extension` is empty when there is no file-type filter.
  // Returns nothing when cancelled.
  virtual std::optional<std::filesystem::path> choose_save_path(const std::string& proposed_name,
                                                                const std::string& extension) = 0;

  // The user's keyring, entries of this application by name. Each throws CommandError with
  // kNoKeyringMessage (and the reason) when no keyring answers.
  virtual std::optional<std::string> secret_get(const std::string& name) = 0;
  virtual void secret_set(const std::string& name, const std::string& value) = 0;
  virtual void secret_delete(const std::string& name) = 0;

  // Shows a desktop notification with this title and text (plain text). A platform without a
  // desktop shows nothing.
  virtual void notify(const std::string& /*title*/, const std::string& /*body*/) {}

  // The folder the page named at its start; every command's `dir` is checked against it.
  DataFolderChoice& data_folder() { return data_folder_; }

 private:
  DataFolderChoice data_folder_;
};

// What the user reads when the keyring cannot be reached.
inline constexpr const char* kNoKeyringMessage = "Kein Schlüsselbund erreichbar";

}  // namespace privanto
