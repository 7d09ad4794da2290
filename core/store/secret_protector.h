#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

using Bytes = std::vector<std::uint8_t>;
using SecretKey = std::array<std::uint8_t, 32>;

// Protects secret preference values for the current user: the counterpart of
// the system's per-user data protection. Failures are values (nullopt), never
// reported to the user: a write falls back to plain text, a read to "".
class SecretProtector {
 public:
  virtual ~SecretProtector() = default;
  virtual std::optional<Bytes> protect(std::string_view plain) = 0;
  virtual std::optional<Bytes> unprotect(const Bytes& sealed) = 0;
};

// The fixed application-specific value bound to every protected value (25
// bytes). Values protected with another value cannot be read back.
inline constexpr std::string_view kSecretEntropy = "zelvorant.studio.store.v1";
static_assert(kSecretEntropy.size() == 25);

// Where the per-user keys come from. `primary` protects new values; every key
// is tried when reading, so values written under an earlier key source (the
// keyring was unavailable once) stay readable.
struct SecretKeys {
  std::optional<SecretKey> primary;
  std::vector<SecretKey> readable;
};
using SecretKeyLoader = std::function<SecretKeys()>;

// AES-256-GCM under per-user keys, with the entropy as associated data. The
// sealed form is nonce (12 bytes) + ciphertext + tag (16 bytes). Keys are
// loaded on first use, so start-up never waits on a keyring.
class AesGcmSecretProtector final : public SecretProtector {
 public:
  explicit AesGcmSecretProtector(SecretKeyLoader loader) : loader_(std::move(loader)) {}

  std::optional<Bytes> protect(std::string_view plain) override;
  std::optional<Bytes> unprotect(const Bytes& sealed) override;

 private:
  const SecretKeys& keys();

  SecretKeyLoader loader_;
  std::once_flag loaded_;
  SecretKeys keys_;
};

// Pure helpers of the stored form.
std::optional<Bytes> aes_gcm_seal(const SecretKey& key, std::string_view plain,
                                  std::string_view associated_data);
std::optional<Bytes> aes_gcm_open(const SecretKey& key, const Bytes& sealed,
                                  std::string_view associated_data);
std::optional<SecretKey> random_secret_key();

}  // namespace zv
