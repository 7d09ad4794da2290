#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

// Leading and trailing ASCII white space removed.
std::string_view trim(std::string_view text);
bool is_blank(std::string_view text);

// Lines as a text editor counts them: split at "\n", a "\r" before it dropped,
// and a final line ending does not start another (empty) line.
std::vector<std::string_view> text_lines(std::string_view text);
std::size_t count_text_lines(std::string_view text);

// Lower-cased for sorting names: every letter with a lower-case form mapped,
// not only ASCII. Input must be valid UTF-8.
std::string to_lower_text(std::string_view text);

}  // namespace zv
