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

namespace {

// The command line of one entry. A '%' in the folder is escaped as "%%", as the
// Desktop Entry rules say, but GLib looks the program up before it undoes that
// and refuses the entry; such folders are reached through the working folder
// (Path=) instead, by a fixed shell line that names only the program's file.
std::vector<std::string> entry_command(const ShortcutTarget& target,
                                       const std::filesystem::path& program,
                                       const std::vector<std::string>& arguments) {
  if (path_text(target.folder).find('%') == std::string::npos) {
    std::vector<std::string> command = {path_text(program)};
    for (const std::string& argument : arguments) command.push_back(argument);
    return command;
  }
  std::string line = "exec './" + path_text(program.filename()) + "'";
  for (const std::string& argument : arguments) line += " " + argument;
  return {kEntryShell, "-c", line};
}

}  // namespace

std::string desktop_entry_text(ShortcutPlace place, const ShortcutTarget& target) {
  std::string text = "[Desktop Entry]\n";
  text += "Type=Application\n";
  text += "Version=1.4\n";
  text += std::string("Name=") + kDisplayName + "\n";
  text += "Comment=" + desktop_entry_string(kShortcutDescription) + "\n";
  text += "Exec=" + desktop_entry_exec(entry_command(target, target.program, {})) + "\n";
  text += "Path=" + desktop_entry_string(path_text(target.folder)) + "\n";
  text += std::string("Icon=") + kIconName + "\n";
  text += "Terminal=false\n";
  text += "Categories=Development;IDE;\n";
  text += "StartupNotify=true\n";
  text += std::string("StartupWMClass=") + kStudioWindowClass + "\n";
  if (place == ShortcutPlace::applications_menu) {
    text += "Actions=Uninstall;\n";
    text += "\n[Desktop Action Uninstall]\n";
    text += std::string("Name=Uninstall ") + kDisplayName + "\n";
    text += "Exec=" +
            desktop_entry_exec(entry_command(target, target.uninstaller, {kUninstallSwitch})) +
            "\n";
  }
  return text;
}

}  // namespace zv::setup
