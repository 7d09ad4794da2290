#pragma once

#include <optional>
#include <string>

#include "core/app/environment.h"
#include "core/app/result.h"

namespace zv {

// Checks that an address given for the gateway is an http or https URL with a
// host, so that a typo fails at start instead of as an unreachable gateway.
// Surrounding blanks are removed; the address is otherwise kept as written.
Result<std::string> checked_gateway_url(const std::string& address, const std::string& source);

// The gateway address asked for at start: the --gateway option when given,
// else a non-blank ZELVORANT_GATEWAY_URL, else none (the stored preference
// stays). A bad address fails with a text naming where it came from.
Result<std::optional<std::string>> gateway_url_at_start(const std::optional<std::string>& option,
                                                        const EnvironmentLookup& env);

}  // namespace zv
