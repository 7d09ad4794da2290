#pragma once

#include "core/app/command_table.h"
#include "setup/core/installer_host.h"

namespace zv::setup {

// Registers the installer's six commands: get_installer_context,
// pick_install_folder, start_install, start_uninstall, launch_installed_app and
// finish_and_exit. The host must outlive the table.
void register_installer_commands(CommandTable& table, InstallerHost& host);

// Starts the installed studio, detached, in its own folder.
Status launch_installed_app(const std::string& exe_path, ProcessLauncher& processes);

// Takes the pending self-deletion, if any, and hands it to a detached shell that
// waits for this process to end; then asks the application to end.
void finish_and_exit(InstallerHost& host);

}  // namespace zv::setup
