/*
 * Runs the application's GTK window and the WebKit view inside it, and carries messages between
 * the page and native code. Calls from the page arrive as script messages, are parsed, and go to
 * the dispatcher, to a window operation or to the URL opener; each is answered through one reply
 * envelope. Events travel the other way as JavaScript evaluated in the view. All GTK state sits in
 * one shared Impl, which the signal callbacks receive as a raw pointer, and calls from other
 * threads are posted to the GTK thread before they touch it. Closing ends in the destroy handler,
 * which clears the pointers and stops the main loop so that run() returns.
 */
#include "platform/linux/shell/studio_window.h"

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "core/app/identity.h"
#include "core/app/log.h"
#include "core/app/system_info.h"
#include "core/transport/bridge_protocol.h"
#include "platform/linux/shell/asset_scheme.h"
#include "platform/linux/shell/main_thread.h"
#include "platform/linux/shell/native_bridge_script.h"
#include "platform/linux/shell/navigation_rules.h"
#include "platform/linux/shell/shell_message.h"
#include "platform/linux/shell/studio_window_gtk.h"
#include "platform/linux/shell/window_settings.h"

namespace zv::platform {

namespace {

using Clock = std::chrono::steady_clock;

// Set to 1 to log each command call and reply (names and timings only, never
// arguments or results). The native smoke test and the benchmarks read it.
constexpr const char* kTraceVariable = "ZELVORANT_TRACE_COMMANDS";

// Whole milliseconds, rounded down: 1.9 ms reads as 1. The steady clock keeps the result from
// going negative when the system time is changed.
long long elapsed_ms(Clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}

}  // namespace

// State behind StudioWindow, defined here so that the public header needs no WebKit types. The
// signal handlers hold its raw address, so it must stay at one place and outlive the window it
// builds.
struct StudioWindow::Impl {
  Impl(UrlOpener& url_opener, WindowConfig window_config)
      : opener(url_opener), config(std::move(window_config)) {
    // Only the exact value "1" turns tracing on; an unset variable, "0" or "true" leaves it off.
    const char* trace_value = std::getenv(kTraceVariable);
    trace = trace_value != nullptr && std::string(trace_value) == "1";
  }

  // Borrowed, not owned: the opener must outlive the window.
  UrlOpener& opener;
  WindowConfig config;
  // Set by run() before the page is loaded, so it is valid by the time a message can arrive.
  Dispatcher* dispatcher = nullptr;
  // Both pointers are null until build() and again after the destroy handler; code posted from
  // other threads relies on that to notice a missing window.
  GtkWindow* window = nullptr;
  WebKitWebView* view = nullptr;
  bool trace = false;
  // The page agreed to close (or cannot answer any more): the next close goes through.
  bool close_allowed = false;
  // Zero point of the trace's "at" times: the construction of this object, not the loading of the
  // page.
  Clock::time_point started = Clock::now();

