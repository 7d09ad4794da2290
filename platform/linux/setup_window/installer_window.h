#pragma once

#include "platform/linux/shell/gtk_folder_dialog.h"
#include "platform/linux/shell/window_settings.h"
#include "setup/core/installer_services.h"

namespace zv::platform {

// The installer's window: "Zelvorant Setup", 900 × 660 (at least 760 × 580),
// background #141413, made hidden, fitted to its monitor, centred and shown.
// The web view keeps nothing on disk: the wizard's state lives in memory only,
// and an uninstall leaves no installer data behind.
WindowConfig installer_window_config();

// The install-folder picker on the shell's native folder dialog, without an
// owner window. Every dialog problem reads as "nothing chosen".
class GtkInstallFolderDialog final : public setup::InstallFolderDialog {
 public:
  explicit GtkInstallFolderDialog(GtkFolderDialog& dialog) : dialog_(dialog) {}

  std::optional<std::filesystem::path> pick_folder(
      std::string_view title, const std::optional<std::filesystem::path>& start_folder) override;

 private:
  GtkFolderDialog& dialog_;
};

}  // namespace zv::platform
