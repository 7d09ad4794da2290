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

  // $XDG_CONFIG_HOME/Zelvorant/registry, else ~/.config/Zelvorant/registry;
  // nullopt when neither variable is usable.
  static std::optional<std::filesystem::path> default_root(const EnvironmentLookup& env);

  Result<std::unique_ptr<setup::RegistryKey>> create_key(std::string_view key) override;
  Result<setup::RegistryValue> read_value(std::string_view key, std::string_view name) override;
  Status delete_tree(std::string_view key) override;

 private:
  // The key's values file, or an error for a name that is not a plain key path.
  Result<std::filesystem::path> values_file(std::string_view key) const;

  std::filesystem::path root_;
};

}  // namespace zv::platform
