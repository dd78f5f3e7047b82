// The keyring half of the desktop platform: secrets in the Secret Service (GNOME Keyring,
// KWallet), one entry per name, under the schema "de.kalvera.Privanto".
#include <libsecret/secret.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "host/error.h"
#include "shell/desktop_platform.h"
#include "shell/gobject_ptr.h"

namespace privanto::shell {

namespace {

const SecretSchema* secret_schema() {
  static const SecretSchema schema = [] {
    SecretSchema built{};
    built.name = "de.kalvera.Privanto";
    built.flags = SECRET_SCHEMA_NONE;
    built.attributes[0] = {"name", SECRET_SCHEMA_ATTRIBUTE_STRING};
    return built;
  }();
  return &schema;
}

// The German notice for a keyring that did not answer, with the service's own reason.
[[noreturn]] void throw_keyring_error(const GError* error) {
  throw CommandError(std::string(kNoKeyringMessage) + " (" + error->message + ")");
}

// Runs one keyring call with a cancellable that fires after a while: a keyring that waits for
// a password nobody enters must not hold up the commands (and saves) queued behind it.
template <class Call>
void keyring_call(Call call) {
  GObjectPtr<GCancellable> cancellable(g_cancellable_new());
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  std::thread watchdog([&] {
    std::unique_lock lock(mutex);
    if (!finished.wait_for(lock, std::chrono::seconds(10), [&] { return done; })) {
      g_cancellable_cancel(cancellable.get());
    }
  });
  GError* error = nullptr;
  call(cancellable.get(), &error);
  GErrorPtr failure(error);
  {
    std::lock_guard lock(mutex);
    done = true;
  }
  finished.notify_one();
  watchdog.join();
  if (failure) throw_keyring_error(failure.get());
}

}  // namespace

// These run on the command worker; the sync calls wait for the Secret Service over D-Bus.
std::optional<std::string> DesktopPlatform::secret_get(const std::string& name) {
  gchar* value = nullptr;
  keyring_call([&](GCancellable* cancellable, GError** error) {
    value = secret_password_lookup_sync(secret_schema(), cancellable, error, "name", name.c_str(),
                                        nullptr);
  });
  if (!value) return std::nullopt;
  std::string text(value);
  secret_password_free(value);
  return text;
}

void DesktopPlatform::secret_set(const std::string& name, const std::string& value) {
  std::string label = "Kalvera Privanto: " + name;
  keyring_call([&](GCancellable* cancellable, GError** error) {
    secret_password_store_sync(secret_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                               value.c_str(), cancellable, error, "name", name.c_str(), nullptr);
  });
}

void DesktopPlatform::secret_delete(const std::string& name) {
  keyring_call([&](GCancellable* cancellable, GError** error) {
    secret_password_clear_sync(secret_schema(), cancellable, error, "name", name.c_str(), nullptr);
  });
}

}  // namespace privanto::shell
