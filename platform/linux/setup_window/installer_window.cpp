/*
 * Supplies the installer window's fixed settings and adapts the shell's folder dialog to the
 * installer's own interface, turning strings into paths and errors into an empty answer.
 */
#include "platform/linux/setup_window/installer_window.h"

#include <string>

#include "core/app/log.h"
#include "setup/core/window_fit.h"

namespace zv::platform {

WindowConfig installer_window_config() {
  WindowConfig config;
  config.label = "main";
  config.title = "Zelvorant Setup";
  config.width = 900;
  config.height = 660;
  config.min_width = 760;
  config.min_height = 580;
  config.background = 0x141413;
  config.data_identifier.clear();
  // The function is stored here, not called.
  config.fit_to_monitor = setup::fit_installer_window;
  return config;
}

std::optional<std::filesystem::path> GtkInstallFolderDialog::pick_folder(
    std::string_view title, const std::optional<std::filesystem::path>& start_folder) {
  GtkFolderDialog::Request request{std::string(title), "Select", "Cancel", std::nullopt};
  if (start_folder) request.start_folder = start_folder->string();
  Result<std::optional<std::string>> chosen = dialog_.pick_folder(request);
  if (!chosen.ok()) {
    log_warning("folder dialog: " + chosen.error().message);
    return std::nullopt;
  }
  // Two layers are unwrapped: the Result reports errors, which are logged above, and the optional
  // inside it is empty on a plain cancel, which passes silently.
  if (!*chosen) return std::nullopt;
  return std::filesystem::path(**chosen);
}

}  // namespace zv::platform