  void build(const AssetTable& assets);
  void handle_message(JSCValue* value, WebKitScriptMessageReply* reply);
  void window_operation(WindowOperation operation, WebKitScriptMessageReply* reply,
                        JSCContext* context);
  void start_drag();
  void fit_and_show();
  void evaluate(const std::string& script);
  void deliver(std::string_view event, const Json& payload);
  bool ask_page_before_closing();
  void allow_automation(WebKitWebContext* context);
};

namespace {

// Answers one bridge message with the reply envelope and releases it.
void finish_reply(WebKitScriptMessageReply* reply, JSCContext* context,
                  const std::string& envelope) {
  JSCValue* value = jsc_value_new_string(context, envelope.c_str());
  webkit_script_message_reply_return_value(reply, value);
  // The two references dropped below are the ones handle_message took, so every message must reach
  // this function exactly once: a second call would release them twice, and a skipped one would
  // leak them and leave the page waiting.
  g_object_unref(value);
  webkit_script_message_reply_unref(reply);
  g_object_unref(context);
}

gboolean on_script_message(WebKitUserContentManager*, JSCValue* value,
                           WebKitScriptMessageReply* reply, gpointer data) {
  static_cast<StudioWindow::Impl*>(data)->handle_message(value, reply);
  // TRUE tells WebKit that the message is handled here, even if its reply is sent later.
  return TRUE;
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer data) {
  auto* impl = static_cast<StudioWindow::Impl*>(data);
  // Responses carry no navigation action, so they must be accepted before the cast to a navigation
  // decision below.
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    webkit_policy_decision_use(decision);
    return TRUE;
  }
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  // The request's address may be null, which a std::string cannot be built from; it becomes an
  // empty target instead.
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  std::string target = uri != nullptr ? uri : "";
  if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    // A link with target "_blank" (or window.open): outside addresses go to
    // the system's handler; nothing ever opens a second web view.
    if (is_external_link(target)) {
      // A failed start is only logged, since the page has no pending call that could carry the
      // error.
      if (Status opened = impl->opener.open(target); !opened) log_warning(opened.error().message);
    }
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  // The window shows the embedded interface and nothing else.
  if (is_app_uri(target)) {
    webkit_policy_decision_use(decision);
  } else {
    webkit_policy_decision_ignore(decision);
  }
  // TRUE in every branch: the decision has been made here, and WebKit's default handling must not
  // run after it.
  return TRUE;
}

// The undecorated window has no frame to grab: presses on a thin band along
// its edges start a resize instead of reaching the page.
gboolean on_button_press(GtkWidget* widget, GdkEventButton* event, gpointer data) {
  auto* impl = static_cast<StudioWindow::Impl*>(data);
  // A double click also arrives as its own event type, which is left to the page, as are other
  // buttons. A maximized window has no edges to pull.
  if (event->button != 1 || event->type != GDK_BUTTON_PRESS ||
      gtk_window_is_maximized(impl->window)) {
    return FALSE;
  }
  int width = gtk_widget_get_allocated_width(widget);
  int height = gtk_widget_get_allocated_height(widget);
  // Coordinates are relative to the view. With a width of 1360 and a border of 5, x from 0 up to
  // but not including 5 is the left band, and x from 1355 on is the right one.
  bool left = event->x < kResizeBorder;
  bool right = event->x >= width - kResizeBorder;
  bool top = event->y < kResizeBorder;
  bool bottom = event->y >= height - kResizeBorder;
  GdkWindowEdge edge;
  // Corners are tested before the plain edges, since a press at (2, 3) is both top and left and
  // would otherwise resize in one direction only.
  if (top && left) {
    edge = GDK_WINDOW_EDGE_NORTH_WEST;
  } else if (top && right) {
    edge = GDK_WINDOW_EDGE_NORTH_EAST;
  } else if (bottom && left) {
    edge = GDK_WINDOW_EDGE_SOUTH_WEST;
  } else if (bottom && right) {
    edge = GDK_WINDOW_EDGE_SOUTH_EAST;
  } else if (top) {
    edge = GDK_WINDOW_EDGE_NORTH;
  } else if (bottom) {
    edge = GDK_WINDOW_EDGE_SOUTH;
  } else if (left) {
    edge = GDK_WINDOW_EDGE_WEST;
  } else if (right) {
    edge = GDK_WINDOW_EDGE_EAST;
  } else {
    // FALSE passes the press on to the web view, so the page gets every click outside the band.
    return FALSE;
  }
  // The window manager takes over the drag from here; it needs screen coordinates (x_root,
  // y_root), unlike the band test above.
  gtk_window_begin_resize_drag(impl->window, edge, static_cast<gint>(event->button),
                               static_cast<gint>(event->x_root), static_cast<gint>(event->y_root),
                               event->time);
  return TRUE;
}

// The web view keeps its site data and cache in the identifier's folders, or
// nowhere on disk without one.
WebKitWebContext* make_web_context(const std::string& identifier) {
  if (identifier.empty()) return webkit_web_context_new_ephemeral();
  std::string data_dir = std::string(g_get_user_data_dir()) + "/" + identifier;
  std::string cache_dir = std::string(g_get_user_cache_dir()) + "/" + identifier;
  // The property list must end with nullptr, which is how g_object_new-style calls find its end.
  WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
      "base-data-directory", data_dir.c_str(), "base-cache-directory", cache_dir.c_str(), nullptr);
  WebKitWebContext* context = webkit_web_context_new_with_website_data_manager(data);
  // The context holds its own reference to the data manager, so the local one is given up.
  g_object_unref(data);
  return context;
}

}  // namespace

