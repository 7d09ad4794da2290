#pragma once

#include <string_view>

namespace zv::platform {

// The scheme and origin the window serves the embedded interface from.
inline constexpr std::string_view kAppScheme = "zelvorant";
inline constexpr std::string_view kAppOrigin = "zelvorant://app";
inline constexpr std::string_view kAppStartUri = "zelvorant://app/index.html";

// True for addresses of the embedded interface; the window navigates to
// nothing else.
bool is_app_uri(std::string_view uri);

// True for a link the system's default handler should open: an address that
// begins with http://, https://, mailto: or tel: (schemes compared without
// regard to case, as URL schemes are).
bool is_external_link(std::string_view url);

}  // namespace zv::platform
