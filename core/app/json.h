#pragma once

#include <nlohmann/json.hpp>

namespace zv {
// Object members keep the order in which they were set: records and results are
// specified with a member order, and callers compare texts.
using Json = nlohmann::ordered_json;
}  // namespace zv