// A WebDriver session drives the one web view there is; it never opens others.
void StudioWindow::Impl::allow_automation(WebKitWebContext* context) {
  webkit_web_context_set_automation_allowed(context, TRUE);
  // Connected before the view exists. The inner handler therefore gets the Impl and reads its view
  // member only when a session asks for it, rather than capturing a null pointer now.
  g_signal_connect(
      context, "automation-started",
      G_CALLBACK(+[](WebKitWebContext*, WebKitAutomationSession* session, gpointer data) {
        WebKitApplicationInfo* info = webkit_application_info_new();
        webkit_application_info_set_name(info, "zelvorant-studio");
        webkit_automation_session_set_application_info(session, info);
        // The session has its own hold on the info, so the local reference ends here.
        webkit_application_info_unref(info);
        g_signal_connect(session, "create-web-view",
                         G_CALLBACK(+[](WebKitAutomationSession*, gpointer impl) -> WebKitWebView* {
                           return static_cast<StudioWindow::Impl*>(impl)->view;
                         }),
                         data);
      }),
      this);
}

// Order matters in here: the asset scheme, the bridge script and the message handler are in place
// before the view loads its first address, and the signals are connected before anything is shown.
void StudioWindow::Impl::build(const AssetTable& assets) {
  window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_widget_set_name(GTK_WIDGET(window), config.label.c_str());
  gtk_window_set_role(window, config.label.c_str());
  gtk_window_set_title(window, config.title.c_str());
  gtk_window_set_default_size(window, config.width, config.height);
  GdkGeometry limits{};
  limits.min_width = config.min_width;
  limits.min_height = config.min_height;
  // Only the minimum size is flagged as valid, so the other fields of the zeroed geometry are
  // ignored.
  gtk_window_set_geometry_hints(window, nullptr, &limits, GDK_HINT_MIN_SIZE);
  gtk_window_set_position(window, GTK_WIN_POS_CENTER);
  gtk_window_set_decorated(window, FALSE);
  gtk_window_set_resizable(window, TRUE);

  // GdkRGBA wants each channel from 0 to 1. For 0x121211 red is 0x12, so 18 / 255 or about 0.071,
  // and blue is 0x11, so 17 / 255 or about 0.067.
  const unsigned rgb = config.background;
  const GdkRGBA background{((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0,
                           (rgb & 0xFF) / 255.0, 1.0};
  char css_text[64];
  // The same colour goes to the window itself, so that it matches the view's background. The mask
  // keeps the value to six hex digits; the finished text is then 37 characters and fits the
  // buffer.
  std::snprintf(css_text, sizeof css_text, "window { background-color: #%06x; }", rgb & 0xFFFFFF);
  GtkCssProvider* css = gtk_css_provider_new();
  gtk_css_provider_load_from_data(css, css_text, -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(GTK_WIDGET(window)),
                                 GTK_STYLE_PROVIDER(css), GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  // The style context keeps the provider alive from here on.
  g_object_unref(css);

  WebKitWebContext* context = make_web_context(config.data_identifier);
  // The start address is loaded through this scheme, so the context must know it before the load
  // below.
  register_asset_scheme(context, assets);
  if (config.allow_automation) allow_automation(context);

  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // Injected at document start, before the page's own scripts run, so that they find the bridge
  // ready; and into the top frame only, so that embedded frames do not get it.
  WebKitUserScript* bridge = webkit_user_script_new(
      std::string(native_bridge_script()).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, bridge);
  webkit_user_script_unref(bridge);
  // The signal carries the handler's name as its detail. It is connected before the handler is
  // registered, so that no message can arrive with nobody listening.
  g_signal_connect(
      content, (std::string("script-message-with-reply-received::") + kBridgeHandlerName).c_str(),
      G_CALLBACK(on_script_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(
      content, kBridgeHandlerName, nullptr);

  // These properties can be set only while the view is being constructed, hence g_object_new. The
  // view starts with a floating reference, which gtk_container_add below takes over.
  view = WEBKIT_WEB_VIEW(
      g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context, "user-content-manager", content,
                   "is-controlled-by-automation", config.allow_automation ? TRUE : FALSE, nullptr));
  // The view now holds references to both objects, so the local ones are dropped.
  g_object_unref(content);
  g_object_unref(context);
  webkit_web_view_set_background_color(view, &background);
  WebKitSettings* settings = webkit_web_view_get_settings(view);
  webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
  webkit_settings_set_enable_developer_extras(settings,
                                              std::getenv("ZELVORANT_DEVTOOLS") != nullptr);
  // Without a GPU, compositing runs through a software GL driver and costs
  // more than painting straight into the window: an IDE switch took 124 ms
  // against 64 ms, a streamed reply's frames 226 ms against 89 ms.
  if (!machine_has_gpu()) {
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  }

  g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), this);
  g_signal_connect(view, "button-press-event", G_CALLBACK(on_button_press), this);
  g_signal_connect(
      window, "delete-event", G_CALLBACK(+[](GtkWidget*, GdkEvent*, gpointer data) -> gboolean {
        // TRUE stops GTK from destroying the window, which then waits for the page; FALSE lets the
        // default handler destroy it.
        return static_cast<StudioWindow::Impl*>(data)->ask_page_before_closing() ? TRUE : FALSE;
      }),
      this);
  // A page that is gone cannot answer; its unsaved text is gone with it.
  g_signal_connect(
      view, "web-process-terminated",
      G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
        static_cast<StudioWindow::Impl*>(data)->close_allowed = true;
      }),
      this);
  g_signal_connect(window, "destroy", G_CALLBACK(+[](GtkWidget*, gpointer data) {
                     auto* impl = static_cast<StudioWindow::Impl*>(data);
                     // Cleared before the loop ends, so that work posted later finds null and does
                     // nothing instead of touching destroyed widgets.
                     impl->view = nullptr;
                     impl->window = nullptr;
                     gtk_main_quit();
                   }),
                   this);

  gtk_container_add(GTK_CONTAINER(window), GTK_WIDGET(view));
  webkit_web_view_load_uri(view, std::string(kAppStartUri).c_str());
  // An empty function means the configured size is used as it is.
  if (config.fit_to_monitor) {
    fit_and_show();
    return;
  }
  gtk_widget_show_all(GTK_WIDGET(window));
  gtk_window_present(window);
}

