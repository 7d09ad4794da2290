// The floor of this stack for the start-up benchmark: a bare GTK window with a
// WebKitGTK web view loading the same built interface from disk through a
// custom scheme, with a minimal bridge that answers every call with null. It
// prints "first command call" on standard error when the page calls.
//
//   bench_bare_window DIST_FOLDER

#include <gtk/gtk.h>
#include <webkit2/webkit2.h>

#include <cstdio>
#include <string>

namespace {

// Set once in main before the loop starts, then read by serve_file. A request path keeps its
// leading slash, so "/srv/ui" plus "/assets/a.js" gives "/srv/ui/assets/a.js".
std::string dist;

void serve_file(WebKitURISchemeRequest* request, gpointer) {
  std::string path = webkit_uri_scheme_request_get_path(request);
  if (path == "/") path = "/index.html";
  GFile* file = g_file_new_for_path((dist + path).c_str());
  GError* error = nullptr;
  GFileInputStream* stream = g_file_read(file, nullptr, &error);
  g_object_unref(file);
  // finish_error leaves ownership of the error with the caller, so it is freed here after the
  // request has been failed.
  if (stream == nullptr) {
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  // Module scripts are refused by the web view unless they come with a JavaScript type, so the
  // type must follow the extension.
  const char* type = path.ends_with(".js")     ? "text/javascript"
                     : path.ends_with(".css")  ? "text/css"
                     : path.ends_with(".html") ? "text/html"
                                               : "application/octet-stream";
  // A length of -1 means unknown. The request keeps its own reference to the stream, so ours can
  // be dropped right after.
  webkit_uri_scheme_request_finish(request, G_INPUT_STREAM(stream), -1, type);
  g_object_unref(stream);
}

gboolean on_message(WebKitUserContentManager*, JSCValue* value, WebKitScriptMessageReply* reply,
                    gpointer) {
  static bool first = true;
  if (first) {
    first = false;
    std::fprintf(stderr, "first command call\n");
    std::fflush(stderr);
  }
  // The answer is JSON text rather than an object, because invoke in kBridge parses the string and
  // takes its `value`.
  JSCValue* answer =
      jsc_value_new_string(jsc_value_get_context(value), R"({"ok":true,"value":null})");
  webkit_script_message_reply_return_value(reply, answer);
  g_object_unref(answer);
  // TRUE tells WebKit that the reply has been dealt with here.
  return TRUE;
}

// Just `invoke` reaches this process. `listen` resolves to an empty unsubscribe function, and
// `window` and `openUrl` resolve to null inside the page.
constexpr const char* kBridge = R"JS(
window.__ZELVORANT__ = {
  transport: "window",
  invoke: (name, args) => window.webkit.messageHandlers.bare.postMessage(JSON.stringify({name, args}))
      .then((text) => JSON.parse(text).value),
  listen: () => Promise.resolve(() => {}),
  window: () => Promise.resolve(null),
  openUrl: () => Promise.resolve(null),
};)JS";

}  // namespace

int main(int argc, char** argv) {
  // gtk_init_check returns false without a display instead of ending the process, so both failures
  // reach the usage line and exit code 2.
  if (argc != 2 || !gtk_init_check(&argc, &argv)) {
    std::fprintf(stderr, "usage: bench_bare_window DIST_FOLDER (needs a display)\n");
    return 2;
  }
  dist = argv[1];
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 1360, 860);
  WebKitWebContext* context = webkit_web_context_new_ephemeral();
  webkit_security_manager_register_uri_scheme_as_secure(
      webkit_web_context_get_security_manager(context), "bare");
  webkit_web_context_register_uri_scheme(context, "bare", serve_file, nullptr, nullptr);
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  // Injection at document start puts the bridge in place before the page's own scripts look for
  // it.
  WebKitUserScript* script =
      webkit_user_script_new(kBridge, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  // Connected before the handler is registered, so no message can arrive unheard. The detail
  // "bare" must match the registered name and `messageHandlers.bare` in kBridge.
  g_signal_connect(content, "script-message-with-reply-received::bare", G_CALLBACK(on_message),
                   nullptr);
  webkit_user_content_manager_register_script_message_handler_with_reply(content, "bare", nullptr);
  // Both properties can be set only during construction, hence g_object_new with the context and
  // content manager already prepared.
  GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                            "user-content-manager", content, nullptr));
  gtk_container_add(GTK_CONTAINER(window), view);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "bare://app/index.html");
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
