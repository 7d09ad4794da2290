/*
 * Tells whether a name is on a fixed list, by a quick length test and then a whole-name comparison
 * that folds ASCII capitals.
 */
#include "core/workspace/ignored_names.h"

#include <array>

namespace zv {
namespace {

// Kept in lower case; "Pods" is written "pods" here.
constexpr std::array<std::string_view, 17> kIgnoredNames = {
    "node_modules", "target", ".git",        ".next",   "dist", "build",
    ".turbo",       ".cache", "__pycache__", ".venv",   "venv", ".idea",
    ".vs",          "out",    "coverage",    ".gradle", "pods"};

char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// Lowers `name` alone, so `lower` must already be in lower case to match.
bool equals_ignoring_ascii_case(std::string_view name, std::string_view lower) {
  if (name.size() != lower.size()) return false;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (ascii_lower(name[i]) != lower[i]) return false;
  }
  return true;
}

}  // namespace

bool is_ignored_name(std::string_view name) {
  // .vs and out have 3 characters, node_modules has 12; an entry outside this range would never
  // match unless the range grows too.
  if (name.size() < 3 || name.size() > 12) return false;  // Outside every listed length.
  for (std::string_view ignored : kIgnoredNames) {
    if (equals_ignoring_ascii_case(name, ignored)) return true;
  }
  return false;
}

}  // namespace zv