// Made hidden, then sized for the monitor that will hold the window, centred
// and shown. Without a monitor the configured size stays.
void StudioWindow::Impl::fit_and_show() {
  // The view is marked visible while its window stays hidden. Realizing the window then creates
  // its GdkWindow without showing it, and the monitor lookup needs that surface.
  gtk_widget_show(GTK_WIDGET(view));
  gtk_widget_realize(GTK_WIDGET(window));
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkWindow* surface = gtk_widget_get_window(GTK_WIDGET(window));
  GdkMonitor* monitor =
      surface != nullptr ? gdk_display_get_monitor_at_window(display, surface) : nullptr;
  // The primary monitor stands in when the surface's own is not known; a display may have neither.
  if (monitor == nullptr) monitor = gdk_display_get_primary_monitor(display);
  if (monitor != nullptr) {
    // GDK gives the monitor's geometry in logical pixels already.
    GdkRectangle area{};
    gdk_monitor_get_geometry(monitor, &area);
    // An empty area gives nothing to fit into, so the configured size stays in that case too.
    if (area.width > 0 && area.height > 0) {
      auto [width, height] = config.fit_to_monitor(area.width, area.height);
      gtk_window_resize(window, width, height);
      // The monitor's origin is added because it need not be at (0, 0). A 1360 by 860 window on a
      // 1920 by 1080 monitor that starts at x 1920 lands at x 1920 + 280 = 2200 and y 110.
      gtk_window_move(window, area.x + (area.width - width) / 2,
                      area.y + (area.height - height) / 2);
    }
  }
  gtk_widget_show(GTK_WIDGET(window));
  gtk_window_present(window);
}

