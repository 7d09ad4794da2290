// The installer's real window under a virtual display, showing the embedded
// wizard: the page asks for the context through the window's channel (and
// shows the uninstall flow it names), follows the uninstall events, runs the
// uninstall and ends the program with its Close button. Run by CTest through
// xvfb-run.
#include "platform/linux/setup_window/installer_window.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "platform/linux/shell/display.h"
#include "platform/linux/shell/studio_window.h"
#include "platform/linux/shell/studio_window_gtk.h"
#include "setup/core/setup_assets.h"
#include "setup/core/window_fit.h"
#include "tests/setup/setup_fixture.h"

namespace zv::setup::testing {
namespace {

using namespace std::chrono_literals;

class NoOpener final : public UrlOpener {
 public:
  Status open(const std::string&) override { return success(); }
};

// Drives the page from the GTK thread: every 200 ms it evaluates a script and
// hands its text answer to the current step, which says whether to go on.
class PageDriver {
 public:
  using Step = std::function<bool(const std::string& answer)>;

  PageDriver(platform::StudioWindow& window, std::vector<std::pair<std::string, Step>> steps)
      : window_(window), steps_(std::move(steps)) {
    g_timeout_add(200, &PageDriver::tick, this);
  }

  bool finished() const { return next_ >= steps_.size(); }
  std::size_t reached() const { return next_; }

 private:
  static gboolean tick(gpointer data) {
    auto* self = static_cast<PageDriver*>(data);
    if (self->finished()) return G_SOURCE_REMOVE;
    if (self->waiting_) return G_SOURCE_CONTINUE;
    GtkWindow* toplevel = platform::gtk_window_of(self->window_);
    if (toplevel == nullptr) return G_SOURCE_REMOVE;
    GtkWidget* view = platform::web_view_of(self->window_);
    if (view == nullptr) return G_SOURCE_CONTINUE;
    self->waiting_ = true;
    const std::string& script = self->steps_[self->next_].first;
    webkit_web_view_evaluate_javascript(
        WEBKIT_WEB_VIEW(view), script.c_str(), static_cast<gssize>(script.size()), nullptr, nullptr,
        nullptr,
        [](GObject* source, GAsyncResult* result, gpointer user) {
          auto* driver = static_cast<PageDriver*>(user);
          driver->waiting_ = false;
          GError* error = nullptr;
          JSCValue* value =
              webkit_web_view_evaluate_javascript_finish(WEBKIT_WEB_VIEW(source), result, &error);
          if (value == nullptr) {
            g_clear_error(&error);
            return;
          }
          char* text = jsc_value_to_string(value);
          std::string answer = text != nullptr ? text : "";
          g_free(text);
          g_object_unref(value);
          if (driver->steps_[driver->next_].second(answer)) ++driver->next_;
        },
        self);
    return G_SOURCE_CONTINUE;
  }

