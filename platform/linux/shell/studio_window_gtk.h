#pragma once

// GTK-side access to the studio window for the other shell services (the
// folder dialog's parent). Only platform/linux/shell includes this.

#include <gtk/gtk.h>

#include "platform/linux/shell/studio_window.h"

namespace zv::platform {

// The GTK window, or nullptr before it is built or after it is gone.
GtkWindow* gtk_window_of(StudioWindow& window);

// The web view inside it (a WebKitWebView), or nullptr likewise.
GtkWidget* web_view_of(StudioWindow& window);

}  // namespace zv::platform
