/*
 * Wraps getenv so that a variable set to nothing gives an empty string and only an unset one gives
 * nullopt.
 */
#include "core/app/environment.h"

#include <cstdlib>

namespace zv {

EnvironmentLookup process_environment() {
  return [](const char* name) -> std::optional<std::string> {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
  };
}

}  // namespace zv
