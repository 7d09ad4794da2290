#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace zv::setup {

// Trims a folder path given by the interface or read from the registry: white
// space and double-quote characters at both ends, repeatedly, so a value made
// only of blanks and quotes leaves nothing.
std::string trim_path_text(std::string_view text);

// Trims ASCII white space at both ends.
std::string trim_blanks(std::string_view text);

// Equality without regard to ASCII letter case.
bool ascii_iequals(std::string_view a, std::string_view b);

// Valid UTF-8: invalid byte sequences become U+FFFD. JSON results carry paths as
// text, and a file name on Linux is any byte string.
std::string valid_utf8(std::string_view bytes);

// The text form of a path for results, details and registry values.
inline std::string path_text(const std::filesystem::path& path) {
  return valid_utf8(path.native());
}

// The text of a system error ("Permission denied").
std::string error_text(const std::error_code& error);

}  // namespace zv::setup