void StudioWindow::Impl::handle_message(JSCValue* value, WebKitScriptMessageReply* reply) {
  // The context belongs to the value and the reply to the signal's caller. Both are kept by a
  // reference of our own, since a command may answer long after this handler has returned;
  // finish_reply drops them.
  JSCContext* context = JSC_CONTEXT(g_object_ref(jsc_value_get_context(value)));
  webkit_script_message_reply_ref(reply);

  // Only the embedded interface may call the core.
  const char* page = view != nullptr ? webkit_web_view_get_uri(view) : nullptr;
  // The view's current address is checked again for each message, and a value that is not a string
  // never reaches the parser.
  if (page == nullptr || !is_app_uri(page) || !jsc_value_is_string(value)) {
    finish_reply(reply, context, encode_reply(make_error("not accepted from this page")));
    return;
  }
  // The text is allocated by JavaScriptCore for the caller, so it is freed as soon as the parser
  // has built its own message from it.
  char* text = jsc_value_to_string(value);
  Result<ShellMessage> message = parse_shell_message(text);
  g_free(text);
  if (!message) {
    finish_reply(reply, context, encode_reply(std::move(message).error()));
    return;
  }

  if (auto* call = std::get_if<InvokeRequest>(&*message)) {
    Clock::time_point sent = Clock::now();
    if (trace) {
      log_info("command call " + call->name + " at " + std::to_string(elapsed_ms(started)) + " ms");
    }
    // Copied for the callback, which may run after this function and its message are gone; it
    // captures values and no pointer to this object.
    bool traced = trace;
    std::string name = call->name;
    // Worker commands reply from a pool thread; the reply always goes back
    // to the page on the GTK thread.
    dispatcher->dispatch(call->name, call->args,
                         [reply, context, traced, name, sent](const Result<Json>& result) {
                           // The result is only a reference, so it is turned into text here, on
                           // the thread that delivers it, before the answer is posted to the GTK
                           // thread.
                           std::string envelope = encode_reply(result);
                           bool ok = result.ok();
                           run_on_main_thread([reply, context, envelope, traced, name, ok, sent] {
                             finish_reply(reply, context, envelope);
                             if (traced) {
                               log_info("command reply " + name + (ok ? " ok" : " error") +
                                        " after " + std::to_string(elapsed_ms(sent)) + " ms");
                             }
                           });
                         });
    return;
  }
  if (auto* request = std::get_if<WindowRequest>(&*message)) {
    window_operation(request->operation, reply, context);
    return;
  }
  // The last kind of message left after the two tests above; std::get throws if the variant holds
  // anything else.
  const auto& open = std::get<OpenUrlRequest>(*message);
  Status opened = opener.open(open.url);
  // Success is answered with a JSON null, failure with the opener's own error.
  finish_reply(reply, context,
               encode_reply(opened ? Result<Json>(Json(nullptr)) : Result<Json>(opened.error())));
}

void StudioWindow::Impl::window_operation(WindowOperation operation,
                                          WebKitScriptMessageReply* reply, JSCContext* context) {
  // Operations with nothing to report answer null.
  Json answer = nullptr;
  switch (operation) {
    case WindowOperation::minimize:
      gtk_window_iconify(window);
      break;
    case WindowOperation::toggle_maximize: {
      // The window manager applies the change later; answer the state asked for.
      bool maximized = gtk_window_is_maximized(window) == TRUE;
      if (maximized) {
        gtk_window_unmaximize(window);
      } else {
        gtk_window_maximize(window);
      }
      // The state before the change, inverted: a window that was not maximized answers true.
      answer = !maximized;
      break;
    }
    case WindowOperation::is_maximized:
      answer = gtk_window_is_maximized(window) == TRUE;
      break;
    case WindowOperation::close:
      // Reply first: closing destroys the page that waits for the answer.
      finish_reply(reply, context, encode_reply(Json(nullptr)));
      close_allowed = true;  // The page asked, so it has nothing left to ask about.
      // This raises the same delete-event as a close by the window manager. With close_allowed
      // set, ask_page_before_closing returns false and the window is destroyed.
      gtk_window_close(window);
      // Returns past the shared reply below, because this message has already been answered.
      return;
    case WindowOperation::start_drag:
      start_drag();
      break;
  }
  finish_reply(reply, context, encode_reply(answer));
}

// The page asks for the drag by message, so there is no GTK button event to take a position from;
// the pointer's screen position is read from its device instead, and the left button (1) is
// assumed to be held.
void StudioWindow::Impl::start_drag() {
  GdkDisplay* display = gtk_widget_get_display(GTK_WIDGET(window));
  GdkDevice* pointer = gdk_seat_get_pointer(gdk_display_get_default_seat(display));
  // A seat may have no pointer; the request is then answered without a drag.
  if (pointer == nullptr) return;
  gint x = 0;
  gint y = 0;
  gdk_device_get_position(pointer, nullptr, &x, &y);
  gtk_window_begin_move_drag(window, 1, x, y, gtk_get_current_event_time());
}

