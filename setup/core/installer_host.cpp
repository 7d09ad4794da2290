/*
 * Reports progress to the wizard and answers questions about paths on disk. The path checks use
 * the error-code forms of the filesystem calls, so a missing file leads to a fallback or a plain
 * answer instead of an exception.
 */
#include "setup/core/installer_host.h"

#include <exception>

#include "core/app/json.h"
#include "core/app/log.h"
#include "setup/core/text.h"

namespace zv::setup {
namespace fs = std::filesystem;

void emit_progress(EventSink& events, const char* event, int percent, const char* stage,
                   const std::string& detail) {
  Json payload = Json::object();
  payload["percent"] = percent;
  payload["stage"] = stage;
  payload["detail"] = valid_utf8(detail);
  try {
    events.emit(event, payload);
  } catch (const std::exception& e) {
    log_warning(std::string("progress event not delivered: ") + e.what());
  }
}

bool same_file_path(const fs::path& a, const fs::path& b) {
  std::error_code error_a;
  std::error_code error_b;
  fs::path canonical_a = fs::canonical(a, error_a);
  fs::path canonical_b = fs::canonical(b, error_b);
  // Canonical paths have their links resolved, so a link and its target compare equal here; a path
  // that does not exist has no canonical form and drops to the text comparison.
  if (!error_a && !error_b) return canonical_a == canonical_b;
  return ascii_iequals(a.native(), b.native());
}

bool is_inside_folder(const fs::path& program, const fs::path& folder) {
  std::error_code error_program;
  std::error_code error_folder;
  fs::path canonical_program = fs::canonical(program, error_program);
  fs::path canonical_folder = fs::canonical(folder, error_folder);
  if (!error_program && !error_folder) {
    auto p = canonical_program.begin();
    for (const auto& component : canonical_folder) {
      // A trailing separator leaves an empty last component; it names no folder.
      if (component.empty()) continue;
      // Whole components are compared, so /opt/app2/tool is not inside /opt/app, although its text
      // starts the same way.
      if (p == canonical_program.end() || *p != component) return false;
      ++p;
    }
    return true;
  }
  return ascii_iequals(program.parent_path().native(), folder.native());
}

bool something_exists(const fs::path& path) {
  std::error_code error;
  auto type = fs::symlink_status(path, error).type();
  // The link itself is examined, not its target; a status that cannot be obtained comes back as
  // none and counts as nothing there.
  return type != fs::file_type::not_found && type != fs::file_type::none;
}

}  // namespace zv::setup
