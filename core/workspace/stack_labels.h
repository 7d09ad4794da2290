#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zv {

// The folder that marks a desktop web-view-shell project, tested directly in
// the project folder and inside "desktop", and the label it gives.
inline constexpr std::string_view kWebViewShellFolder = "src-tauri";
inline constexpr std::string_view kWebViewShellLabel = "Tauri";

// What the stack shows when no label was found.
inline constexpr std::string_view kLocalProjectLabel = "Локальный проект";

// Labels from the marker files and folders directly in the project folder, in
// the order the markers are tested, each label once. `has_entry` answers
// whether a relative path exists in the project folder.
std::vector<std::string> marker_labels(const std::function<bool(std::string_view)>& has_entry);

// The label of a lower-cased file name extension, or an empty view.
std::string_view extension_label(std::string_view extension);

// Adds labels from the most frequent extensions until three labels are known.
// Extensions with equal counts are taken in name order.
void add_extension_labels(std::vector<std::string>& labels,
                          const std::map<std::string, std::size_t>& extension_counts);

// The first three labels joined by " · ", or the local-project text.
std::string stack_text(const std::vector<std::string>& labels);

}  // namespace zv
