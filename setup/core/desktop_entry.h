#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "setup/core/installer_services.h"

namespace zv::setup {

// Freedesktop Desktop Entry files for the installed studio: the desktop shortcut,
// and the applications-menu entry with an action that starts the uninstaller.

// A value of type string or localestring: backslash, line feed, tab and carriage
// return escaped, and a leading blank kept as "\s".
std::string desktop_entry_string(std::string_view value);

// An Exec value for this argument vector: every argument quoted, with '"', '`',
// '$' and '\' escaped inside the quotes and '%' doubled, then escaped as a string.
std::string desktop_entry_exec(const std::vector<std::string>& arguments);

// The whole file for one place.
std::string desktop_entry_text(ShortcutPlace place, const ShortcutTarget& target);

}  // namespace zv::setup
