#pragma once

#include "core/app/services.h"

namespace zv::platform {

// Opens URLs and paths with the desktop's default handler (xdg-open). The
// address travels as an argument, never through a shell.
class XdgUrlOpener final : public UrlOpener {
 public:
  Status open(const std::string& url_or_path) override;
};

}  // namespace zv::platform
