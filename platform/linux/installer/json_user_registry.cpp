/*
 * Keeps registry-style keys with typed values in JSON files below one root folder. Creating,
 * reading and deleting all turn the key name into a path through values_file(), which also rejects
 * unsuitable names. An opened key holds its values in memory and writes the whole file after each
 * change, while read_value() loads the file afresh on every call. Deleting takes the key's file,
 * its subkeys and then the folders left empty above them.
 */
#include "platform/linux/installer/json_user_registry.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "core/app/json.h"
#include "platform/linux/installer/atomic_file.h"
#include "setup/core/installer_folders.h"

namespace zv::platform {
namespace fs = std::filesystem;
using setup::RegistryValue;
using setup::RegistryValueType;

namespace {

constexpr fs::perms kFilePermissions =
    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read;

// These names are the stored format that decode_value() matches, so a changed spelling would make
// existing files unreadable.
const char* type_name(RegistryValueType type) {
  switch (type) {
    case RegistryValueType::string:
      return "REG_SZ";
    case RegistryValueType::expandable_string:
      return "REG_EXPAND_SZ";
    case RegistryValueType::multi_string:
      return "REG_MULTI_SZ";
    case RegistryValueType::dword:
      return "REG_DWORD";
  }
  return "REG_SZ";
}

Result<Json> load_values(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return make_error("The registry key does not exist.");
  std::stringstream text;
  text << in.rdbuf();
  // With exceptions off, text that is not JSON gives a discarded value. That is not an object, so
  // it fails the check below just as a bare array or number does.
  Json values = Json::parse(text.str(), nullptr, /*allow_exceptions=*/false);
  if (!values.is_object()) return make_error("The registry key's file is damaged.");
  return values;
}

// Checks the shape and type of each part before converting it, because get() throws on a type
// mismatch. One line that is not a string makes the whole multi-string value damaged.
Result<RegistryValue> decode_value(const Json& stored) {
  auto damaged = [] { return make_error("The registry value is damaged."); };
  if (!stored.is_object() || !stored.contains("type") || !stored.contains("data")) return damaged();
  const Json& type = stored["type"];
  const Json& data = stored["data"];
  RegistryValue value;
  if (type == "REG_SZ" || type == "REG_EXPAND_SZ") {
    if (!data.is_string()) return damaged();
    value.type =
        type == "REG_SZ" ? RegistryValueType::string : RegistryValueType::expandable_string;
    value.text = data.get<std::string>();
  } else if (type == "REG_MULTI_SZ") {
    if (!data.is_array()) return damaged();
    value.type = RegistryValueType::multi_string;
    for (const Json& line : data) {
      if (!line.is_string()) return damaged();
      value.lines.push_back(line.get<std::string>());
    }
  } else if (type == "REG_DWORD") {
    // 4294967295 still passes, while 4294967296, -1 and 1.5 are damaged, so the conversion to 32
    // bits below loses nothing.
    if (!data.is_number_unsigned() || data.get<std::uint64_t>() > 0xFFFFFFFFu) return damaged();
    value.type = RegistryValueType::dword;
    value.number = data.get<std::uint32_t>();
  } else {
    return damaged();
  }
  return value;
}

// An open key: its values in memory, stored whole after every change.
class JsonRegistryKey final : public setup::RegistryKey {
 public:
  JsonRegistryKey(fs::path file, Json values)
      : file_(std::move(file)), values_(std::move(values)) {}

  Status set_string(std::string_view name, std::string_view value) override {
    return store(name, type_name(RegistryValueType::string), Json(std::string(value)));
  }
  Status set_dword(std::string_view name, std::uint32_t value) override {
    return store(name, type_name(RegistryValueType::dword), Json(value));
  }

 private:
  // Replaces the value of that name or adds it: the number 5 is stored as type "REG_DWORD" with
  // data 5. Memory changes before the file does, so after a failed write the new value stays here
  // and goes out with the next successful one.
  Status store(std::string_view name, const char* type, Json data) {
    Json entry = Json::object();
    entry["type"] = type;
    entry["data"] = std::move(data);
    values_[std::string(name)] = std::move(entry);
    return write_file_atomically(file_, values_.dump(2) + "\n", kFilePermissions);
  }

