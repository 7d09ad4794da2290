// The zelvorant-setup program itself, driven headless over its JSON-lines
// channel: a real install of the embedded studio, then the installed uninstaller
// copy removing the installation and, after it has ended, itself.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>

#include "setup_fixture.h"

namespace zv::setup::testing {
namespace {

using namespace std::chrono_literals;

// A child process with pipes to its standard input and output.
class ProgramProcess {
 public:
  ProgramProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
    int in_pipe[2];
    int out_pipe[2];
    // Close-on-exec keeps the parent's pipe ends out of the program. If it inherited the write end
    // of its own input, it would not see end of input when the parent closes its side.
    if (::pipe2(in_pipe, O_CLOEXEC) != 0 || ::pipe2(out_pipe, O_CLOEXEC) != 0) {
      throw std::runtime_error("pipe failed");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The copies made by dup2 do not carry the close-on-exec flag, so descriptors 0 and 1 stay
    // open in the program. Standard error is left as inherited and shows in the test output.
    posix_spawn_file_actions_adddup2(&actions, in_pipe[0], 0);
    posix_spawn_file_actions_adddup2(&actions, out_pipe[1], 1);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> vars;
    for (const auto& v : env) vars.push_back(const_cast<char*>(v.c_str()));
    vars.push_back(nullptr);
    int status = ::posix_spawn(&pid_, argv[0].c_str(), &actions, nullptr, args.data(), vars.data());
    // Once spawned, the parent drops the child's two ends. While it held the write end of the
    // output pipe, read_line would get no end of file after the program exits.
    posix_spawn_file_actions_destroy(&actions);
    ::close(in_pipe[0]);
    ::close(out_pipe[1]);
    input_ = in_pipe[1];
    output_ = out_pipe[0];
    if (status != 0) throw std::runtime_error("spawn failed");
  }
  ~ProgramProcess() {
    if (input_ >= 0) ::close(input_);
    ::close(output_);
    // An ASSERT that leaves a test early still ends and reaps the child here. After wait_exit the
    // id may belong to another process, so it must not be signalled.
    if (pid_ > 0 && !waited_) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, nullptr, 0);
    }
  }
  // A copy would close the same descriptors and kill the same process a second time.
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  // Sends a request and reads lines until its reply; events seen on the way are kept.
  Json request(int id, const std::string& command, const Json& args = Json::object()) {
    // dump without indentation gives a single line and escapes line breaks inside strings, so the
    // added newline is the only one and marks the end of the request.
    std::string line = Json({{"id", id}, {"command", command}, {"args", args}}).dump() + "\n";
    if (::write(input_, line.data(), line.size()) != static_cast<ssize_t>(line.size())) {
      ADD_FAILURE() << "write failed";
      return Json();
    }
    for (;;) {
      // The limit applies to each line, not to the whole request, so a long install may take more
      // than 30 seconds as long as it keeps sending events.
      std::optional<std::string> text = read_line(30s);
      if (!text) {
        ADD_FAILURE() << "no reply to " << command;
        return Json();
      }
      Json message = Json::parse(*text);
      // Events can arrive before the reply and are stored in order. A reply carrying another id is
      // skipped and the reading goes on.
      if (message.contains("event")) {
        events.push_back(message);
      } else if (message["id"] == id) {
        return message;
      }
    }
  }

  // Blocks without a time limit, so the program has to be told to finish first. It reaps the
  // child, which is why waited_ is set for the destructor.
  int wait_exit() {
    int status = 0;
    ::waitpid(pid_, &status, 0);
    waited_ = true;
    // An end by signal gives -1, which keeps a crash apart from a normal exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  std::vector<Json> events;

 private:
  std::optional<std::string> read_line(std::chrono::milliseconds limit) {
    auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
      // One read can bring several lines. With "a\nb\nc" buffered, this call returns a, the next
      // returns b without polling, and c waits for its newline.
      if (auto end = buffer_.find('\n'); end != std::string::npos) {
        std::string line = buffer_.substr(0, end);
        buffer_.erase(0, end + 1);
        return line;
      }
      // The remaining time is worked out again in each round, so a line that arrives in small
      // pieces cannot stretch the limit.
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
          deadline - std::chrono::steady_clock::now());
      if (left.count() <= 0) return std::nullopt;
      pollfd fd{output_, POLLIN, 0};
      if (::poll(&fd, 1, static_cast<int>(left.count())) <= 0) return std::nullopt;
      char chunk[4096];
      ssize_t count = ::read(output_, chunk, sizeof chunk);
      // Zero means the program has closed its output; an unfinished line left in the buffer is not
      // returned.
      if (count <= 0) return std::nullopt;
      buffer_.append(chunk, static_cast<std::size_t>(count));
    }
  }

  pid_t pid_ = -1;
  int input_ = -1;
  int output_ = -1;
  bool waited_ = false;
  std::string buffer_;
};

