#pragma once

#include <string>
#include <string_view>

#include "core/app/result.h"

namespace zv {

// A 256-bit random token from the system's cryptographic generator, as 64
// lower-case hexadecimal characters.
Result<std::string> make_access_token();

// Compares two tokens in time that does not depend on where they differ.
bool tokens_equal(std::string_view a, std::string_view b);

}  // namespace zv