  platform::StudioWindow& window_;
  std::vector<std::pair<std::string, Step>> steps_;
  std::size_t next_ = 0;
  bool waiting_ = false;
};

// Clicks the page's button whose text is exactly the given one. The click runs
// after the answer is sent: a click that ends the program (Закрыть) would
// otherwise close the window before the answer could arrive.
std::string click_script(const std::string& label) {
  return "(() => { const b = [...document.querySelectorAll('button')].find((x) => "
         "x.textContent.trim() === '" +
         label +
         "'); if (!b || b.disabled) return 'no'; setTimeout(() => b.click(), 0); return 'yes'; "
         "})()";
}

class InstallerWindowTest : public InstallerTest {};

TEST_F(InstallerWindowTest, WizardGetsItsContextRunsAnUninstallAndEndsTheProgram) {
  int argc = 1;
  char name[] = "zv_setup_window_tests";
  char* args[] = {name, nullptr};
  char** argv = args;
  ASSERT_TRUE(platform::open_display(argc, argv, "zelvorant-setup", "Zelvorant Setup"))
      << "needs a display (run under xvfb-run)";

  // An installation to remove, made through the commands without a window.
  const fs::path folder = root() / "apps" / "Zelvorant";
  ASSERT_TRUE(install(folder.string()).ok());
  ASSERT_TRUE(fs::exists(folder / "Zelvorant.exe"));

  NoOpener opener;
  platform::StudioWindow window(opener, platform::installer_window_config());
  std::atomic<int> exit_code{-1};
  InstallerHost host{
      .arguments = {"--UNINSTALL"},
      .environment = host_.environment,
      .running_program = host_.running_program,
      .pause = [](std::chrono::milliseconds) {},
      .request_exit =
          [&](int code) {
            exit_code = code;
            window.close_soon();
          },
      .payload = host_.payload,
      .registry = registry_,
      .shortcuts = shortcuts_,
      .studio_keys = studio_keys_,
      .processes = launcher_,
      .folder_dialog = dialog_,
      .events = window,
      .state = state_,
  };
  CommandTable table;
  register_installer_commands(table, host);
  WorkerPool pool;
  Dispatcher dispatcher(table, pool);

  std::string confirm_page;
  std::string seen_stages;
  std::pair<int, int> size{0, 0};
  PageDriver driver(
      window,
      {
          // The context came through the window: the page is in uninstall mode
          // (the placeholder is install mode) and names the installed folder.
          {"document.title + '|' + document.documentElement.lang + '|' + document.body.innerText",
           [&](const std::string& text) {
             if (text.find("Удаление Zelvorant Studio") == std::string::npos) return false;
             confirm_page = text;
             return true;
           }},
          {"window.__stages = []; window.__ZELVORANT__.listen('uninstall-progress', "
           "(p) => window.__stages.push(p.stage)); 'ok'",
           [](const std::string&) { return true; }},
          {click_script("Удалить"), [](const std::string& answer) { return answer == "yes"; }},
          {"document.body.innerText",
           [&](const std::string& text) {
             if (text.find("Zelvorant Studio удалён") == std::string::npos) return false;
             gtk_window_get_size(platform::gtk_window_of(window), &size.first, &size.second);
             return true;
           }},
          {"JSON.stringify(window.__stages)",
           [&](const std::string& text) {
             seen_stages = text;
             return true;
           }},
          {click_script("Закрыть"), [](const std::string& answer) { return answer == "yes"; }},
      });

  // A stuck page must not hang the suite: end the GTK loop after a while.
  std::atomic<bool> finished{false};
  std::thread watchdog([&] {
    for (int i = 0; i < 600 && !finished; ++i) std::this_thread::sleep_for(100ms);
    if (!finished) {
      g_idle_add(
          [](gpointer) -> gboolean {
            gtk_main_quit();
            return G_SOURCE_REMOVE;
          },
          nullptr);
    }
  });
  Status ran = window.run(dispatcher, setup_ui_assets());
  finished = true;
  watchdog.join();
  ASSERT_TRUE(ran.ok()) << ran.error().message;

  EXPECT_TRUE(driver.finished()) << "the page stopped at step " << driver.reached();
  EXPECT_EQ(confirm_page.rfind("Zelvorant Setup|ru|", 0), 0u) << confirm_page;
  EXPECT_NE(confirm_page.find("Zelvorant Uninstall"), std::string::npos);
  EXPECT_NE(confirm_page.find(folder.string()), std::string::npos) << confirm_page;
  EXPECT_EQ(seen_stages,
            R"(["preparing","removing_files","removing_shortcuts","removing_registry","done"])");
  // Close ended the program through finish_and_exit, with exit code 0.
  EXPECT_EQ(exit_code, 0);
  EXPECT_FALSE(fs::exists(folder / "Zelvorant.exe"));
  EXPECT_FALSE(registry_key_exists());
  // The window was fitted to the virtual monitor.
  GdkMonitor* monitor = gdk_display_get_primary_monitor(gdk_display_get_default());
  if (monitor == nullptr) monitor = gdk_display_get_monitor(gdk_display_get_default(), 0);
  ASSERT_NE(monitor, nullptr);
  GdkRectangle area{};
  gdk_monitor_get_geometry(monitor, &area);
  EXPECT_EQ(size, fit_installer_window(area.width, area.height));
}

}  // namespace
}  // namespace zv::setup::testing
