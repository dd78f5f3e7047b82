// A platform without a desktop session: $HOME/Documents, /proc/self/exe, the kernel's random
// source and "xdg-open" as the system opener. No save dialog and no keyring.
#pragma once

#include "host/platform.h"

namespace privanto {

class PosixPlatform : public Platform {
 public:
  std::filesystem::path documents_dir() override;
  std::optional<std::string> env(const std::string& name) override;
  std::vector<unsigned char> random_bytes(std::size_t count) override;
  std::filesystem::path executable_path() override;
  bool open_with_default(const std::string& target) override;
  void spawn_system_opener(const std::string& target) override;
  std::optional<std::filesystem::path> choose_save_path(const std::string& proposed_name,
                                                        const std::string& extension) override;
  std::optional<std::string> secret_get(const std::string& name) override;
  void secret_set(const std::string& name, const std::string& value) override;
  void secret_delete(const std::string& name) override;
};

// Starts `program` with the given arguments without a shell and reaps it in the background.
void spawn_detached(const std::string& program, const std::vector<std::string>& args);

}  // namespace privanto
