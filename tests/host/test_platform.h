// A platform for tests: Documents in a fresh temporary folder, a chosen environment, a
// recording opener and a scripted save dialog.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>
#include "host/error.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "host/dispatch.h"
#include "host/platform.h"
#include "host/posix_platform.h"

namespace privanto::testing {

namespace fs = std::filesystem;

class TempDir {
 public:
  TempDir() {
    std::string pattern = (fs::temp_directory_path() / "privanto-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

class TestPlatform : public Platform {
 public:
  fs::path documents;
  std::map<std::string, std::string> environment;
  fs::path executable;
  bool default_opener_works = true;
  std::vector<std::string> opened_by_default;
  std::vector<std::string> opened_by_fallback;
  std::optional<fs::path> save_answer;
  std::string asked_name, asked_extension;
  std::vector<std::pair<std::string, std::string>> notifications;

  fs::path documents_dir() override { return documents; }
  void notify(const std::string& title, const std::string& body) override {
    notifications.emplace_back(title, body);
  }
  std::optional<std::string> env(const std::string& name) override {
    auto it = environment.find(name);
    if (it == environment.end()) return std::nullopt;
    return it->second;
  }
  std::vector<unsigned char> random_bytes(std::size_t count) override {
    return PosixPlatform().random_bytes(count);
  }
  fs::path executable_path() override { return executable; }
  bool open_with_default(const std::string& target) override {
    if (!default_opener_works) return false;
    opened_by_default.push_back(target);
    return true;
  }
  void spawn_system_opener(const std::string& target) override {
    opened_by_fallback.push_back(target);
  }
  // An in-memory keyring; `keyring_reachable` false makes it answer as a missing one does.
  bool keyring_reachable = true;
  std::map<std::string, std::string> keyring;
  void keyring_check() const {
    if (!keyring_reachable) throw CommandError(kNoKeyringMessage);
  }
  std::optional<std::string> secret_get(const std::string& name) override {
    keyring_check();
    auto it = keyring.find(name);
    return it == keyring.end() ? std::nullopt : std::optional<std::string>(it->second);
  }
  void secret_set(const std::string& name, const std::string& value) override {
    keyring_check();
    keyring[name] = value;
  }
  void secret_delete(const std::string& name) override {
    keyring_check();
    keyring.erase(name);
  }
  std::optional<fs::path> choose_save_path(const std::string& name,
                                           const std::string& extension) override {
    asked_name = name;
    asked_extension = extension;
    return save_answer;
  }
};

inline std::string slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// While it lives, no file of this process may grow beyond `bytes`: writes then fail as they do
// on a full disk (with EFBIG instead of ENOSPC).
class DiskFullAfter {
 public:
  explicit DiskFullAfter(rlim_t bytes) {
    old_signal_ = ::signal(SIGXFSZ, SIG_IGN);
    ::getrlimit(RLIMIT_FSIZE, &old_);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  DiskFullAfter(const DiskFullAfter&) = delete;
  DiskFullAfter& operator=(const DiskFullAfter&) = delete;
  ~DiskFullAfter() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    ::signal(SIGXFSZ, old_signal_);
  }

 private:
  rlimit old_{};
  sighandler_t old_signal_;
};

inline constexpr const char* kFileTooLarge = "File too large (os error 27)";

// The temporary files of this program left in `folder`.
inline std::vector<std::string> temporaries(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec); !ec && it != fs::directory_iterator();
       it.increment(ec)) {
    std::string name = it->path().filename().string();
    if (name.starts_with(".privanto-") && name.ends_with(".tmp")) names.push_back(name);
  }
  return names;
}

inline void spit(const fs::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

// A fixture with a temporary Documents folder and a data directory inside the temp folder.
class HostTest : public ::testing::Test {
 protected:
  TempDir temp;
  TestPlatform platform;
  fs::path data_dir;

  void SetUp() override {
    platform.documents = temp.path() / "Documents";
    platform.executable = temp.path() / "bin" / "privanto";
    data_dir = temp.path() / "daten";
    // The page names its folder first, as it does at every start.
    platform.data_folder().set(data_dir.string());
  }

  // Runs a command with `dir` set to the test's data directory.
  Reply run(const std::string& command, nlohmann::json args = nlohmann::json::object()) {
    args["dir"] = data_dir.string();
    return dispatch(platform, command, args);
  }

  // Runs a command and expects it to succeed.
  nlohmann::json ok(const std::string& command, nlohmann::json args = nlohmann::json::object()) {
    Reply reply = run(command, std::move(args));
    EXPECT_TRUE(reply.ok) << command << ": " << reply.error;
    return reply.value;
  }
};

}  // namespace privanto::testing
