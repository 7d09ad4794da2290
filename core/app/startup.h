#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "core/app/environment.h"
#include "core/app/result.h"

namespace zv {

class LocalStore;

// The first steps of start-up: hold the install lock (core/app/install_lock.h;
// a failure there is only logged), choose the database path, create its folder,
// open the database and run the schema script. The error carries the text of
// the step that failed ("Не удалось создать папку локальной БД: ...").
Result<std::unique_ptr<LocalStore>> open_studio_store(const EnvironmentLookup& env);

// The fatal text that ends the process when the store cannot be opened.
std::string store_fatal_text(const Error& step_error);

// The fatal text that ends the process when the shell cannot be built or run.
std::string shell_fatal_text(const std::string& shell_error);

}  // namespace zv
