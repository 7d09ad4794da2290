#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/app/environment.h"
#include "core/app/services.h"
#include "setup/core/installer_services.h"
#include "setup/core/installer_state.h"
#include "setup/core/payload.h"

namespace zv::setup {

// Everything the installer's commands reach outside themselves. main() wires the
// real process and platform; tests give temporary folders, recorded pauses and
// their own "running program".
struct InstallerHost {
  // The command line after the program name.
  std::vector<std::string> arguments;
  EnvironmentLookup environment;
  // The path of the running program; nullopt when it cannot be determined.
  std::function<std::optional<std::filesystem::path>()> running_program;
  // The pauses between stages, which give the wizard time to show each one.
  std::function<void(std::chrono::milliseconds)> pause;
  // Asks the application to end with this exit code once the reply is sent.
  std::function<void(int)> request_exit;
  Payload payload;
  UserRegistry& registry;
  ShortcutService& shortcuts;
  StudioKeyService& studio_keys;
  ProcessLauncher& processes;
  InstallFolderDialog& folder_dialog;
  EventSink& events;
  InstallerState& state;
};

// Sends one progress event ({percent, stage, detail}); delivery failures are ignored.
void emit_progress(EventSink& events, const char* event, int percent, const char* stage,
                   const std::string& detail);

// True when both paths name the same file: compared component by component in
// their canonical form, or, when either cannot be made canonical, as texts
// without regard to ASCII case.
bool same_file_path(const std::filesystem::path& a, const std::filesystem::path& b);

// True when program lies inside folder: its canonical path starts, component by
// component, with the folder's; without canonical paths, when the text of its
// parent equals the folder's text without regard to ASCII case.
bool is_inside_folder(const std::filesystem::path& program, const std::filesystem::path& folder);

// True when something (a file, a folder, a dangling link) is at the path.
bool something_exists(const std::filesystem::path& path);

}  // namespace zv::setup
