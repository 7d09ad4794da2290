/*
 * Makes random access tokens with OpenSSL and compares them for equality.
 */
#include "core/transport/access_token.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <array>

namespace zv {

Result<std::string> make_access_token() {
  std::array<unsigned char, 32> bytes{};
  if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
    return make_error("the system random generator failed");
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  token.reserve(bytes.size() * 2);
  for (unsigned char byte : bytes) {
    // The high four bits come first, so the byte 0x3a becomes "3a" and 32 bytes give 64
    // characters.
    token += kHex[byte >> 4];
    token += kHex[byte & 0x0f];
  }
  // A plain clear of a buffer about to go out of scope could be optimised away; this call is not.
  OPENSSL_cleanse(bytes.data(), bytes.size());
  return token;
}

bool tokens_equal(std::string_view a, std::string_view b) {
  // CRYPTO_memcmp needs equal lengths. Two empty tokens count as unequal, so an unset token
  // matches nothing.
  if (a.size() != b.size() || a.empty()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace zv
