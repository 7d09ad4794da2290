/*
 * Seals and opens secret values with AES-256-GCM through OpenSSL. protect seals under the primary
 * key, unprotect tries the readable keys in turn, and both get their keys from keys(), which runs
 * the loader on first use. The associated data is authenticated but not stored, so opening needs
 * the same text as sealing. Failures come back as nullopt.
 */
#include "core/store/secret_protector.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace zv {
namespace {

constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

CipherContext new_context() {
  return CipherContext(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
}

const unsigned char* as_bytes(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

std::optional<SecretKey> random_secret_key() {
  SecretKey key{};
  if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) return std::nullopt;
  return key;
}

std::optional<Bytes> aes_gcm_seal(const SecretKey& key, std::string_view plain,
                                  std::string_view associated_data) {
  // Sized once so that each part is written in its place: five bytes of plain text make 12 + 5 +
  // 16 = 33, with the ciphertext at 12 and the tag at 17.
  Bytes sealed(kNonceSize + plain.size() + kTagSize);
  if (RAND_bytes(sealed.data(), static_cast<int>(kNonceSize)) != 1) return std::nullopt;
  auto ctx = new_context();
  int length = 0;
  // A null output pointer marks an update as associated data, which has to come before the text.
  if (!ctx ||
      EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), sealed.data()) != 1 ||
      EVP_EncryptUpdate(ctx.get(), nullptr, &length, as_bytes(associated_data),
                        static_cast<int>(associated_data.size())) != 1 ||
      EVP_EncryptUpdate(ctx.get(), sealed.data() + kNonceSize, &length, as_bytes(plain),
                        static_cast<int>(plain.size())) != 1 ||
      EVP_EncryptFinal_ex(ctx.get(), sealed.data() + kNonceSize + length, &length) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                          sealed.data() + kNonceSize + plain.size()) != 1) {
    return std::nullopt;
  }
  return sealed;
}

std::optional<Bytes> aes_gcm_open(const SecretKey& key, const Bytes& sealed,
                                  std::string_view associated_data) {
  // Exactly 28 bytes is a sealed empty text; less cannot hold the nonce and the tag.
  if (sealed.size() < kNonceSize + kTagSize) return std::nullopt;
  const std::size_t cipher_size = sealed.size() - kNonceSize - kTagSize;
  Bytes plain(cipher_size);
  Bytes tag(sealed.end() - static_cast<std::ptrdiff_t>(kTagSize), sealed.end());
  auto ctx = new_context();
  int length = 0;
  // The tag has to be set before the final call, which fails when the key, the associated data or
  // the bytes do not match. plain already holds decrypted bytes by then, so it is returned only
  // after that check.
  if (!ctx ||
      EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), sealed.data()) != 1 ||
      EVP_DecryptUpdate(ctx.get(), nullptr, &length, as_bytes(associated_data),
                        static_cast<int>(associated_data.size())) != 1 ||
      EVP_DecryptUpdate(ctx.get(), plain.data(), &length, sealed.data() + kNonceSize,
                        static_cast<int>(cipher_size)) != 1 ||
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize),
                          tag.data()) != 1 ||
      EVP_DecryptFinal_ex(ctx.get(), plain.data() + length, &length) != 1) {
    return std::nullopt;
  }
  return plain;
}

const SecretKeys& AesGcmSecretProtector::keys() {
  // Concurrent first calls wait for a single load; keys_ is not written after it, so the returned
  // reference can be read without a lock.
  std::call_once(loaded_, [this] { keys_ = loader_(); });
  return keys_;
}

std::optional<Bytes> AesGcmSecretProtector::protect(std::string_view plain) {
  const SecretKeys& k = keys();
  if (!k.primary) return std::nullopt;
  return aes_gcm_seal(*k.primary, plain, kSecretEntropy);
}

std::optional<Bytes> AesGcmSecretProtector::unprotect(const Bytes& sealed) {
  const SecretKeys& k = keys();
  // The primary key is not tried by itself: the loader must list it in readable too, or new values
  // cannot be read back. A wrong key fails the tag check and the loop moves on.
  for (const SecretKey& key : k.readable) {
    if (auto plain = aes_gcm_open(key, sealed, kSecretEntropy)) return plain;
  }
  return std::nullopt;
}

}  // namespace zv