// Used on the GTK thread, where it evaluates at once; emit() is the counterpart for other threads.
// The "&&" in the script drops the event quietly while the page has not defined its deliver
// function.
void StudioWindow::Impl::deliver(std::string_view event, const Json& payload) {
  // The page's deliver function takes the event envelope as a string literal.
  evaluate("window.__ZELVORANT_DELIVER__ && window.__ZELVORANT_DELIVER__(" +
           dump_for_page(Json(encode_event(event, payload))) + ");");
}

// Whether a close from outside the page waits for the page: only while the
// interface is showing and has not agreed to close yet.
bool StudioWindow::Impl::ask_page_before_closing() {
  // Each of these lets the close go ahead: the program does not ask, the page has agreed or is
  // gone, or there is no view left to ask.
  if (!config.ask_page_before_close || close_allowed || view == nullptr) return false;
  const char* page = webkit_web_view_get_uri(view);
  if (page == nullptr || !is_app_uri(page)) return false;
  deliver("window-close-requested", nullptr);
  // The window stays open. The page later sends the close operation, which sets close_allowed and
  // closes for good; until then, each further attempt asks again.
  return true;
}

void StudioWindow::Impl::evaluate(const std::string& script) {
  if (view == nullptr) return;
  // No callback is given, so the script's result and any exception it throws are not reported
  // here.
  webkit_web_view_evaluate_javascript(view, script.c_str(), static_cast<gssize>(script.size()),
                                      nullptr, nullptr, nullptr, nullptr, nullptr);
}

WindowConfig studio_window_config() {
  WindowConfig config;
  config.data_identifier = kProductIdentifier;
  config.ask_page_before_close = true;
  return config;
}

StudioWindow::StudioWindow(UrlOpener& opener, WindowConfig config)
    : impl_(std::make_unique<Impl>(opener, std::move(config))) {}

// Defined here because unique_ptr needs the complete Impl to delete it.
StudioWindow::~StudioWindow() = default;

Status StudioWindow::run(Dispatcher& dispatcher, const AssetTable& assets) {
  // Checked before anything is built, so a missing interface gives an error instead of an empty
  // window.
  if (assets.find("index.html") == nullptr) {
    return make_error("the embedded interface has no index.html");
  }
  // Must come before build(), which starts the page that will use it. The dispatcher is borrowed
  // and has to live until this function returns.
  impl_->dispatcher = &dispatcher;
  impl_->build(assets);
  // Blocks until the destroy handler or quit_main_loop() calls gtk_main_quit.
  gtk_main();
  return success();
}

void StudioWindow::emit(std::string_view event, const Json& payload) {
  // The page's deliver function takes the event envelope as a string literal.
  std::string script = "window.__ZELVORANT_DELIVER__ && window.__ZELVORANT_DELIVER__(" +
                       dump_for_page(Json(encode_event(event, payload))) + ");";
  // The script is complete before the hop between threads, so the caller's event and payload may
  // go away at once. The view is tested only in evaluate(), on the GTK thread, where it is also
  // set and cleared.
  Impl* impl = impl_.get();
  run_on_main_thread([impl, script] { impl->evaluate(script); });
}

void StudioWindow::bring_to_front() {
  Impl* impl = impl_.get();
  run_on_main_thread([impl] {
    // Tested inside the posted work, since the window may close between the call and its turn on
    // the GTK thread.
    if (impl->window == nullptr) return;
    gtk_window_deiconify(impl->window);
    gtk_widget_show(GTK_WIDGET(impl->window));
    gtk_window_present(impl->window);
  });
}

void StudioWindow::close_soon() {
  Impl* impl = impl_.get();
  run_on_main_thread([impl] {
    // A second hop: idle sources run at a lower priority than ordinary events, so work already
    // waiting in the loop, such as a posted reply, goes first.
    g_idle_add(
        [](gpointer data) -> gboolean {
          auto* self = static_cast<Impl*>(data);
          // Shutting down (a signal): the page is not asked.
          self->close_allowed = true;
          // The window may have closed before the idle callback ran; there is then nothing left to
          // do.
          if (self->window != nullptr) gtk_window_close(self->window);
          // Removes the source, so the callback runs once.
          return G_SOURCE_REMOVE;
        },
        impl);
  });
}

GtkWindow* gtk_window_of(StudioWindow& window) {
  return window.impl_->window;
}

GtkWidget* web_view_of(StudioWindow& window) {
  return window.impl_->view != nullptr ? GTK_WIDGET(window.impl_->view) : nullptr;
}

}  // namespace zv::platform
