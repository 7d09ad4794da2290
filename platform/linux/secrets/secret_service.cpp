// The Secret Service (through libsecret) as the home of the key that protects
// secret preference values.
#include <libsecret/secret.h>

#include <string>

#include "core/app/data_folder.h"
#include "core/store/protected_values.h"
#include "platform/linux/secrets/key_schema.h"
#include "platform/linux/secrets/secret_keys.h"

namespace zv::platform {
namespace {

const SecretSchema* key_schema() {
  return local_store_key_schema();
}

std::optional<SecretKey> key_from_hex(const char* hex) {
  if (hex == nullptr) return std::nullopt;
  auto bytes = from_hex(hex);
  if (!bytes || bytes->size() != SecretKey{}.size()) return std::nullopt;
  SecretKey key{};
  std::copy(bytes->begin(), bytes->end(), key.begin());
  return key;
}

}  // namespace

std::optional<SecretKey> secret_service_key(const EnvironmentLookup& env) {
  // Without a session bus libsecret would try to start one; there is nothing
  // to ask, so do not.
  if (!is_usable_env_value(env("DBUS_SESSION_BUS_ADDRESS"))) return std::nullopt;
  if (is_usable_env_value(env("ZELVORANT_NO_KEYRING"))) return std::nullopt;

  GError* error = nullptr;
  gchar* stored = secret_password_lookup_sync(key_schema(), nullptr, &error, kKeyPurposeAttribute,
                                              kKeyPurpose, nullptr);
  if (error != nullptr) {
    g_error_free(error);
    return std::nullopt;
  }
  if (stored != nullptr) {
    auto key = key_from_hex(stored);
    secret_password_free(stored);
    return key;
  }
  auto key = random_secret_key();
  if (!key) return std::nullopt;
  std::string hex = to_hex(Bytes(key->begin(), key->end()));
  gboolean saved = secret_password_store_sync(
      key_schema(), SECRET_COLLECTION_DEFAULT, "Zelvorant Studio local store key", hex.c_str(),
      nullptr, &error, kKeyPurposeAttribute, kKeyPurpose, nullptr);
  if (error != nullptr) g_error_free(error);
  if (!saved) return std::nullopt;
  return key;
}

}  // namespace zv::platform
