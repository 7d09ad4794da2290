/*
 * Makes the random values and the hashed challenge of a PKCE sign-in and compares such values.
 * Random bytes and SHA-256 digests both pass through base64url_encode, so either gives 43
 * characters for its 32 bytes. The random source is passed in as a function, and its failure ends
 * make_random_token before any text is made.
 */
#include "core/auth/pkce.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <climits>
#include <cstdio>
#include <vector>

namespace zv {

RandomSource system_random_source() {
  return [](std::span<std::uint8_t> buffer) -> Status {
    // RAND_bytes takes its count as an int, so a larger buffer is refused before the cast could
    // change its size.
    if (buffer.size() > static_cast<std::size_t>(INT_MAX)) {
      return make_error("CSPRNG error: " + random_failure_text("RAND_bytes", 0));
    }
    if (RAND_bytes(buffer.data(), static_cast<int>(buffer.size())) != 1) {
      return make_error("CSPRNG error: " + random_failure_text("RAND_bytes", ERR_get_error()));
    }
    return success();
  };
}

std::string random_failure_text(std::string_view call, unsigned long code) {
  std::array<char, 16> hex{};
  // Only the low 32 bits are printed, so the text has a fixed width: code 0 gives 0x00000000.
  std::snprintf(hex.data(), hex.size(), "%08lx", code & 0xffffffffUL);
  return std::string(call) + " failed: 0x" + hex.data();
}

std::string base64url_encode(std::span<const std::uint8_t> bytes) {
  if (bytes.empty()) return {};
  // Four characters for each group of three bytes, rounded up, plus the NUL that EVP_EncodeBlock
  // adds. For 32 bytes that is 4 * 11 + 1 = 45; 44 are reported as written, and dropping one =
  // leaves 43.
  std::vector<unsigned char> out(4 * ((bytes.size() + 2) / 3) + 1);
  int written = EVP_EncodeBlock(out.data(), bytes.data(), static_cast<int>(bytes.size()));
  std::string text(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(written));
  while (!text.empty() && text.back() == '=') text.pop_back();
  for (char& c : text) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  return text;
}

Result<std::string> make_random_token(const RandomSource& random) {
  std::array<std::uint8_t, 32> bytes{};
  ZV_CHECK(random(bytes));
  std::string token = base64url_encode(bytes);
  // OPENSSL_cleanse is not optimised away as a plain memset of a dying array could be.
  OPENSSL_cleanse(bytes.data(), bytes.size());
  return token;
}

std::string code_challenge_s256(std::string_view verifier) {
  std::array<std::uint8_t, EVP_MAX_MD_SIZE> digest{};
  unsigned int length = 0;
  // SHA-256 through EVP cannot fail for in-memory input short of allocation
  // failure, which aborts the process elsewhere too.
  EVP_Digest(verifier.data(), verifier.size(), digest.data(), &length, EVP_sha256(), nullptr);
  return base64url_encode(std::span<const std::uint8_t>(digest.data(), length));
}

bool constant_time_equal(std::string_view a, std::string_view b) {
  // The length of a state value is public (always 43 characters).
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace zv
