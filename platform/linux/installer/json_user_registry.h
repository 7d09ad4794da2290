#pragma once

#include <filesystem>
#include <optional>

#include "core/app/environment.h"
#include "setup/core/installer_services.h"

namespace zv::platform {

// The user's registry on Linux: one JSON file per key under a root folder. The
// key A\B\C keeps its values in ROOT/A/B/C.json (members in the order they were
// first written) and its subkeys under ROOT/A/B/C/.
class JsonUserRegistry final : public setup::UserRegistry {
 public:
  explicit JsonUserRegistry(std::filesystem::path root) : root_(std::move(root)) {}

  // $XDG_CONFIG_HOME/Zelvorant/registry (an absolute value only, as the XDG
  // rules say), else ~/.config/Zelvorant/registry; nullopt without either.
  static std::optional<std::filesystem::path> default_root(const EnvironmentLookup& env);

  Result<std::unique_ptr<setup::RegistryKey>> create_key(std::string_view key) override;
  Result<setup::RegistryValue> read_value(std::string_view key, std::string_view name) override;
  // Also removes the folders above the key, up to and including the root,
  // that are left empty: nothing of an uninstalled product stays behind.
  Status delete_tree(std::string_view key) override;
  Status check_available() override;

 private:
  // The key's values file, or an error for a name that is not a plain key path.
  Result<std::filesystem::path> values_file(std::string_view key) const;

  std::filesystem::path root_;
};

}  // namespace zv::platform
