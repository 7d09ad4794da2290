#pragma once

#include <filesystem>
#include <optional>

#include "core/app/environment.h"
#include "core/store/secret_protector.h"
#include "platform/linux/secrets/key_names.h"

namespace zv::platform {

// The folder of the per-user key file: XDG_CONFIG_HOME/Zelvorant when that
// variable holds an absolute path (relative values are ignored, as the XDG
// rules say), else HOME/.config/Zelvorant. Never the database's folder, so a copied database
// does not carry its key along.
std::optional<std::filesystem::path> secret_key_folder(const EnvironmentLookup& env);

// Reads the key file, creating it (0600, in a 0700 folder) with a random key
// when it does not exist yet. Concurrent first starts agree on one key.
std::optional<SecretKey> load_or_create_key_file(const std::filesystem::path& folder);
// Reads the key file only when it exists.
std::optional<SecretKey> load_existing_key_file(const std::filesystem::path& folder);

// The key kept by the Secret Service (created there on first use), or nullopt
// when no Secret Service answers on the session bus.
std::optional<SecretKey> secret_service_key(const EnvironmentLookup& env);

// The keys that protect secret preference values: the Secret Service's when
// one answers (the key file, if present, stays readable), otherwise the key
// file, with a warning in the log once.
SecretKeyLoader secret_key_loader(EnvironmentLookup env);

}  // namespace zv::platform
