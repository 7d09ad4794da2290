#pragma once

#include <cstdint>

#include "setup/core/product_site.h"

namespace zv::setup {

// The installer's fixed names and values, one definition for start-up, install and
// uninstall.
inline constexpr const char* kProductVersion = "1.0.0";
inline constexpr const char* kDisplayName = "Zelvorant Studio";
inline constexpr const char* kProgramFileName = "Zelvorant.exe";
inline constexpr const char* kTemporaryProgramFileName = "Zelvorant.exe.tmp";
inline constexpr const char* kUninstallerFileName = "Uninstall Zelvorant.exe";
// The freedesktop entry that stands for the desktop and menu shortcuts.
inline constexpr const char* kShortcutFileName = "Zelvorant.desktop";
inline constexpr const char* kFolderName = "Zelvorant";
// The studio's icon in the user's icon theme (hicolor), and its window class,
// which the desktop entries name so the desktop matches the window to them.
inline constexpr const char* kIconName = "zelvorant-studio";
inline constexpr const char* kStudioWindowClass = "zelvorant-studio";
// Starts the program of an entry whose folder GLib cannot name in Exec.
inline constexpr const char* kEntryShell = "/bin/sh";
// The uninstall entry's key in the user's registry (its stand-in on Linux keeps
// the same name, so a Windows backend uses the same constant).
inline constexpr const char* kUninstallKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Zelvorant";
inline constexpr const char* kDatabaseFileName = "zelvorant-studio.db";
inline constexpr const char* kStudioIdentifier = "dev.zelvorant.studio";
inline constexpr const char* kShortcutDescription =
    "Zelvorant Studio — AI Command Center & Built-in IDE";

// The system the installer is built for, as the wizard names it.
#ifdef _WIN32
inline constexpr const char* kPlatformName = "windows";
#else
inline constexpr const char* kPlatformName = "linux";
#endif

// Event names of the two progress streams.
inline constexpr const char* kInstallProgressEvent = "install-progress";
inline constexpr const char* kUninstallProgressEvent = "uninstall-progress";

// The switch that selects uninstall mode (compared without ASCII case).
inline constexpr const char* kUninstallSwitch = "--uninstall";
inline constexpr const char* kUninstallSwitchAlternative = "/uninstall";

// Deferred self-deletion: the two paths arrive as $1 and $2, never inside the text.
inline constexpr const char* kSelfDeleteShell = "/bin/sh";
inline constexpr const char* kSelfDeleteScript = "sleep 2; rm -f -- \"$1\"; rmdir -- \"$2\"";

}  // namespace zv::setup
