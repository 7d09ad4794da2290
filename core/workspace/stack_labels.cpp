/*
 * Works out which languages and tools a project uses, as short labels for one line of text.
 * marker_labels gives the first labels in a fixed order, add_extension_labels then fills the list
 * up to three from file counts, and stack_text joins them. Order in the list is priority, and
 * add_label leaves a repeated label in its first place.
 */
#include "core/workspace/stack_labels.h"

#include <algorithm>
#include <array>
#include <utility>

namespace zv {
namespace {

void add_label(std::vector<std::string>& labels, std::string_view label) {
  if (std::find(labels.begin(), labels.end(), label) == labels.end()) labels.emplace_back(label);
}

struct ExtensionLabel {
  std::string_view extension;
  std::string_view label;
};

// Labels are spelled as in marker_labels, so that a marker and an extension for the same language
// give one label. A new row needs the array size raised.
constexpr std::array<ExtensionLabel, 15> kExtensionLabels = {{
    {"rs", "Rust"},
    {"ts", "TypeScript"},
    {"tsx", "TypeScript"},
    {"js", "JS"},
    {"jsx", "JS"},
    {"py", "Python"},
    {"kt", "Kotlin"},
    {"kts", "Kotlin"},
    {"go", "Go"},
    {"cs", "C#"},
    {"cc", "C++"},
    {"cpp", "C++"},
    {"hpp", "C++"},
    {"java", "Java"},
    {"swift", "Swift"},
}};

}  // namespace

std::vector<std::string> marker_labels(const std::function<bool(std::string_view)>& has_entry) {
  std::vector<std::string> labels;
  if (has_entry("Cargo.toml")) add_label(labels, "Rust");
  if (has_entry(kWebViewShellFolder) ||
      has_entry(std::string("desktop/").append(kWebViewShellFolder))) {
    add_label(labels, kWebViewShellLabel);
  }
  bool has_tsconfig = has_entry("tsconfig.json");
  if (has_tsconfig) add_label(labels, "TypeScript");
  // With tsconfig.json present, package.json adds nothing: the TypeScript label takes the place of
  // Node.
  if (!has_tsconfig && has_entry("package.json")) add_label(labels, "Node");
  if (has_entry("pyproject.toml") || has_entry("requirements.txt") || has_entry("setup.py")) {
    add_label(labels, "Python");
  }
  if (has_entry("go.mod")) add_label(labels, "Go");
  if (has_entry("build.gradle") || has_entry("build.gradle.kts")) add_label(labels, "Kotlin");
  if (has_entry("Package.swift")) add_label(labels, "Swift");
  // This can hold more than three labels; stack_text shows the first three, so the order of the
  // tests decides which are seen.
  return labels;
}

std::string_view extension_label(std::string_view extension) {
  for (const auto& entry : kExtensionLabels) {
    if (entry.extension == extension) return entry.label;
  }
  return {};
}

void add_extension_labels(std::vector<std::string>& labels,
                          const std::map<std::string, std::size_t>& extension_counts) {
  if (labels.size() >= 3) return;
  // The views point into the map's keys, which outlive this call.
  std::vector<std::pair<std::string_view, std::size_t>> ranked(extension_counts.begin(),
                                                               extension_counts.end());
  // Stable over the map's name order, so ties are decided the same way every time.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const auto& a, const auto& b) { return a.second > b.second; });
  // With "Rust" known and counts ts 10, tsx 8, py 3, go 1, this adds TypeScript, nothing for tsx,
  // then Python, and stops before go.
  for (const auto& [extension, count] : ranked) {
    if (labels.size() >= 3) break;
    std::string_view label = extension_label(extension);
    if (!label.empty()) add_label(labels, label);
  }
}

std::string stack_text(const std::vector<std::string>& labels) {
  if (labels.empty()) return std::string(kLocalProjectLabel);
  std::string text;
  for (std::size_t i = 0; i < labels.size() && i < 3; ++i) {
    if (i > 0) text += " · ";
    text += labels[i];
  }
  return text;
}

}  // namespace zv
