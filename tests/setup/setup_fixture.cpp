#include "setup_fixture.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <zlib.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <thread>

#include "setup/core/installer_constants.h"

namespace zv::setup::testing {

TempFolder::TempFolder() {
  // mkdtemp overwrites the six X characters in place, so it needs a writable string, and the
  // pointer it returns points into that string.
  std::string pattern = (fs::temp_directory_path() / "zv-setup-XXXXXX").string();
  char* made = ::mkdtemp(pattern.data());
  if (made == nullptr) throw std::runtime_error("mkdtemp failed");
  // Canonical, so paths the installer resolves compare equal to ours.
  path_ = fs::canonical(made);
}

TempFolder::~TempFolder() {
  // The error_code overload keeps the destructor from throwing when something cannot be removed.
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string gzip(const std::string& bytes) {
  z_stream stream{};
  // MAX_WBITS is 15; adding 16 gives 31, which tells zlib to write a gzip header and trailer
  // instead of its own format.
  if (deflateInit2(&stream, Z_BEST_SPEED, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) !=
      Z_OK) {
    throw std::runtime_error("deflateInit2 failed");
  }
  // deflateBound is the worst-case size, so a single deflate call with Z_FINISH can write the
  // whole stream. Any result but Z_STREAM_END means it did not complete.
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 64, '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  if (deflate(&stream, Z_FINISH) != Z_STREAM_END) throw std::runtime_error("deflate failed");
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

std::string sample_bytes(std::size_t size, unsigned seed) {
  // The standard fixes the mt19937 sequence, so the same size and seed give the same bytes in each
  // run.
  std::mt19937 random(seed);
  std::string bytes(size, '\0');
  // Text-like with some noise: compresses, but not to almost nothing.
  for (std::size_t i = 0; i < size; ++i) {
    // About one byte in four can take any value; the rest are letters from a to h.
    bytes[i] = static_cast<char>(random() % 4 == 0 ? random() % 256 : 'a' + random() % 8);
  }
  return bytes;
}

// A file that cannot be opened gives an empty string, not an exception, so a missing file shows up
// as a failed comparison.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write_file(const fs::path& path, const std::string& content) {
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

void RecordingEvents::emit(std::string_view event, const Json& payload) {
  std::lock_guard lock(mutex_);
  events_.push_back({std::string(event), payload});
}

std::vector<RecordedEvent> RecordingEvents::all() const {
  std::lock_guard lock(mutex_);
  // Returns a copy made under the lock. percents and stages work on that copy and must not hold
  // mutex_ while calling this, since the mutex is not recursive.
  return events_;
}

std::vector<int> RecordingEvents::percents() const {
  std::vector<int> result;
  for (const auto& e : all()) result.push_back(e.payload["percent"].get<int>());
  return result;
}

std::vector<std::string> RecordingEvents::stages() const {
  std::vector<std::string> result;
  for (const auto& e : all()) {
    std::string stage = e.payload["stage"].get<std::string>();
    // Merges only neighbouring repeats: a, a, b, a becomes a, b, a, so a return to an earlier
    // stage stays visible.
    if (result.empty() || result.back() != stage) result.push_back(stage);
  }
  return result;
}

Status RecordingLauncher::start_detached(const std::vector<std::string>& argv,
                                         const std::optional<fs::path>& working_folder) {
  {
    // The lock covers just the recording and is released before the real start. A start that fails
    // is therefore recorded too.
    std::lock_guard lock(mutex_);
    starts_.push_back(argv);
  }
  return real_.start_detached(argv, working_folder);
}

std::vector<std::vector<std::string>> RecordingLauncher::starts() const {
  std::lock_guard lock(mutex_);
  return starts_;
}

std::optional<fs::path> ScriptedFolderDialog::pick_folder(
    std::string_view title, const std::optional<fs::path>& start_folder) {
  seen_title = std::string(title);
  seen_start = start_folder;
  return answer;
}

namespace {

std::map<std::string, std::string> test_environment(const fs::path& root) {
  // The XDG folders lie beside home, not inside it, so a test can tell which location a file was
  // written to. PATH is passed on only when the test run has one.
  std::map<std::string, std::string> env = {
      {"HOME", (root / "home").string()},
      {"XDG_CONFIG_HOME", (root / "config").string()},
      {"XDG_DATA_HOME", (root / "data").string()},
      {"XDG_CACHE_HOME", (root / "cache").string()},
  };
  if (const char* path = std::getenv("PATH")) env["PATH"] = path;
  return env;
}

}  // namespace

// env_ comes first because the services take lookups into it. The lookup searches env_ at each
// call, so set_env and unset_env also work after construction. In the same way running_program_ is
// read when the host asks, which lets a test swap it later.
InstallerTest::InstallerTest()
    : env_(test_environment(temp_.path())),
      registry_(temp_.path() / "config" / "Zelvorant" / "registry"),
      shortcuts_(lookup()),
      studio_keys_(lookup()),
      host_{
          .arguments = {},
          .environment = lookup(),
          .running_program = [this] { return running_program_; },
          .pause =
              [this](std::chrono::milliseconds duration) {
                // The pause is noted and not slept, so waits the installer asks for through the
                // host cost the tests no time.
                std::lock_guard lock(record_mutex_);
                pauses_.push_back(duration);
              },
          .request_exit =
              [this](int code) {
                // The exit code is only recorded and the test process goes on, so a test can call
                // finish_and_exit twice.
                std::lock_guard lock(record_mutex_);
                exit_requests_.push_back(code);
              },
          .payload = {},
          .registry = registry_,
          .shortcuts = shortcuts_,
          .studio_keys = studio_keys_,
          .processes = launcher_,
          .folder_dialog = dialog_,
          .events = events_,
          .state = state_,
      },
      dispatcher_(table_, pool_) {
  fs::create_directories(home());
  // The downloaded installer: a real executable outside any install folder.
  running_program_ = root() / "downloads" / "zelvorant-setup";
  fs::create_directories(running_program_->parent_path());
  fs::copy_file("/bin/true", *running_program_);
  use_payload(sample_bytes(300 * 1024, 1));
  register_installer_commands(table_, host_);
}

void InstallerTest::use_payload(const std::string& program_bytes) {
  payload_bytes_ = program_bytes;
  use_compressed_payload(gzip(program_bytes), program_bytes.size());
}

void InstallerTest::use_compressed_payload(std::string compressed,
                                           std::uint64_t uncompressed_bytes) {
  // The span below does not own its bytes, so they are kept in a member, and the move has to come
  // before the span is taken. The size is passed separately, so a test can announce one that
  // differs from the real content.
  compressed_payload_ = std::move(compressed);
  host_.payload =
      memory_payload(std::span<const unsigned char>(
                         reinterpret_cast<const unsigned char*>(compressed_payload_.data()),
                         compressed_payload_.size()),
                     uncompressed_bytes);
}

Result<Json> InstallerTest::call(const std::string& command, const Json& args) {
  return dispatcher_.call(command, args);
}

Result<Json> InstallerTest::install(const std::string& folder, bool desktop, bool menu) {
  // launch_after_install is fixed to true here; a test that needs it off has to use call with its
  // own options.
  return call("start_install", {{"options",
                                 {{"install_dir", folder},
                                  {"create_desktop_shortcut", desktop},
                                  {"create_start_menu_shortcut", menu},
                                  {"launch_after_install", true}}}});
}

Result<Json> InstallerTest::uninstall(const std::string& folder, bool remove_data) {
  return call("start_uninstall",
              {{"options", {{"install_dir", folder}, {"remove_user_data", remove_data}}}});
}

RegistryValue InstallerTest::registry_value(const std::string& name) {
  auto value = registry_.read_value(kUninstallKey, name);
  // A failed read marks the test as failed and yields a default value, so the error result is not
  // dereferenced and the remaining checks still run.
  EXPECT_TRUE(value.ok()) << name;
  return value.ok() ? *value : RegistryValue{};
}

bool InstallerTest::registry_key_exists() {
  // Looks at the stored file itself instead of asking registry_; the parts of the key are nested
  // folders.
  return fs::exists(root() / "config" / "Zelvorant" / "registry" / "Software" / "Microsoft" /
                    "Windows" / "CurrentVersion" / "Uninstall" / "Zelvorant.json");
}

SpawnedProcess::SpawnedProcess(const std::vector<std::string>& argv,
                               const std::vector<std::string>& env) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  // These pointers refer to the caller's strings, which live until the spawn returns. posix_spawn
  // expects both arrays to end with a null pointer.
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  std::vector<char*> vars;
  for (const auto& v : env) vars.push_back(const_cast<char*>(v.c_str()));
  vars.push_back(nullptr);
  pid_t pid = -1;
  // posix_spawn does not search PATH, so argv[0] has to be a usable path. It returns an error
  // number, and the actions are destroyed before that is checked so that the throw does not leak
  // them.
  int status = ::posix_spawn(&pid, argv[0].c_str(), &actions, nullptr, args.data(), vars.data());
  posix_spawn_file_actions_destroy(&actions);
  if (status != 0) throw std::runtime_error("spawn failed: " + argv[0]);
  pid_ = pid;
}

SpawnedProcess::~SpawnedProcess() {
  end();
}

bool SpawnedProcess::end(std::chrono::milliseconds grace) {
  // pid_ is -1 once the process has been reaped, so the destructor does nothing after an explicit
  // end and cannot signal a process that has since taken the same id.
  if (pid_ <= 0) return true;
  ::kill(pid_, SIGTERM);
  auto deadline = std::chrono::steady_clock::now() + grace;
  int status = 0;
  // With WNOHANG, 0 means still running. Otherwise the child has just been reaped or there is
  // nothing to wait for, and the loop stops.
  while (::waitpid(pid_, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      ::kill(pid_, SIGKILL);
      ::waitpid(pid_, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  pid_ = -1;
  return true;
}

std::vector<std::string> environment_lines(const std::map<std::string, std::string>& env) {
  std::vector<std::string> lines;
  for (const auto& [name, value] : env) lines.push_back(name + "=" + value);
  lines.emplace_back("ZELVORANT_NO_KEYRING=1");
  return lines;
}

std::string built_studio_bytes() {
  return read_file(ZV_SETUP_PAYLOAD_FILE);
}

bool eventually(const std::function<bool()>& predicate, std::chrono::milliseconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    if (predicate()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // One last look after the deadline, so a condition that came true during the final sleep counts.
  // With a limit of zero the predicate still runs once.
  return predicate();
}

}  // namespace zv::setup::testing
