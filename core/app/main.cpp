// Placeholder entry point until the window shell lands: runs the store start-up.
#include <cstdio>

#include "core/app/environment.h"
#include "core/app/startup.h"
#include "core/store/local_store.h"

int main() {
  auto store = zv::open_studio_store(zv::process_environment());
  if (!store.ok()) {
    std::fprintf(stderr, "%s\n", zv::store_fatal_text(store.error()).c_str());
    return 1;
  }
  // Test hook: stop once the store is open, before any window.
  return 0;
}
