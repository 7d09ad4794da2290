#include "platform/linux/installer/studio_keys.h"

#include <filesystem>
#include <system_error>

#include "core/app/data_folder.h"
#include "core/app/log.h"
#include "platform/linux/secrets/key_schema.h"
#include "setup/core/installer_folders.h"

namespace zv::platform {
namespace fs = std::filesystem;

namespace {

void remove_secret_service_entry(const EnvironmentLookup& env) {
  // The studio asks the Secret Service only on a session bus and only when it
  // is not told to leave the keyring alone; the same holds for removing.
  if (!is_usable_env_value(env("DBUS_SESSION_BUS_ADDRESS"))) return;
  if (is_usable_env_value(env("ZELVORANT_NO_KEYRING"))) return;
  GError* error = nullptr;
  secret_password_clear_sync(local_store_key_schema(), nullptr, &error, kKeyPurposeAttribute,
                             kKeyPurpose, nullptr);
  if (error != nullptr) {
    log_warning(std::string("the studio's key in the Secret Service was not removed: ") +
                error->message);
    g_error_free(error);
  }
}

}  // namespace

void StudioKeyFiles::remove_keys() {
  if (auto folder = setup::studio_config_folder(env_)) {
    std::error_code ignored;
    fs::remove(*folder / kKeyFileName, ignored);
  }
  remove_secret_service_entry(env_);
}

}  // namespace zv::platform
