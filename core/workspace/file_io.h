#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/app/result.h"

namespace zv {

inline constexpr std::uintmax_t kEditorFileLimit = 2'097'152;

// A file as text for the agent, which must tell a missing file (a new file)
// from one it cannot take as text (binary, not UTF-8): `lossy` marks a
// decoding that replaced bytes or met a NUL byte.
struct ProjectText {
  bool exists = false;
  std::string content;
  bool lossy = false;
  std::uintmax_t size = 0;
};

// With `root`, every file command below is confined to the project folder:
// the target's real location (all links resolved) must lie inside the real
// path of `root` and outside the repository metadata (any `.git` segment, any
// case, and the folder a `.git` file points to), else the command fails with
// "Путь вне папки проекта: " and the path, touching nothing. The confined
// commands then reach the file through the folders with no link followed, so
// a link swapped in after the check cannot redirect them. A relative `path`
// is taken inside `root`. Without `root` a path is used as given.

// The whole file as text (invalid UTF-8 replaced). Refuses files above 2 MiB
// by their size before reading anything. Errors carry the user-facing text.
Result<std::string> read_project_file(const std::string& path,
                                      const std::optional<std::string>& root = std::nullopt);

// Like read_project_file, but a missing file (or missing folder above it) is
// an answer, `exists` false, rather than an error.
Result<ProjectText> read_project_text(const std::string& path,
                                      const std::optional<std::string>& root = std::nullopt);

// Replaces the file's content without ever leaving it half-written: the bytes
// go to a temporary file beside it, which is flushed to disk and renamed over
// the target in one step. The target's permission bits are kept, and a link
// is kept as a link while the file it points to gets the new content. Missing
// parent folders are created. A failure leaves the old content whole and no
// temporary file behind.
Status write_project_file(const std::string& path, std::string_view content,
                          const std::optional<std::string>& root = std::nullopt);

// Removes one file (never a folder), confined to `root` like writes; a link
// that points inside the project removes the file it points to.
Status delete_project_file(const std::string& path, const std::string& root);

// Reads a whole file when it is a regular file of at most `limit` bytes;
// false when it is missing, larger, not a regular file or unreadable.
bool read_small_file(const std::string& path, std::uintmax_t limit, std::string& bytes);

namespace file_io_testing {
// Called by the confined commands after the path was checked and before the
// file is opened, so that a test can swap a link in at the worst moment.
void set_after_check_hook(std::function<void()> hook);
}  // namespace file_io_testing

}  // namespace zv
