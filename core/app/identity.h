#pragma once

namespace zv {

// The application's identity.
inline constexpr const char* kProductName = "Zelvorant";
inline constexpr const char* kProductVersion = "1.0.0";
inline constexpr const char* kProductIdentifier = "dev.zelvorant.studio";

}  // namespace zv