// The names of an ELF file's sections (64-bit, little-endian, as built here).
std::vector<std::string> elf_section_names(const fs::path& file) {
  std::string bytes = read_file(file);
  // Joins bytes with the lowest first: 34 12 gives 0x1234. The at call throws when an offset lies
  // past the end, so a truncated or missing file fails the test instead of reading stray memory.
  auto number = [&](std::size_t offset, std::size_t size) {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < size; ++i) {
      value |= std::uint64_t{static_cast<unsigned char>(bytes.at(offset + i))} << (8 * i);
    }
    return value;
  };
  // Fixed places in the 64-bit ELF header: the offset of the section table, the size of an entry,
  // the number of entries and the index of the section that holds the names.
  std::uint64_t table = number(0x28, 8);
  std::uint64_t entry_size = number(0x3A, 2);
  std::uint64_t count = number(0x3C, 2);
  std::uint64_t names_index = number(0x3E, 2);
  // 0x18 is where a section entry keeps its file offset. With 64-byte entries and index 30, the
  // field is read at table + 1920 + 24.
  std::uint64_t names = number(table + names_index * entry_size + 0x18, 8);
  std::vector<std::string> result;
  for (std::uint64_t i = 0; i < count; ++i) {
    std::uint64_t name = number(table + i * entry_size, 4);
    // An entry starts with the position of its name inside the names section; the name runs up to
    // the next zero byte.
    result.emplace_back(bytes.c_str() + names + name);
  }
  return result;
}

// The bytes of every file under the folder.
std::uint64_t bytes_under(const fs::path& folder) {
  std::uint64_t total = 0;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // Folders add nothing; the sum is of file sizes, not of disk blocks used.
    if (entry.is_regular_file()) total += entry.file_size();
  }
  return total;
}

TEST(SetupProgram, ShipsWithoutDebugSectionsButKeepsThemBeside) {
  auto sections = elf_section_names(ZV_SETUP_PROGRAM);
  // Finding .text shows that the section table was read properly. Without it, an empty list would
  // let the loop below pass.
  EXPECT_NE(std::find(sections.begin(), sections.end(), ".text"), sections.end());
  // This section names the separate debug file, which lets a debugger find the one checked for at
  // the end.
  EXPECT_NE(std::find(sections.begin(), sections.end(), ".gnu_debuglink"), sections.end());
  for (const std::string& section : sections) {
    // rfind with position 0 tests only the start of the name, so it returns 0 exactly when the
    // section begins with .debug_.
    EXPECT_NE(section.rfind(".debug_", 0), 0u) << section;
  }
  EXPECT_TRUE(fs::exists(std::string(ZV_SETUP_PROGRAM) + ".debug"));
}

TEST(SetupProgram, WithoutAHomeFolderTheInstallIsRefusedBeforeAnythingIsWritten) {
  TempFolder temp;
  fs::path folder = temp.path() / "apps" / "Zelvorant";
  // PATH is the only variable handed over, so HOME and the XDG folders are unset whatever the test
  // run itself has.
  ProgramProcess setup({ZV_SETUP_PROGRAM, "--headless"},
                       {std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : "")});
  Json refused = setup.request(1, "start_install",
                               {{"options",
                                 {{"install_dir", folder.string()},
                                  {"create_desktop_shortcut", false},
                                  {"create_start_menu_shortcut", false},
                                  {"launch_after_install", false}}}});
  EXPECT_FALSE(refused["ok"].get<bool>());
  EXPECT_EQ(refused["error"],
            "Failed to open Uninstall registry key: The user registry has no folder (HOME is not "
            "set).");
  // No progress event and an empty folder together show that the registry is opened before the
  // install folder is created.
  EXPECT_TRUE(setup.events.empty());
  EXPECT_TRUE(fs::is_empty(temp.path()));
  // The refusal leaves the program running and answering requests; it still ends normally when
  // asked.
  setup.request(2, "finish_and_exit");
  EXPECT_EQ(setup.wait_exit(), 0);
}

