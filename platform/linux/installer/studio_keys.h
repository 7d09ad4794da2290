#pragma once

#include "core/app/environment.h"
#include "setup/core/installer_services.h"

namespace zv::platform {

// The studio's key on Linux: the key file in XDG_CONFIG_HOME/Zelvorant (else
// ~/.config/Zelvorant) and the Secret Service entry the studio keeps when a
// Secret Service answers on the session bus.
class StudioKeyFiles final : public setup::StudioKeyService {
 public:
  explicit StudioKeyFiles(EnvironmentLookup env) : env_(std::move(env)) {}
  void remove_keys() override;

 private:
  EnvironmentLookup env_;
};

}  // namespace zv::platform
