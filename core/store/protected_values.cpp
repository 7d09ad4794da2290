/*
 * Turns secret preference values into their stored text and back. Writing seals the value with the
 * SecretProtector and stores the prefix followed by the sealed bytes in hex; reading strips the
 * prefix, decodes the hex and unseals. The prefix alone tells a sealed value from a plain one, so
 * both directions test for it before they call the protector.
 */
#include "core/store/protected_values.h"

#include "core/app/hex.h"
#include "core/app/utf8.h"

namespace zv {

bool is_protected_key(std::string_view key) {
  return key.starts_with("zv_secret_") || key.ends_with("_token") || key.ends_with("_api_key");
}

std::string to_hex(const Bytes& bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (std::uint8_t byte : bytes) {
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0x0f]);
  }
  return hex;
}

namespace {}  // namespace

std::optional<Bytes> from_hex(std::string_view hex) {
  if (hex.size() % 2 != 0) return std::nullopt;
  Bytes bytes(hex.size() / 2);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    int high = hex_digit_value(hex[2 * i]);
    int low = hex_digit_value(hex[2 * i + 1]);
    if (high < 0 || low < 0) return std::nullopt;
    // For "4f" high is 4 and low is 15, giving 4 * 16 + 15 = 79.
    bytes[i] = static_cast<std::uint8_t>(high << 4 | low);
  }
  return bytes;
}

std::string protected_form(SecretProtector& protector, const std::string& value) {
  if (value.empty() || value.starts_with(kProtectedPrefix)) return value;
  auto sealed = protector.protect(value);
  if (!sealed) return value;
  return std::string(kProtectedPrefix) + to_hex(*sealed);
}

ReadValue read_protected_value(SecretProtector& protector, const std::string& stored) {
  if (!stored.starts_with(kProtectedPrefix)) return {stored, true};
  auto bytes = from_hex(std::string_view(stored).substr(kProtectedPrefix.size()));
  if (!bytes) return {};
  auto plain = protector.unprotect(*bytes);
  if (!plain) return {};
  std::string text(plain->begin(), plain->end());
  // Unsealed bytes that are not UTF-8 end like a failed unseal: an empty value with plain false.
  if (!is_valid_utf8(text)) return {};
  return {std::move(text), false};
}

}  // namespace zv
