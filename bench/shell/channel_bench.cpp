// Round trip of a small command through the window's channel: the real
// StudioWindow and web view, a page that awaits `echo` calls one after another
// (an event-thread command and a worker command), timed inside the page.
// Run under a display (xvfb-run).

#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <map>

#include "core/app/command_table.h"
#include "core/app/dispatcher.h"
#include "core/app/worker_pool.h"
#include "platform/linux/shell/display.h"
#include "platform/linux/shell/studio_window.h"
#include "tests/transport/test_assets.h"

namespace zv::bench {
namespace {

// Gives StudioWindow the opener it requires while keeping the benchmark from starting a browser.
class NullOpener final : public UrlOpener {
 public:
  Status open(const std::string&) override { return success(); }
};

// The first 100 calls of a measurement are warm-up and stay untimed. Milliseconds times 1000 over
// 2000 calls gives microseconds per call: 300 ms becomes 150. Figures travel as strings, and the
// window is closed after `result` has been answered, so they are stored by then.
constexpr const char* kPage = R"HTML(<!doctype html><html><head></head><body><script>
(async () => {
  const bridge = window.__ZELVORANT__;
  const calls = 2000;
  async function measure(name) {
    for (let i = 0; i < 100; i++) await bridge.invoke(name, {});
    const start = performance.now();
    for (let i = 0; i < calls; i++) await bridge.invoke(name, {});
    return String(((performance.now() - start) * 1000) / calls);
  }
  const eventThread = await measure("echo");
  const worker = await measure("echo_worker");
  await bridge.invoke("result", { eventThread, worker });
  await bridge.window("close");
})();
</script></body></html>)HTML";

// The time the library reports covers the window's whole life. The round trip itself is in the two
// counters, filled from the page's own clock.
void BM_WindowChannelRoundTrip(benchmark::State& state) {
  std::map<std::string, double> figures;
  CommandTable table;
  // Both names share this job, so the gap between the two figures comes from where it runs.
  auto echo = [](const Arguments&) -> Result<Job> {
    return Job([]() -> Result<Json> { return Json("ok"); });
  };
  table.add("echo", RunsOn::event_thread, echo);
  table.add("echo_worker", RunsOn::worker, echo);
  // The arguments are read before the job is built, and the job keeps its own copies of the
  // strings. It holds `figures` by reference, so that map must outlive the window's run.
  table.add("result", RunsOn::event_thread, [&figures](const Arguments& args) -> Result<Job> {
    ZV_TRY(std::string event_thread, args.text("eventThread"));
    ZV_TRY(std::string worker, args.text("worker"));
    return Job([&figures, event_thread, worker]() -> Result<Json> {
      figures["event_thread_us"] = std::stod(event_thread);
      figures["worker_us"] = std::stod(worker);
      return Json(nullptr);
    });
  });
  WorkerPool pool;
  Dispatcher dispatcher(table, pool);
  testing::TestAssets assets({{"index.html", "text/html", kPage}});
  NullOpener opener;
  for (auto _ : state) {
    platform::StudioWindow window(opener);
    (void)window.run(dispatcher, assets.table());
  }
  // A key that was never filled reads as 0 here, since operator[] inserts a zero.
  state.counters["event_thread_us_per_call"] = figures["event_thread_us"];
  state.counters["worker_us_per_call"] = figures["worker_us"];
}
// One iteration is enough because the page repeats the calls itself, 2,100 for each command.
BENCHMARK(BM_WindowChannelRoundTrip)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zv::bench

int main(int argc, char** argv) {
  auto data =
      std::filesystem::temp_directory_path() / ("zv-channel-bench-" + std::to_string(getpid()));
  // The folders are redirected before the display is opened, because GLib remembers the user's
  // directories once it has looked them up.
  setenv("XDG_DATA_HOME", (data / "share").c_str(), 1);
  setenv("XDG_CACHE_HOME", (data / "cache").c_str(), 1);
  if (!zv::platform::open_display(argc, argv)) return 2;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::filesystem::remove_all(data);
  return 0;
}
