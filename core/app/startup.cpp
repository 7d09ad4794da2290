#include "core/app/startup.h"

#include "core/app/data_folder.h"
#include "core/app/install_lock.h"
#include "core/store/local_store.h"
#include "platform/linux/secrets/secret_keys.h"

namespace zv {

Result<std::unique_ptr<LocalStore>> open_studio_store(const EnvironmentLookup& env) {
  // First, so an installer that runs from now on sees the studio running and
  // leaves its program file and its data alone.
  hold_install_lock_for_life();
  auto path = choose_database_path(env);
  auto protector = std::make_shared<AesGcmSecretProtector>(platform::secret_key_loader(env));
  return LocalStore::open(path, std::move(protector));
}

std::string store_fatal_text(const Error& step_error) {
  return "failed to initialize local SQLite store: " + step_error.message;
}

std::string shell_fatal_text(const std::string& shell_error) {
  return "error while running Zelvorant Studio: " + shell_error;
}

}  // namespace zv
