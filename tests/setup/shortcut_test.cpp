/*
 * Installs into folders with awkward names and checks the two desktop entries that result, first
 * as text and then by launching them through GLib. Two layers of escaping lie over an Exec value,
 * and they must come off in order: the key-file read removes the string escapes, then the splitter
 * removes the quoting and the doubled percent signs. What is left is compared with the command
 * expected for that folder. The launch test proves a start by the database that appears in a data
 * folder made for that launch alone. The last test checks the escaping functions directly, without
 * an install.
 */
#include <gio/gdesktopappinfo.h>
#include <glib.h>

#include "setup/core/desktop_entry.h"
#include "setup_fixture.h"

namespace zv::setup::testing {
namespace {

// Reads a key as a Desktop Entry reader does (GLib's key-file parser undoes the
// string escapes).
std::optional<std::string> desktop_entry_value(const fs::path& file, const char* group,
                                               const char* key) {
  GKeyFile* key_file = g_key_file_new();
  GError* error = nullptr;
  std::optional<std::string> value;
  // An unreadable file, a missing group and a missing key all come back as nullopt, so callers can
  // use the result as a test for presence. The key is read only after a successful load, so error
  // is still null when GLib gets it again.
  if (g_key_file_load_from_file(key_file, file.c_str(), G_KEY_FILE_NONE, &error)) {
    gchar* text = g_key_file_get_string(key_file, group, key, &error);
    if (text != nullptr) value = text;
    g_free(text);
  }
  if (error != nullptr) g_error_free(error);
  g_key_file_free(key_file);
  return value;
}

// Splits an Exec value (after string unescaping) into arguments by the Desktop
// Entry rules: blanks separate, double quotes group, and inside quotes a
// backslash takes the next '"', '`', '$' or '\' literally; then "%%" is '%'.
std::vector<std::string> split_exec(const std::string& exec) {
  std::vector<std::string> arguments;
  std::string current;
  // Tells an argument that has begun from one that has text: "" gives one empty argument, while a
  // run of blanks gives none.
  bool in_argument = false;
  bool quoted = false;
  for (std::size_t i = 0; i < exec.size(); ++i) {
    char c = exec[i];
    if (quoted) {
      // \$ inside quotes gives $, but the backslash in \n stays, as does one at the very end of
      // the text.
      if (c == '\\' && i + 1 < exec.size() &&
          std::string("\"`$\\").find(exec[i + 1]) != std::string::npos) {
        current += exec[++i];
      } else if (c == '"') {
        // A closing quote does not end the argument: "a b"c is the single argument a bc.
        quoted = false;
      } else {
        current += c;
      }
    } else if (c == ' ') {
      if (in_argument) arguments.push_back(current);
      current.clear();
      in_argument = false;
    } else if (c == '"') {
      quoted = true;
      in_argument = true;
    } else {
      current += c;
      in_argument = true;
    }
  }
  // No blank follows the last argument, so it is stored here.
  if (in_argument) arguments.push_back(current);
  // Percent signs come last, on text already free of quotes. Of each pair the first is copied and
  // the second skipped, so 100%%u becomes 100%u. A single % stays, so a field code left in by
  // mistake shows up in the comparison.
  for (std::string& argument : arguments) {
    std::string expanded;
    for (std::size_t i = 0; i < argument.size(); ++i) {
      expanded += argument[i];
      if (argument[i] == '%' && i + 1 < argument.size() && argument[i + 1] == '%') ++i;
    }
    argument = expanded;
  }
  return arguments;
}

// What desktop-file-validate says about the file: empty when it is valid.
std::string validation_problems(const fs::path& file) {
  // The list ends in null, as g_spawn_sync needs. No shell is involved, so the file's path arrives
  // unchanged whatever characters it holds.
  const gchar* argv[] = {ZV_DESKTOP_FILE_VALIDATE, file.c_str(), nullptr};
  gchar* out = nullptr;
  gchar* err = nullptr;
  gint status = 0;
  GError* error = nullptr;
  // If the tool cannot be started, the reason is returned as a problem, so a missing validator
  // fails the test instead of passing as a valid file.
  if (!g_spawn_sync(nullptr, const_cast<gchar**>(argv), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr,
                    &out, &err, &status, &error)) {
    std::string text = error->message;
    g_error_free(error);
    return text;
  }
  // Both streams count, so even a mere warning from a run that exits with 0 is a problem.
  std::string text = std::string(out) + err;
  g_free(out);
  g_free(err);
  // A failing exit without any output would otherwise read as valid.
  if (text.empty() && !g_spawn_check_wait_status(status, nullptr)) text = "failed";
  return text;
}

// The command an entry runs for the installed program: the program itself, or,
// for a folder with '%' (which GLib cannot find in Exec), a fixed shell line
// that starts the program from the entry's working folder.
std::vector<std::string> expected_command(const fs::path& folder, const std::string& file,
                                          const std::vector<std::string>& arguments) {
  if (folder.string().find('%') == std::string::npos) {
    std::vector<std::string> command = {(folder / file).string()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    return command;
  }
  // For the uninstaller this gives exec './Uninstall Zelvorant.exe' --uninstall. The quotes keep
  // the blank in the file name; the arguments are added bare, so they must be plain shell words.
  // The relative path works only if the entry's Path key names the folder.
  std::string line = "exec './" + file + "'";
  for (const std::string& argument : arguments) line += " " + argument;
  return {"/bin/sh", "-c", line};
}

class ShortcutTest : public InstallerTest {};

TEST_F(ShortcutTest, AwkwardFolderNamesReadBackToTheExactPaths) {
  // The name with "\\n" holds a backslash and an n, no line break, so it catches one unescape too
  // many. "tab\there" holds a real tab, and "100%u done" takes the shell line.
  const std::vector<std::string> names = {"O'Brien",         "two  blanks",    "say \"hi\"",
                                          "cost $HOME `id`", "back\\slash\\n", "Кириллица",
                                          "100%u done",      " leading blank", "tab\there"};
  // The installs follow one another with no uninstall between, so an entry not rewritten would
  // still name the folder of the pass before.
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    fs::path folder = root() / "apps" / name / "Zelvorant";
    auto result = install(folder.string());
    ASSERT_TRUE(result.ok()) << result.error().message;

    for (const fs::path& entry : {desktop_entry_path(), menu_entry_path()}) {
      EXPECT_EQ(validation_problems(entry), "") << entry;
      auto exec = desktop_entry_value(entry, "Desktop Entry", "Exec");
      ASSERT_TRUE(exec.has_value());
      EXPECT_EQ(split_exec(*exec), expected_command(folder, "Zelvorant.exe", {}));
      EXPECT_EQ(desktop_entry_value(entry, "Desktop Entry", "Path"), folder.string());
      EXPECT_EQ(desktop_entry_value(entry, "Desktop Entry", "Name"), "Zelvorant Studio");
      EXPECT_EQ(desktop_entry_value(entry, "Desktop Entry", "Type"), "Application");
    }
    auto action = desktop_entry_value(menu_entry_path(), "Desktop Action Uninstall", "Exec");
    ASSERT_TRUE(action.has_value());
    EXPECT_EQ(split_exec(*action),
              expected_command(folder, "Uninstall Zelvorant.exe", {"--uninstall"}));
    EXPECT_EQ(desktop_entry_value(menu_entry_path(), "Desktop Entry", "Actions"), "Uninstall;");
  }
}

TEST_F(ShortcutTest, DesktopEntryOnlyOnTheDesktopAndTheActionOnlyInTheMenu) {
  ASSERT_TRUE(install((root() / "apps" / "Zelvorant").string()).ok());
  // A missing file would give nullopt as well; reading Comment from the same entry below rules
  // that out.
  EXPECT_FALSE(desktop_entry_value(desktop_entry_path(), "Desktop Action Uninstall", "Exec"));
  EXPECT_TRUE(desktop_entry_value(menu_entry_path(), "Desktop Action Uninstall", "Exec"));
  EXPECT_EQ(desktop_entry_value(desktop_entry_path(), "Desktop Entry", "Comment"),
            "Zelvorant Studio — AI Command Center & Built-in IDE");
  // File managers start desktop files only when they are executable.
  EXPECT_NE(fs::status(desktop_entry_path()).permissions() & fs::perms::owner_exec,
            fs::perms::none);
}

TEST_F(ShortcutTest, DesktopFolderFollowsTheUsersFolderSettings) {
  write_file(root() / "config" / "user-dirs.dirs", "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  ASSERT_TRUE(install((root() / "apps" / "Zelvorant").string(), true, false).ok());
  EXPECT_TRUE(fs::exists(home() / "Schreibtisch" / "Zelvorant.desktop"));
  EXPECT_FALSE(fs::exists(desktop_entry_path()));

  // Uninstall removes it from there and from ~/Desktop.
  write_file(desktop_entry_path(), "[Desktop Entry]\n");
  ASSERT_TRUE(uninstall((root() / "apps" / "Zelvorant").string(), false).ok());
  EXPECT_FALSE(fs::exists(home() / "Schreibtisch" / "Zelvorant.desktop"));
  EXPECT_FALSE(fs::exists(desktop_entry_path()));
}

class DesktopLaunchTest : public InstallerTest {
 protected:
  DesktopLaunchTest() { use_payload(built_studio_bytes()); }
};

TEST_F(DesktopLaunchTest, GLibStartsTheInstalledStudioFromEitherEntryInAwkwardFolders) {
  // "Apps" is started directly; the second name has a % and so goes through the shell line, with
  // quotes, an apostrophe and two blanks in the working folder.
  const std::vector<std::string> names = {"Apps", "100% \"готово\" it's  two blanks"};
  int launches = 0;
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    fs::path folder = root() / "apps" / name / "Zelvorant";
    auto installed = install(folder.string());
    ASSERT_TRUE(installed.ok()) << installed.error().message;
    // rfind with position 0 matches only at the start, so the icon file must begin with <svg.
    EXPECT_EQ(read_file(root() / "data" / "icons" / "hicolor" / "scalable" / "apps" /
                        "zelvorant-studio.svg")
                  .rfind("<svg", 0),
              0u);

    for (const fs::path& entry : {desktop_entry_path(), menu_entry_path()}) {
      GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry.c_str());
      ASSERT_NE(info, nullptr) << "GLib refuses " << read_file(entry);
      EXPECT_STREQ(g_desktop_app_info_get_startup_wm_class(info), "zelvorant-studio");
      gchar* icon = g_desktop_app_info_get_string(info, "Icon");
      EXPECT_STREQ(icon, "zelvorant-studio");
      g_free(icon);

      // Each launch gets its own data folder, so its database shows that this
      // launch started the studio.
      fs::path data = root() / ("launch-" + std::to_string(++launches));
      GAppLaunchContext* context = g_app_launch_context_new();
      for (const std::string& line : environment_lines(env_)) {
        // Split at the first '=' only, so A=b=c sets A to b=c.
        auto equals = line.find('=');
        g_app_launch_context_setenv(context, line.substr(0, equals).c_str(),
                                    line.substr(equals + 1).c_str());
      }
      // Set after the loop, so these two win over values of the same name from env_.
      g_app_launch_context_setenv(context, "APPDATA", data.c_str());
      g_app_launch_context_setenv(context, "ZELVORANT_EXIT_AFTER_STARTUP", "1");
      GError* error = nullptr;
      gboolean started = g_app_info_launch(G_APP_INFO(info), nullptr, context, &error);
      EXPECT_TRUE(started) << (error != nullptr ? error->message : "");
      if (error != nullptr) g_error_free(error);
      // The launch returns without waiting for the studio, and for the shell line a true result
      // only means that /bin/sh started. The database is the real proof, so it is polled for.
      EXPECT_TRUE(eventually([&] { return fs::exists(data / "Zelvorant" / "zelvorant-studio.db"); },
                             std::chrono::seconds(20)))
          << entry;
      g_object_unref(context);
      g_object_unref(info);
    }
  }
}

TEST(DesktopEntryText, StringValuesEscapeAsTheSpecificationSays) {
  EXPECT_EQ(desktop_entry_string("a\\b\nc\td\re"), "a\\\\b\\nc\\td\\re");
  EXPECT_EQ(desktop_entry_string(" lead and inner"), "\\slead and inner");
  EXPECT_EQ(desktop_entry_exec({"/a b/$x\"`\\%"}), "\"/a b/\\\\$x\\\\\"\\\\`\\\\\\\\%%\"");
}

}  // namespace
}  // namespace zv::setup::testing