TEST(SetupProgram, InstallsTheEmbeddedStudioAndTheCopyRemovesItselfAfterExit) {
  TempFolder temp;
  std::vector<std::string> env = {
      "HOME=" + (temp.path() / "home").string(),
      "XDG_CONFIG_HOME=" + (temp.path() / "config").string(),
      "XDG_DATA_HOME=" + (temp.path() / "data").string(),
      "XDG_CACHE_HOME=" + (temp.path() / "cache").string(),
      std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"),
  };
  fs::create_directories(temp.path() / "home");
  // The apostrophe, space and dollar sign would break a path put unquoted into a shell command.
  fs::path folder = temp.path() / "apps" / "O'Brien $x" / "Zelvorant";
  fs::path uninstaller = folder / "Uninstall Zelvorant.exe";

  {
    // The braces end this process before the installed copy starts, so the two do not run at the
    // same time.
    ProgramProcess setup({ZV_SETUP_PROGRAM, "--headless"}, env);
    Json context = setup.request(1, "get_installer_context");
    ASSERT_TRUE(context["ok"].get<bool>()) << context.dump();
    EXPECT_EQ(context["value"]["mode"], "install");
    std::uint64_t payload_bytes =
        context["value"]["payload_uncompressed_bytes"].get<std::uint64_t>();

    Json installed = setup.request(2, "start_install",
                                   {{"options",
                                     {{"install_dir", folder.string()},
                                      {"create_desktop_shortcut", true},
                                      {"create_start_menu_shortcut", true},
                                      {"launch_after_install", false}}}});
    ASSERT_TRUE(installed["ok"].get<bool>()) << installed.dump();
    // The program carried is exactly the studio as built, and its size is the one
    // the installer announces.
    EXPECT_EQ(fs::file_size(folder / "Zelvorant.exe"), payload_bytes);
    EXPECT_EQ(read_file(folder / "Zelvorant.exe"), read_file(ZV_SETUP_PAYLOAD_FILE));
    EXPECT_EQ(read_file(uninstaller), read_file(ZV_SETUP_PROGRAM));
    std::uint64_t installed_bytes = installed["value"]["installed_bytes"].get<std::uint64_t>();
    // The reported size counts just the program and the uninstaller copy. Desktop entries and icon
    // are left out, hence the tolerance in the comparisons with the bytes on disk.
    EXPECT_EQ(installed_bytes, payload_bytes + fs::file_size(ZV_SETUP_PROGRAM));
    // The wizard's figure and the registered size match what was written
    // (program, uninstaller copy, entries, icon) within 10 %.
    EXPECT_EQ(context["value"]["required_bytes"], installed_bytes);
    // The config folder is not added, so the registry file itself does not count as installed
    // data.
    std::uint64_t written =
        bytes_under(folder) + bytes_under(temp.path() / "home") + bytes_under(temp.path() / "data");
    Json entry = Json::parse(read_file(temp.path() / "config" / "Zelvorant" / "registry" /
                                       "Software" / "Microsoft" / "Windows" / "CurrentVersion" /
                                       "Uninstall" / "Zelvorant.json"));
    // EstimatedSize is in units of 1024 bytes: a stored 50000 stands for 51,200,000 bytes.
    double estimated = entry["EstimatedSize"]["data"].get<double>() * 1024;
    EXPECT_NEAR(estimated, static_cast<double>(written), 0.1 * static_cast<double>(written));
    EXPECT_NEAR(static_cast<double>(installed_bytes), static_cast<double>(written),
                0.1 * static_cast<double>(written));
    // The uninstaller copy carries no debug sections either.
    for (const std::string& section : elf_section_names(uninstaller)) {
      EXPECT_NE(section.rfind(".debug_", 0), 0u) << section;
    }
    ASSERT_FALSE(setup.events.empty());
    // Events gathered while waiting for the install reply; the last one has to report completion.
    EXPECT_EQ(setup.events.back()["payload"]["stage"], "done");

    Json finished = setup.request(3, "finish_and_exit");
    EXPECT_TRUE(finished["value"].is_null());
    EXPECT_EQ(setup.wait_exit(), 0);
  }

  {
    // Runs the copy from inside the folder it will remove, with the same environment so that it
    // finds the registry entry and shortcuts of the first run.
    ProgramProcess copy({uninstaller.string(), "--uninstall", "--headless"}, env);
    Json context = copy.request(1, "get_installer_context");
    EXPECT_EQ(context["value"]["mode"], "uninstall");
    // The folder is not on the command line, so the copy has to find it by itself.
    EXPECT_EQ(context["value"]["default_install_dir"], folder.string());
    Json removed = copy.request(
        2, "start_uninstall",
        {{"options", {{"install_dir", folder.string()}, {"remove_user_data", false}}}});
    ASSERT_TRUE(removed["ok"].get<bool>()) << removed.dump();
    EXPECT_TRUE(removed["value"]["scheduled_self_delete"].get<bool>());
    // Program and shortcuts are gone as soon as the reply arrives; only the running copy is put
    // off until after its exit.
    EXPECT_FALSE(fs::exists(folder / "Zelvorant.exe"));
    EXPECT_FALSE(fs::exists(temp.path() / "home" / "Desktop" / "Zelvorant.desktop"));
    EXPECT_FALSE(fs::exists(temp.path() / "data" / "applications" / "Zelvorant.desktop"));
    EXPECT_TRUE(fs::exists(uninstaller));
    copy.request(3, "finish_and_exit");
    EXPECT_EQ(copy.wait_exit(), 0);
  }
  // The deletion happens after the copy has exited and been reaped, so nothing is left to wait on
  // and the folder is polled instead.
  EXPECT_TRUE(eventually([&] { return !fs::exists(folder); }, 10s));
  // The removal stops at the install folder: the parent stays, although the install created it and
  // it is now empty.
  EXPECT_TRUE(fs::exists(folder.parent_path()));
}

}  // namespace
}  // namespace zv::setup::testing
