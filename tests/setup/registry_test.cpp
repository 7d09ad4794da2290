/*
 * Checks the registry that keeps keys as JSON files under a root folder. A key path maps to a file
 * path, so key K is read from K.json, and several tests write or inspect those files directly
 * instead of going through the registry. The rest covers refused key names, damaged content and
 * the choice of the root from the environment.
 */
#include "platform/linux/installer/json_user_registry.h"
#include "setup_fixture.h"

namespace zv::setup::testing {
namespace {

TEST(JsonUserRegistry, KeysHoldTypedValuesAndDeleteWithTheirSubkeys) {
  TempFolder temp;
  platform::JsonUserRegistry registry(temp.path() / "registry");
  {
    auto key = registry.create_key("Software\\Vendor\\App");
    ASSERT_TRUE(key.ok()) << key.error().message;
    ASSERT_TRUE((*key)->set_string("Name", "Zelvorant \"Studio\" Кириллица").ok());
    // The largest 32-bit value, 2^32 - 1, would come back changed if it passed through a signed
    // 32-bit number.
    ASSERT_TRUE((*key)->set_dword("Size", 4294967295u).ok());
    ASSERT_TRUE((*key)->set_string("Name", "again").ok());
  }
  // The subkey gives App a folder of its own, which delete_tree must remove together with App's
  // values.
  ASSERT_TRUE(registry.create_key("Software\\Vendor\\App\\Sub").ok());

  // Opening an existing key keeps its values.
  ASSERT_TRUE(registry.create_key("Software\\Vendor\\App").ok());
  auto name = registry.read_value("Software\\Vendor\\App", "Name");
  ASSERT_TRUE(name.ok());
  EXPECT_EQ(name->type, RegistryValueType::string);
  EXPECT_EQ(name->text, "again");
  auto size = registry.read_value("Software\\Vendor\\App", "Size");
  ASSERT_TRUE(size.ok());
  EXPECT_EQ(size->type, RegistryValueType::dword);
  EXPECT_EQ(size->number, 4294967295u);
  EXPECT_FALSE(registry.read_value("Software\\Vendor\\App", "Missing").ok());
  EXPECT_FALSE(registry.read_value("Software\\Vendor\\Nothing", "Name").ok());

  ASSERT_TRUE(registry.delete_tree("Software\\Vendor\\App").ok());
  EXPECT_FALSE(registry.read_value("Software\\Vendor\\App", "Name").ok());
  EXPECT_FALSE(fs::exists(temp.path() / "registry" / "Software" / "Vendor" / "App"));
  // Deleting a key that is already gone is an error, not a silent success.
  EXPECT_FALSE(registry.delete_tree("Software\\Vendor\\App").ok());
}

TEST(JsonUserRegistry, KeyNamesCannotLeaveTheRegistryFolder) {
  TempFolder temp;
  platform::JsonUserRegistry registry(temp.path() / "registry");
  // Refused are an empty name, an empty part between backslashes, the parts "." and "..", and a
  // forward slash, which would act as a path separator on disk.
  for (const char* bad : {"", "A\\\\B", "..\\x", "A\\..", "a/b", "A\\."}) {
    EXPECT_FALSE(registry.create_key(bad).ok()) << bad;
    EXPECT_FALSE(registry.delete_tree(bad).ok()) << bad;
  }
  // Even the registry folder is absent, so the names were refused before anything was created.
  EXPECT_TRUE(fs::is_empty(temp.path()));
}

TEST(JsonUserRegistry, OtherValueTypesAndDamagedFilesAreRead) {
  TempFolder temp;
  platform::JsonUserRegistry registry(temp.path() / "registry");
  write_file(temp.path() / "registry" / "K.json",
             R"({"Multi": {"type": "REG_MULTI_SZ", "data": ["/a", "b"]},
                 "Expand": {"type": "REG_EXPAND_SZ", "data": "%HOME%/x"},
                 "Odd": {"type": "REG_BINARY", "data": "00"}})");
  auto multi = registry.read_value("K", "Multi");
  ASSERT_TRUE(multi.ok());
  EXPECT_EQ(multi->lines, (std::vector<std::string>{"/a", "b"}));
  auto expand = registry.read_value("K", "Expand");
  ASSERT_TRUE(expand.ok());
  EXPECT_EQ(expand->text, "%HOME%/x");
  // An unsupported type fails only for its own value; Multi and Expand in the same file stay
  // readable.
  EXPECT_FALSE(registry.read_value("K", "Odd").ok());

  write_file(temp.path() / "registry" / "Broken.json", "{not json");
  EXPECT_FALSE(registry.read_value("Broken", "X").ok());
  // Opening a damaged key must fail rather than start an empty one, which would overwrite the
  // content compared below.
  EXPECT_FALSE(registry.create_key("Broken").ok());
  EXPECT_EQ(read_file(temp.path() / "registry" / "Broken.json"), "{not json");
}

TEST(JsonUserRegistry, RootFollowsXdgConfigHome) {
  auto lookup = [](std::map<std::string, std::string> env) -> EnvironmentLookup {
    // The map is captured by copy because the returned lookup outlives the parameter env.
    return [env](const char* name) -> std::optional<std::string> {
      auto it = env.find(name);
      return it == env.end() ? std::nullopt : std::optional<std::string>(it->second);
    };
  };
  EXPECT_EQ(
      platform::JsonUserRegistry::default_root(lookup({{"XDG_CONFIG_HOME", "/c"}, {"HOME", "/h"}})),
      fs::path("/c/Zelvorant/registry"));
  // A blank XDG_CONFIG_HOME counts as unset, so the root falls back to .config under HOME; with
  // neither variable there is no root.
  EXPECT_EQ(
      platform::JsonUserRegistry::default_root(lookup({{"XDG_CONFIG_HOME", " "}, {"HOME", "/h"}})),
      fs::path("/h/.config/Zelvorant/registry"));
  EXPECT_EQ(platform::JsonUserRegistry::default_root(lookup({})), std::nullopt);
}

}  // namespace
}  // namespace zv::setup::testing
