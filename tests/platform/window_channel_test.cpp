// The real window under a virtual display: a test page calls commands through
// the window's channel, listens to an event, clicks links and reloads while a
// worker command is still running. Run by CTest through xvfb-run.
#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <zlib.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "core/app/dispatcher.h"
#include "core/transport/asset_table.h"
#include "platform/linux/shell/display.h"
#include "platform/linux/shell/studio_window.h"
#include "platform/linux/shell/studio_window_gtk.h"
#include "tests/platform/xtest_click.h"

namespace zv::platform {
namespace {

using namespace std::chrono_literals;

// The page runs twice: before and after the reload it asks for itself.
constexpr const char* kTestPage = R"HTML(<!doctype html>
<html><body>
<p><a id="outside" target="_blank" href="https://example.com/docs?x=1">outside link</a></p>
<p><a id="file" target="_blank" href="file:///etc/passwd">file link</a></p>
<script>
const bridge = window.__ZELVORANT__;
const report = (what, value) => bridge.invoke("report", { what, value: JSON.stringify(value) });
async function firstRun() {
  sessionStorage.setItem("phase", "second");
  const event = new Promise((resolve) => bridge.listen("test-event", resolve));
  const echoed = await bridge.invoke("echo", { text: "a" });
  const worked = await bridge.invoke("worker_echo", { text: "b" });
  let failure;
  try { await bridge.invoke("fail", {}); } catch (error) { failure = error; }
  let refused;
  try { await bridge.invoke("echo", {}); } catch (error) { refused = error; }
  await bridge.invoke("emit_event", {});
  const payload = await event;
  // Links are clicked as a user clicks them: pointer events from the display.
  for (const id of ["outside", "file"]) {
    const box = document.getElementById(id).getBoundingClientRect();
    const clicked = new Promise((resolve) => bridge.listen("clicked", resolve));
    await bridge.invoke("click_at", {
      at: JSON.stringify([box.x + box.width / 2, box.y + box.height / 2]),
    });
    await clicked;
  }
  await new Promise((resolve) => setTimeout(resolve, 300));
  window.location.href = "https://example.com/elsewhere";
  await report("first", [echoed, worked, typeof failure, failure, typeof refused, payload]);
  // Still in flight when the page goes away: its late reply must go nowhere.
  bridge.invoke("slow", {}).then(() => report("late reply delivered", null), () => {});
  await new Promise((resolve) => setTimeout(resolve, 50));
  window.location.reload();
}
async function secondRun() {
  await report("second", window.location.href);
  // Outlive the slow command, so its reply arrives while this page is loaded.
  await new Promise((resolve) => setTimeout(resolve, 1200));
  await report("done", null);
  await bridge.window("close");
}
(sessionStorage.getItem("phase") === "second" ? secondRun() : firstRun()).catch((error) =>
  report("page error", String(error)));
</script>
</body></html>)HTML";

std::vector<unsigned char> gzip(std::string_view text) {
  z_stream stream{};
  EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY), Z_OK);
  std::vector<unsigned char> out(deflateBound(&stream, text.size()) + 64);
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  stream.avail_in = static_cast<uInt>(text.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

struct PendingClick {
  StudioWindow* window;
  int x;
  int y;
};

// Presses and releases the first button at a point of the page through the
// display server (XTest), as a user would, then tells the page with the "clicked" event. Runs on
// the GTK thread.
void click_in_page(StudioWindow& window, double page_x, double page_y) {
  GtkWindow* toplevel = gtk_window_of(window);
  GtkWidget* view = web_view_of(window);
  int x = 0;
  int y = 0;
  gtk_widget_translate_coordinates(view, GTK_WIDGET(toplevel), static_cast<int>(page_x),
                                   static_cast<int>(page_y), &x, &y);
  g_timeout_add(
      50,
      [](gpointer data) -> gboolean {
        auto* click = static_cast<PendingClick*>(data);
        GdkWindow* target = gtk_widget_get_window(GTK_WIDGET(gtk_window_of(*click->window)));
        int origin_x = 0;
        int origin_y = 0;
        gdk_window_get_origin(target, &origin_x, &origin_y);
        testing::click_on_screen(origin_x + click->x, origin_y + click->y);
        click->window->emit("clicked", Json(nullptr));
        delete click;
        return G_SOURCE_REMOVE;
      },
      new PendingClick{&window, x, y});
}

class RecordingOpener final : public UrlOpener {
 public:
  Status open(const std::string& url) override {
    std::lock_guard lock(mutex);
    opened.push_back(url);
    return success();
  }
  std::mutex mutex;
  std::vector<std::string> opened;
};

TEST(WindowChannel, CommandsEventsLinksAndAReloadWithACallInFlight) {
  int argc = 1;
  char name[] = "zv_window_channel_tests";
  char* args[] = {name, nullptr};
  char** argv = args;
  ASSERT_TRUE(open_display(argc, argv)) << "needs a display (run under xvfb-run)";

  const auto page = gzip(kTestPage);
  const EmbeddedAsset entries[] = {{"index.html", "text/html", page.data(), page.size()}};
  AssetTable assets(entries);

  RecordingOpener opener;
  StudioWindow window(opener);
  std::mutex mutex;
  std::vector<Json> reports;
  std::atomic<int> slow_finished{0};

  CommandTable table;
  table.add("echo", RunsOn::event_thread, [](const Arguments& a) -> Result<Job> {
    ZV_TRY(auto text, a.text("text"));
    return Job([text]() -> Result<Json> { return Json(text); });
  });
  table.add("worker_echo", RunsOn::worker, [](const Arguments& a) -> Result<Job> {
    ZV_TRY(auto text, a.text("text"));
    return Job([text]() -> Result<Json> {
      std::this_thread::sleep_for(20ms);
      return Json(text);
    });
  });
  table.add("fail", RunsOn::event_thread, [](const Arguments&) -> Result<Job> {
    return Job([]() -> Result<Json> { return make_error("Ошибка: нет"); });
  });
  table.add("slow", RunsOn::worker, [&](const Arguments&) -> Result<Job> {
    return Job([&]() -> Result<Json> {
      std::this_thread::sleep_for(700ms);
      ++slow_finished;
      return Json("late");
    });
  });
  table.add("emit_event", RunsOn::event_thread, [&](const Arguments&) -> Result<Job> {
    return Job([&]() -> Result<Json> {
      window.emit("test-event", Json{{"n", 1}, {"text", "привет"}});
      return Json(nullptr);
    });
  });
  table.add("report", RunsOn::event_thread, [&](const Arguments& a) -> Result<Job> {
    ZV_TRY(auto what, a.text("what"));
    ZV_TRY(auto value, a.text("value"));
    return Job([&, what, value]() -> Result<Json> {
      std::lock_guard lock(mutex);
      reports.push_back(Json{{"what", what}, {"value", Json::parse(value)}});
      return Json(nullptr);
    });
  });
  table.add("click_at", RunsOn::event_thread, [&](const Arguments& a) -> Result<Job> {
    ZV_TRY(auto at, a.text("at"));
    return Job([&, at]() -> Result<Json> {
      Json point = Json::parse(at);
      click_in_page(window, point[0].get<double>(), point[1].get<double>());
      return Json(nullptr);
    });
  });
  WorkerPool pool;
  Dispatcher dispatcher(table, pool);

  // A stuck page must not hang the suite: end the GTK loop after a while.
  std::atomic<bool> finished{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 300 && !finished; ++i) std::this_thread::sleep_for(100ms);
    if (!finished) {
      g_idle_add(
          [](gpointer) -> gboolean {
            gtk_main_quit();
            return G_SOURCE_REMOVE;
          },
          nullptr);
    }
  });
  Status ran = window.run(dispatcher, assets);
  finished = true;
  watchdog.join();
  ASSERT_TRUE(ran.ok()) << ran.error().message;

  std::lock_guard lock(mutex);
  std::vector<std::string> order;
  for (const Json& r : reports) order.push_back(r["what"]);
  // The late reply of the call made before the reload never reached a page,
  // and the page never left the embedded interface.
  ASSERT_EQ(order, (std::vector<std::string>{"first", "second", "done"}));
  const Json& first = reports[0]["value"];
  EXPECT_EQ(first[0], "a");
  EXPECT_EQ(first[1], "b");
  EXPECT_EQ(first[2], "string");  // A failure rejects with the plain text.
  EXPECT_EQ(first[3], "Ошибка: нет");
  EXPECT_EQ(first[4], "string");  // So does a refused argument.
  EXPECT_EQ(first[5], (Json{{"n", 1}, {"text", "привет"}}));
  EXPECT_EQ(reports[1]["value"].get<std::string>().rfind("zelvorant://app/", 0), 0u);
  // The slow command ran to its end even though nobody waits for its reply.
  for (int i = 0; i < 50 && slow_finished == 0; ++i) std::this_thread::sleep_for(100ms);
  EXPECT_EQ(slow_finished, 1);
  std::lock_guard opened_lock(opener.mutex);
  // Only the outside http(s) link went to the system handler; the file link
  // and the navigation away did not.
  EXPECT_EQ(opener.opened, (std::vector<std::string>{"https://example.com/docs?x=1"}));
}

}  // namespace
}  // namespace zv::platform
