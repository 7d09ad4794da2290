/*
 * Turns GTK's asynchronous folder dialog into a blocking call. pick_folder records a promise in
 * pending_, has the GTK thread show the dialog and waits on the future; the response handler
 * passes the folder to answer, which fulfils the promise. shutdown can fulfil it instead.
 * Whichever of the two removes the promise from pending_ under the mutex is the one that sets it,
 * so it is set once.
 */
#include "platform/linux/shell/gtk_folder_dialog.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cstdlib>

#include "core/app/log.h"
#include "platform/linux/shell/main_thread.h"
#include "platform/linux/shell/studio_window_gtk.h"

namespace zv::platform {

namespace {

struct OpenDialog {
  GtkFolderDialog* service;
  std::shared_ptr<std::promise<std::optional<std::string>>> answer;
  std::function<void(std::optional<std::string>)> finish;
};

}  // namespace

Result<std::optional<std::string>> GtkFolderDialog::pick_folder(const Texts& texts) {
  return pick_folder(Request{texts.title, texts.accept, texts.cancel, std::nullopt});
}

Result<std::optional<std::string>> GtkFolderDialog::pick_folder(const Request& request) {
  using Folder = std::optional<std::string>;
  // The hook comes before the display check, so it also answers where no display is available.
  if (const char* hook = std::getenv(kFolderDialogTestHook)) {
    if (*hook == '\0') return Folder{};
    return Folder{hook};
  }
  if (display_ == Display::unavailable) {
    // Served to a browser without a desktop: say so rather than look cancelled.
    return make_error("no display is available to show the folder dialog");
  }
  auto pending = std::make_shared<Answer>();
  auto future = pending->get_future();
  {
    // The flag and the list share one lock: a call either sees the shutdown here or has its
    // promise in the list before shutdown empties it. Without that, a late call could wait
    // forever.
    std::lock_guard lock(mutex_);
    if (shut_down_) return Folder{};
    pending_.push_back(pending);
  }
  // request and pending are captured by value because shutdown can release the waiting caller
  // before this task has run.
  run_on_main_thread([this, pending, request] {
    GtkWindow* parent = parent_ != nullptr ? gtk_window_of(*parent_) : nullptr;
    GtkFileChooserNative* chooser = gtk_file_chooser_native_new(
        request.title.c_str(), parent, GTK_FILE_CHOOSER_ACTION_SELECT_FOLDER,
        request.accept_label.c_str(), request.cancel_label.c_str());
    if (request.start_folder) {
      gtk_file_chooser_set_current_folder(GTK_FILE_CHOOSER(chooser), request.start_folder->c_str());
    }
    gtk_native_dialog_set_modal(GTK_NATIVE_DIALOG(chooser), TRUE);
    gtk_file_chooser_set_select_multiple(GTK_FILE_CHOOSER(chooser), FALSE);
    // The signal connection owns this state: the notify function below deletes it when the closure
    // is destroyed, at the latest with the dialog.
    auto* open = new OpenDialog{this, pending, {}};
    g_signal_connect_data(
        chooser, "response", G_CALLBACK(+[](GtkNativeDialog* dialog, gint response, gpointer data) {
          auto* state = static_cast<OpenDialog*>(data);
          std::optional<std::string> folder;
          // Cancelling or closing the dialog leaves folder empty, as does an accepted choice
          // without a local path.
          if (response == GTK_RESPONSE_ACCEPT) {
            if (char* path = gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(dialog))) {
              folder = path;
              g_free(path);
            }
          }
          state->service->answer(state->answer, std::move(folder));
          g_object_unref(dialog);
        }),
        open, [](gpointer data, GClosure*) { delete static_cast<OpenDialog*>(data); },
        static_cast<GConnectFlags>(0));
    gtk_native_dialog_show(GTK_NATIVE_DIALOG(chooser));
  });
  // The answer comes through the GTK loop, so waiting here on the GTK thread would block the very
  // loop that has to deliver it.
  return future.get();
}

void GtkFolderDialog::answer(const std::shared_ptr<Answer>& pending,
                             std::optional<std::string> folder) {
  {
    std::lock_guard lock(mutex_);
    auto it = std::find(pending_.begin(), pending_.end(), pending);
    // A promise no longer listed was already answered by shutdown, and setting it again would
    // throw.
    if (it == pending_.end()) return;
    pending_.erase(it);
  }
  pending->set_value(std::move(folder));
}

void GtkFolderDialog::shutdown() {
  std::vector<std::shared_ptr<Answer>> waiting;
  {
    std::lock_guard lock(mutex_);
    shut_down_ = true;
    // The swap empties the list under the lock, so a response arriving later finds nothing to
    // answer; the promises are then set without holding the mutex.
    waiting.swap(pending_);
  }
  for (auto& pending : waiting) pending->set_value(std::nullopt);
}

}  // namespace zv::platform
