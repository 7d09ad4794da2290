/*
 * Defines the libsecret schema under which the key's entry is stored and found. The static is
 * built on the first call and the same pointer is returned from then on, so callers must not free
 * it.
 */
#pragma once

// The Secret Service schema of the studio's key, for the studio and the
// installer alike.

#include <libsecret/secret.h>

#include "platform/linux/secrets/key_names.h"

namespace zv::platform {

inline const SecretSchema* local_store_key_schema() {
  // With SECRET_SCHEMA_NONE the schema name takes part in matching, so renaming it or the
  // attribute would hide a key already stored. The null attribute name ends the list.
  static const SecretSchema schema = {"dev.zelvorant.studio.LocalStoreKey",
                                      SECRET_SCHEMA_NONE,
                                      {{kKeyPurposeAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                       {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
  return &schema;
}

}  // namespace zv::platform
