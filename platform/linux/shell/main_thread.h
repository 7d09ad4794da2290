#pragma once

#include <functional>

namespace zv::platform {

// Runs a task on the GTK thread (the default main context): at once when the
// caller is that thread, otherwise queued for it.
void run_on_main_thread(std::function<void()> task);

}  // namespace zv::platform