  fs::path file_;
  Json values_;
};

}  // namespace

std::optional<fs::path> JsonUserRegistry::default_root(const EnvironmentLookup& env) {
  auto config = setup::studio_config_folder(env);
  if (!config) return std::nullopt;
  return *config / "registry";
}

Status JsonUserRegistry::check_available() {
  if (root_.empty()) return make_error("The user registry has no folder (HOME is not set).");
  return success();
}

// Each backslash starts a new path component, so with root R the key A\B gives R/A/B.json. Nothing
// on disk is touched.
Result<fs::path> JsonUserRegistry::values_file(std::string_view key) const {
  if (root_.empty()) return make_error("The user registry has no folder (HOME is not set).");
  fs::path path = root_;
  std::size_t start = 0;
  while (true) {
    std::size_t end = key.find('\\', start);
    std::string_view component =
        key.substr(start, end == std::string_view::npos ? end : end - start);
    // An empty component comes from an empty key or from a leading, trailing or doubled backslash.
    // Dots and slashes are refused because they could lead out of the root or give one file
    // several names.
    if (component.empty() || component == "." || component == ".." ||
        component.find('/') != std::string_view::npos ||
        component.find('\0') != std::string_view::npos) {
      return make_error("The registry key name is not valid.");
    }
    path /= std::string(component);
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  // Appends to the last name as text. Replacing the extension instead would turn a key named v1.2
  // into v1.json.
  path += ".json";
  return path;
}

// Opens the key if its file exists, else writes an empty object at once, so the key exists even
// before it has a value.
Result<std::unique_ptr<setup::RegistryKey>> JsonUserRegistry::create_key(std::string_view key) {
  ZV_TRY(fs::path file, values_file(key));
  std::error_code error;
  fs::create_directories(file.parent_path(), error);
  if (error) return make_error(error.message());
  Json values = Json::object();
  if (fs::exists(file, error)) {
    // A damaged file ends the call here and is left as it is, rather than being replaced by an
    // empty key.
    ZV_TRY(values, load_values(file));
  } else {
    ZV_CHECK(write_file_atomically(file, "{}\n", kFilePermissions));
  }
  return std::unique_ptr<setup::RegistryKey>(
      std::make_unique<JsonRegistryKey>(std::move(file), std::move(values)));
}

Result<RegistryValue> JsonUserRegistry::read_value(std::string_view key, std::string_view name) {
  ZV_TRY(fs::path file, values_file(key));
  ZV_TRY(Json values, load_values(file));
  auto it = values.find(std::string(name));
  if (it == values.end()) return make_error("The registry value does not exist.");
  return decode_value(*it);
}

Status JsonUserRegistry::delete_tree(std::string_view key) {
  ZV_TRY(fs::path file, values_file(key));
  fs::path subkeys = file;
  // Drops only the .json added by values_file(), so v1.2.json gives the subkey folder v1.2.
  subkeys.replace_extension();
  std::error_code error;
  bool had_values = fs::remove(file, error);
  if (error) return make_error(error.message());
  // A missing subkey folder is no error and counts as 0 removed. The key counts as missing only if
  // its values file was absent too.
  std::uintmax_t removed = fs::remove_all(subkeys, error);
  if (error) return make_error(error.message());
  if (!had_values && removed == 0) return make_error("The registry key does not exist.");
  // Empty folders above the key go too; removing a folder that still holds
  // anything fails, which ends the climb.
  const fs::path root = root_.lexically_normal();
  // For the key A\B this tries ROOT/A and then ROOT. The root is "." relative to itself, which
  // makes it the last folder removed. A failure here only stops the climb, since the key itself is
  // already gone.
  for (fs::path folder = subkeys.parent_path().lexically_normal();; folder = folder.parent_path()) {
    fs::path inside = folder.lexically_relative(root);
    if (inside.empty() || *inside.begin() == "..") break;  // above the root: not ours
    if (!fs::remove(folder, error) || error) break;
    if (inside == ".") break;
  }
  return success();
}

}  // namespace zv::platform
