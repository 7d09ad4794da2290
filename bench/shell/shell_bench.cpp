// Start-up, round trip and memory of the studio's shell. Run under a display
// (xvfb-run); see bench/README.md for the command.
//
// Environment: ZV_BUILD_DIR (the build folder, default: this binary's).

#include <benchmark/benchmark.h>
#include <httplib.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <regex>
#include <thread>

#include "bench/shell/process_probe.h"

namespace zv::bench {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Without the variable, three steps up from the binary are taken: /b/bench/shell/x gives
// /b/bench/shell, then /b/bench, then /b.
fs::path build_dir() {
  if (const char* dir = std::getenv("ZV_BUILD_DIR")) return dir;
  return fs::canonical("/proc/self/exe").parent_path().parent_path().parent_path();
}

// execve receives this list and nothing else, so the caller's settings do not leak into the
// measurement. Home and the XDG folders all lie under `data`, which makes a fresh folder a fresh
// profile.
std::vector<std::string> child_env(const fs::path& data) {
  std::vector<std::string> env = {
      "HOME=" + data.string(),
      "APPDATA=" + (data / "roaming").string(),
      "XDG_CONFIG_HOME=" + (data / "config").string(),
      "XDG_DATA_HOME=" + (data / "share").string(),
      "XDG_CACHE_HOME=" + (data / "cache").string(),
      "ZELVORANT_TRACE_COMMANDS=1",
      "PATH=/usr/bin:/bin",
  };
  // The display variables are passed on when they are set, because the child has to open a window
  // on the same display.
  for (const char* name : {"DISPLAY", "XAUTHORITY"}) {
    if (const char* value = std::getenv(name)) env.push_back(std::string(name) + "=" + value);
  }
  return env;
}

// The program in argv[0] needs a full path, as execve does not search PATH. The marker is the text
// whose appearance counts as the first call.
struct Subject {
  std::vector<std::string> argv;
  std::string marker;
};

Subject subject(int which) {
  fs::path dir = build_dir();
  if (which == 0) return {{(dir / "zelvorant-studio").string()}, "command call"};
  return {{(dir / "bench/shell/bench_bare_window").string(), (dir / "zv_studio_ui-dist").string()},
          "first command call"};
}

// The name depends on the pid alone, so calls within one run return the same folder and wipe it
// first. A child still using it must be stopped before the next call.
fs::path fresh_data_folder() {
  fs::path data = fs::temp_directory_path() / ("zv-bench-" + std::to_string(getpid()));
  fs::remove_all(data);
  fs::create_directories(data);
  return data;
}

// Cold start: from fork to the interface's first command call.
void BM_ColdStartToFirstCommand(benchmark::State& state) {
  Subject s = subject(static_cast<int>(state.range(0)));
  state.SetLabel(state.range(0) == 0 ? "studio" : "bare WebKitGTK window");
  for (auto _ : state) {
    fs::path data = fresh_data_folder();
    auto started = Clock::now();
    Child child = start_child(s.argv, child_env(data));
    bool called = wait_for_line(child, s.marker, 30000);
    // The clock is read before the child is stopped, so shutdown and folder removal stay out of
    // the figure.
    auto elapsed = std::chrono::duration<double>(Clock::now() - started).count();
    stop_child(child);
    fs::remove_all(data);
    // The check comes after the cleanup, so a run that timed out also leaves no process or folder
    // behind.
    if (!called) {
      state.SkipWithError("no command call");
      break;
    }
    state.SetIterationTime(elapsed);
  }
}
// One iteration per repetition makes every sample a separate start. Nine samples feed the mean,
// median and deviation, and UseManualTime takes the value given to SetIterationTime.
BENCHMARK(BM_ColdStartToFirstCommand)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Memory at rest: PSS of the process and its WebKit processes, 3 s after the
// interface's first command call.
void BM_MemoryAtRest(benchmark::State& state) {
  Subject s = subject(static_cast<int>(state.range(0)));
  state.SetLabel(state.range(0) == 0 ? "studio" : "bare WebKitGTK window");
  for (auto _ : state) {
    fs::path data = fresh_data_folder();
    Child child = start_child(s.argv, child_env(data));
    if (!wait_for_line(child, s.marker, 30000)) {
      stop_child(child);
      state.SkipWithError("no command call");
      break;
    }
    std::this_thread::sleep_for(std::chrono::seconds(3));
    // The child must still be alive here, since its descendants are found through /proc. The
    // reported time includes the three-second wait, so this counter is the result to read.
    state.counters["pss_MiB"] = static_cast<double>(pss_kib_with_descendants(child.pid)) / 1024.0;
    stop_child(child);
    fs::remove_all(data);
  }
}
BENCHMARK(BM_MemoryAtRest)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// Round trip of a small command over the loopback transport (keep-alive).
void BM_ServeRoundTrip(benchmark::State& state) {
  fs::path data = fresh_data_folder();
  std::vector<std::string> env = child_env(data);
  // The server is started and the session opened outside the loop, which leaves just the calls in
  // the timing.
  Child child = start_child({(build_dir() / "zelvorant-studio").string(), "--serve"}, env);
  std::string output;
  if (!wait_for_line(child, "token=", 15000, &output)) {
    stop_child(child);
    state.SkipWithError("the studio printed no address");
    return;
  }
  std::smatch match;
  // Group 1 is the port and group 2 the token of 64 hex digits. The port is used for the client
  // and the token for the exchange below.
  std::regex address(R"(127\.0\.0\.1:(\d+)/\?token=([0-9a-f]{64}))");
  std::regex_search(output, match, address);
  httplib::Client client("127.0.0.1", std::stoi(match[1]));
  // One connection serves all calls, so connecting is not measured again. Without TCP_NODELAY,
  // small writes could be held back and distort a figure in microseconds.
  client.set_keep_alive(true);
  client.set_tcp_nodelay(true);
  // The printed token is traded once for the session secret sent in a header.
  auto exchanged =
      client.Post("/__zv/session", R"({"token":")" + match[2].str() + R"("})", "application/json");
  if (!exchanged || exchanged->status != 200) {
    stop_child(child);
    state.SkipWithError("the session exchange failed");
    return;
  }
  std::string secret = nlohmann::json::parse(exchanged->body).at("secret").get<std::string>();
  httplib::Headers headers = {{"X-Zelvorant-Session", secret}};
  for (auto _ : state) {
    auto response =
        client.Post("/__zv/invoke", headers, R"({"name":"get_system_info"})", "application/json");
    // A transport failure gives an empty result, so it must be tested before the status is read.
    if (!response || response->status != 200) {
      state.SkipWithError("call failed");
      break;
    }
  }
  stop_child(child);
  fs::remove_all(data);
}
BENCHMARK(BM_ServeRoundTrip)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zv::bench
