#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "core/app/result.h"

namespace zv {

// Fills the buffer from a cryptographic random generator, or fails with the
// text "CSPRNG error: " followed by the generator's own failure.
using RandomSource = std::function<Status(std::span<std::uint8_t> buffer)>;

// The operating system's generator, through OpenSSL.
RandomSource system_random_source();

// The failure text of the generator for an OpenSSL error code: the call's name
// and the code as eight lower-case hexadecimal digits.
std::string random_failure_text(std::string_view call, unsigned long code);

// Base64url without padding, as PKCE and the state value use it.
std::string base64url_encode(std::span<const std::uint8_t> bytes);

// 32 random bytes in base64url: 43 characters. Used for the state and for the
// code verifier.
Result<std::string> make_random_token(const RandomSource& random);

// The S256 challenge of a verifier: base64url of the SHA-256 of its characters.
std::string code_challenge_s256(std::string_view verifier);

// Equality of two secrets without an early exit on the first difference, so
// the time taken says nothing about how much of a guess was right.
bool constant_time_equal(std::string_view a, std::string_view b);

}  // namespace zv
