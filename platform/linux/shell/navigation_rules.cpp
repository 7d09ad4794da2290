/*
 * Classifies addresses by prefix alone: the interface's origin is matched exactly, the external
 * schemes without regard to case.
 */
#include "platform/linux/shell/navigation_rules.h"

#include <array>
#include <cctype>

namespace zv::platform {

namespace {

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool is_app_uri(std::string_view uri) {
  // The origin must be followed by the path; "zelvorant://app.evil/" is not ours.
  return uri.starts_with(kAppOrigin) && uri.size() > kAppOrigin.size() &&
         uri[kAppOrigin.size()] == '/';
}

bool is_external_link(std::string_view url) {
  static constexpr std::array<std::string_view, 4> kPrefixes = {"http://", "https://",
                                                                "mailto:", "tel:"};
  for (std::string_view prefix : kPrefixes) {
    if (starts_with_ignoring_case(url, prefix)) return true;
  }
  return false;
}

}  // namespace zv::platform
