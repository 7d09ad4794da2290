#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/store/secret_protector.h"

namespace zv {

inline constexpr std::string_view kProtectedPrefix = "dpapi:v1:";

// A key is protected when it begins with "zv_secret_", or ends with "_token"
// or "_api_key" (exact, case-sensitive).
bool is_protected_key(std::string_view key);

// The stored form of a value under a protected key: "" stays "", an already
// protected value stays as it is, anything else is protected; when protection
// fails the plain value is stored.
std::string protected_form(SecretProtector& protector, const std::string& value);

// A stored value of a protected key as read back: `plain` marks a value that
// was stored without protection.
struct ReadValue {
  std::string value;
  bool plain = false;
};
ReadValue read_protected_value(SecretProtector& protector, const std::string& stored);

std::string to_hex(const Bytes& bytes);
// Even count of hex digits (either case), or nullopt.
std::optional<Bytes> from_hex(std::string_view hex);

}  // namespace zv
