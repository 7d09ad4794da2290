#pragma once

#include <string_view>

namespace zv {

// The studio's diagnostic log (standard error). Never given secrets.
void log_info(std::string_view message);
void log_warning(std::string_view message);
void log_error(std::string_view message);

}  // namespace zv
