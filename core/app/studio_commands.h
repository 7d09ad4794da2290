#pragma once

#include "core/app/command_table.h"
#include "core/app/services.h"

namespace zv {

class LocalStore;
class BrowserAuthStore;

// What the studio's commands need from the process: its managed state and the
// shell services. Owned by start-up; outlives the command table.
struct StudioContext {
  LocalStore& store;
  BrowserAuthStore& auth;
  FolderDialog& folder_dialog;
  UrlOpener& url_opener;
  EventSink& events;
  WindowActivator& window;
};

// Fills the table with every command of the studio.
void register_studio_commands(CommandTable& table, StudioContext& context);

}  // namespace zv
