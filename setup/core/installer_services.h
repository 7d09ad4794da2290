#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/app/result.h"

namespace zv::setup {

// The OS services the installer uses, behind small interfaces: the platform layer
// implements them, tests use the real Linux ones in temporary folders or replace
// the ones that need a desktop (the folder dialog).

enum class RegistryValueType { string, expandable_string, multi_string, dword };

struct RegistryValue {
  RegistryValueType type = RegistryValueType::string;
  std::string text;                // string and expandable string
  std::vector<std::string> lines;  // multi-string
  std::uint32_t number = 0;        // dword
};

// One key opened for writing. Every set is stored at once, so values written
// before a failure stay.
class RegistryKey {
 public:
  virtual ~RegistryKey() = default;
  virtual Status set_string(std::string_view name, std::string_view value) = 0;
  virtual Status set_dword(std::string_view name, std::uint32_t value) = 0;
};

// The current user's registry: keys named by backslash-separated paths.
class UserRegistry {
 public:
  virtual ~UserRegistry() = default;
  // Creates the key (and the keys above it) or opens it when it exists.
  virtual Result<std::unique_ptr<RegistryKey>> create_key(std::string_view key) = 0;
  // A missing key or value is an error.
  virtual Result<RegistryValue> read_value(std::string_view key, std::string_view name) = 0;
  // Deletes the key with all its values and subkeys; a missing key is an error.
  virtual Status delete_tree(std::string_view key) = 0;
  // Whether keys can be created at all (the stand-in needs a home folder);
  // asked before an install writes anything.
  virtual Status check_available() = 0;
};

enum class ShortcutPlace { desktop, applications_menu };

// What a shortcut starts.
struct ShortcutTarget {
  std::filesystem::path program;      // the installed studio
  std::filesystem::path folder;       // its working folder
  std::filesystem::path uninstaller;  // the uninstaller copy (the menu entry's action)
};

class ShortcutService {
 public:
  virtual ~ShortcutService() = default;
  // Creates or replaces the shortcut; the error is the whole failure text.
  virtual Status create(ShortcutPlace place, const ShortcutTarget& target) = 0;
  // Whether the place's folder is known (it needs a home folder); asked before an
  // install writes anything. The error is the whole failure text.
  virtual Status check(ShortcutPlace place) = 0;
  // Removes the shortcut from every place it may be in; failures are ignored.
  virtual void remove_all() = 0;
};

// The key that protects the studio's secret preferences, kept apart from its
// database: a key file in the studio's configuration folder, or an entry in the
// Secret Service. It goes with the local data, and stays when they stay.
class StudioKeyService {
 public:
  virtual ~StudioKeyService() = default;
  // Removes the key file and the Secret Service entry (when one answers);
  // failures are ignored.
  virtual void remove_keys() = 0;
};

// Starts programs that outlive the call: the installed studio, the deferred
// self-deletion. Arguments travel as a vector, never as a command line.
class ProcessLauncher {
 public:
  virtual ~ProcessLauncher() = default;
  // Starts argv[0] with the arguments, detached (own session, no terminal, no
  // standard input), in working_folder when given; does not wait. The error is
  // the system's text.
  virtual Status start_detached(const std::vector<std::string>& argv,
                                const std::optional<std::filesystem::path>& working_folder) = 0;
};

// The native folder-selection dialog. Blocks the calling worker thread; nullopt
// when the user cancels or the dialog cannot be shown.
class InstallFolderDialog {
 public:
  virtual ~InstallFolderDialog() = default;
  virtual std::optional<std::filesystem::path> pick_folder(
      std::string_view title, const std::optional<std::filesystem::path>& start_folder) = 0;
};

}  // namespace zv::setup
