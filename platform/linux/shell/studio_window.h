#pragma once

#include <memory>

#include "core/app/dispatcher.h"
#include "core/app/services.h"
#include "core/transport/asset_table.h"
#include "platform/linux/shell/window_settings.h"

struct _GtkWindow;
struct _GtkWidget;

namespace zv::platform {

// The studio's one window (label "main"): an undecorated GTK window with a
// WebKitGTK web view that shows the embedded interface, receives the page's
// command calls and window operations, and sends events back. Made before the
// command table (it is the table's event sink and window activator) and built
// on screen by run().
class StudioWindow final : public EventSink, public WindowActivator {
 public:
  explicit StudioWindow(UrlOpener& opener, WindowConfig config = studio_window_config());
  ~StudioWindow() override;

  StudioWindow(const StudioWindow&) = delete;
  StudioWindow& operator=(const StudioWindow&) = delete;

  // Builds the window, loads the interface and runs the GTK loop until the
  // window closes. Needs an open display (open_display).
  Status run(Dispatcher& dispatcher, const AssetTable& assets);

  // Both may be called from any thread; before the window exists or after it
  // closed they do nothing.
  void emit(std::string_view event, const Json& payload) override;
  void bring_to_front() override;

  // Closes the window once the GTK loop is idle again (so that a reply being
  // sent goes out first); run() then returns. Any thread.
  void close_soon();

  struct Impl;

 private:
  friend _GtkWindow* gtk_window_of(StudioWindow& window);
  friend _GtkWidget* web_view_of(StudioWindow& window);

  std::unique_ptr<Impl> impl_;
};

}  // namespace zv::platform
