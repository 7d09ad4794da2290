#pragma once

// Where the studio keeps the key that protects its secret preferences, in one
// place for the studio (which keeps it) and the installer (which removes it
// together with the local data).

namespace zv::platform {

// The key file's name in the studio's configuration folder.
inline constexpr const char* kKeyFileName = "local-store.key";

// The Secret Service entry: this schema, with the attribute purpose = local-store.
inline constexpr const char* kKeyPurposeAttribute = "purpose";
inline constexpr const char* kKeyPurpose = "local-store";

}  // namespace zv::platform
