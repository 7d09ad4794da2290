#include "setup/core/desktop_entry.h"

#include "setup/core/installer_constants.h"
#include "setup/core/text.h"

namespace zv::setup {

std::string desktop_entry_string(std::string_view value) {
  std::string out;
  out.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      case ' ':
        // Readers strip blanks after '='; a leading one survives only escaped.
        out += i == 0 ? "\\s" : " ";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string desktop_entry_exec(const std::vector<std::string>& arguments) {
  std::string command_line;
  for (const std::string& argument : arguments) {
    if (!command_line.empty()) command_line += ' ';
    command_line += '"';
    for (char c : argument) {
      if (c == '"' || c == '`' || c == '$' || c == '\\') command_line += '\\';
      if (c == '%') command_line += '%';
      command_line += c;
    }
    command_line += '"';
  }
  return desktop_entry_string(command_line);
}

std::string desktop_entry_text(ShortcutPlace place, const ShortcutTarget& target) {
  std::string text = "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Version=1.5\n";
  text += std::string("Name=") + kDisplayName + "\n";
  text += "Comment=" + desktop_entry_string(kShortcutDescription) + "\n";
  text += "Exec=" + desktop_entry_exec({path_text(target.program)}) + "\n";
  text += "Path=" + desktop_entry_string(path_text(target.folder)) + "\n";
  text += "Terminal=false\n";
  text += "Categories=Development;IDE;\n";
  text += "StartupNotify=true\n";
  if (place == ShortcutPlace::applications_menu) {
    text += "Actions=Uninstall;\n";
    text += "\n[Desktop Action Uninstall]\n";
    text += std::string("Name=Uninstall ") + kDisplayName + "\n";
    text += "Exec=" + desktop_entry_exec({path_text(target.uninstaller), kUninstallSwitch}) + "\n";
  }
  return text;
}

}  // namespace zv::setup
